/*
 * Paints the menus, toolbars, tool buttons and dock titles of the Modern themes over Fusion, and
 * holds the smaller Fusion variant of the Default theme. The draw overrides sort by element: what
 * they paint themselves returns at once, and the rest goes on to the base style, often with a copy
 * of the option whose palette or state has been changed. ButtonState turns Qt's state flags into a
 * row of the colour cache, and DrawItemBackground paints that row's fill and frame. The cache is
 * filled when the style is constructed and only read afterwards. Disabled icons take a separate
 * path, through image functions that work pixel by pixel.
 */
#include "editor/theme/ModernStyle.h"

#include "editor/theme/ThemeColors.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOption>

namespace {

// The Modern themes keep the toolbar pack's rule that toolbars are never filled with a
// gradient; only item highlights and menu gutters are.
constexpr bool GradientToolbars = false;

QColor Q(TColor color)
{
    return TColorToQColor(color);
}

// Writes the same colour into all three groups and the four text roles, so the base style draws
// its text in it whichever of these it picks for the item's state.
void SetTextColors(QPalette &palette, const QColor &color)
{
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText,
                                         QPalette::HighlightedText})
            palette.setColor(group, role, color);
}

} // namespace

// The alpha of color is ignored: each kept pixel takes its red, green and blue but its own alpha,
// so smoothed edges stay smooth.
QImage DisabledSilhouette(const QImage &image, const QColor &color)
{
    // Format_ARGB32 holds colours not multiplied by alpha. In a premultiplied format white at
    // alpha 128 would be stored as 128 and could pass for a dark pixel.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        // The non-const scanLine detaches the image data first, so the caller's image stays as it
        // was even when the conversion had nothing to change and shares its pixels.
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            const bool dark = qAlpha(p) != 0 &&
                              SilhouetteLuminance(qRed(p), qGreen(p), qBlue(p)) < SilhouetteThreshold;
            line[x] = dark ? qRgba(color.red(), color.green(), color.blue(), qAlpha(p)) : 0;
        }
    }
    return out;
}

// Reads from one image and writes to another, since the edge test of a pixel needs the original
// alpha of neighbours that have already been handled.
QImage DisabledOutline(const QImage &image, const QColor &line, const QColor &background)
{
    const QImage in = image.convertToFormat(QImage::Format_ARGB32);
    QImage out(in.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and the loop below skips the transparent ones, so they
    // must be cleared here.
    out.fill(Qt::transparent);
    const int w = in.width(), h = in.height();
    // A position outside the image counts as transparent, which makes visible pixels on the image
    // border edge pixels and keeps the neighbour lookups within bounds.
    auto opaque = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && qAlpha(reinterpret_cast<const QRgb *>(in.constScanLine(y))[x]) > 0;
    };
    for (int y = 0; y < h; ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(in.constScanLine(y));
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = src[x];
            if (qAlpha(p) == 0)
                continue;
            // Only the four direct neighbours count, not the diagonal ones. In a fully opaque 3 by
            // 3 image, the centre is the one pixel that is not an edge.
            const bool edge = !opaque(x - 1, y) || !opaque(x + 1, y) || !opaque(x, y - 1) || !opaque(x, y + 1);
            if (edge) {
                dst[x] = qRgba(line.red(), line.green(), line.blue(), qAlpha(p));
                continue;
            }
            // Grey of the same lightness, halfway to the background.
            const int grey = qGray(p);
            // A white pixel has grey 255; on a background channel of 55 it becomes (255 + 55) / 2
            // = 155.
            dst[x] = qRgba((grey + background.red()) / 2, (grey + background.green()) / 2,
                           (grey + background.blue()) / 2, qAlpha(p));
        }
    }
    return out;
}

namespace {
// Counts each pixel whose alpha is not zero, however faint, so DisabledImage compares shapes and
// not opacity.
int VisiblePixels(const QImage &image)
{
    const QImage in = image.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < in.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(in.constScanLine(y));
        for (int x = 0; x < in.width(); ++x)
            n += qAlpha(line[x]) != 0 ? 1 : 0;
    }
    return n;
}
} // namespace

// The comparison is strict: of 256 visible pixels the silhouette must keep at least 32, as 32 * 8
// = 256 still passes, while 31 gives the outline. An image with nothing visible compares 0 with 0
// and stays an empty silhouette.
QImage DisabledImage(const QImage &image, const QColor &silhouette, const QColor &background)
{
    QImage out = DisabledSilhouette(image, silhouette);
    // A picture with (almost) nothing dark in it, such as a pale colour swatch, would
    // vanish as a silhouette: it keeps its shape as an outline with a grey inside.
    if (VisiblePixels(out) * 8 < VisiblePixels(image))
        out = DisabledOutline(image, silhouette, background);
    return out;
}

// The proxy style takes ownership of the Fusion style created here. The kind is fixed for the life
// of the object, so another scheme needs another style object.
TModernStyle::TModernStyle(TModernKind kind) : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_cache(kind)
{
    setObjectName(ThemeName());
}

QString TModernStyle::ThemeName() const
{
    return m_cache.Kind() == TModernKind::Dark ? QStringLiteral("Modern Dark") : QStringLiteral("Modern Light");
}

QColor TModernStyle::Color(int entry) const
{
    return Q(m_cache[entry]);
}

// The order of the tests decides when several bits are set: 0x5000 gives the toolbar colour, not
// the popup one. Bit 0x2 counts only together with 0x1000 or 0x2000; alone it falls through to
// base colour 1.
TColor TModernStyle::ViewColor(int viewType) const
{
    // Toolbars first, then popups, then dock panels.
    if (viewType & 0x1000)
        return m_cache[(viewType & 0x1002) == 0x1002 ? tcMenubar : tcToolbar];
    if (viewType & 0x4000)
        return m_cache[tcPopup];
    if (viewType & 0x2000)
        return (viewType & 0x2002) == 0x2002 ? ColorToRGB(clWindow) : m_cache[tcDockPanel];
    return m_cache.Base(1);
}

// Builds the whole palette anew on each call from the cache and the system colours. In the dark
// theme, lists reverse the form's scheme: base colour 6, the text colour of forms, is their
// background, and base colour 1 is their text.
QPalette TModernStyle::standardPalette() const
{
    const bool dark = m_cache.Kind() == TModernKind::Dark;
    // Forms, buttons and labels in the form colours, list-like controls in the window
    // colours; the light theme keeps the system's colours there.
    const QColor form = dark ? Q(m_cache.Base(3)) : Q(ColorToRGB(clBtnFace));
    const QColor text = dark ? Q(m_cache.Base(6)) : Q(ColorToRGB(clWindowText));
    const QColor window = dark ? Q(m_cache.Base(6)) : Q(ColorToRGB(clWindow));
    const QColor windowText = dark ? Q(m_cache.Base(1)) : Q(ColorToRGB(clWindowText));
    // The arguments are, in order, window text, button, light, dark, mid, text, bright text, base
    // and window. Text is replaced on the next line, as it is drawn on the list background and not
    // on the form.
    QPalette p(text, form, form.lighter(130), form.darker(150), form.darker(120), text, Qt::white, window, form);
    p.setColor(QPalette::Text, windowText);
    p.setColor(QPalette::AlternateBase, window.darker(106));
    // Selected rows of lists, grids and trees in a system-like highlight, the same in both
    // themes: a clear blue with white text stands apart from the list colours of either,
    // where a grey reads as one more shade of the dark theme's greys.
    p.setColor(QPalette::Highlight, QColor(0x00, 0x63, 0xB1));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, Color(tcPopup));
    p.setColor(QPalette::ToolTipText, Color(ItemColor(isNormal, ipText)));
    p.setColor(QPalette::Link, dark ? QColor(0xA6, 0xCA, 0xF0) : QColor(Qt::blue));
    p.setColor(QPalette::PlaceholderText, Color(ItemColor(isDisabled, ipText)));
    const QColor disabled = Color(ItemColor(isDisabled, ipText));
    // setColor without a group writes all groups, so the disabled colours have to come after the
    // general ones above, which would otherwise overwrite them.
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    p.setColor(QPalette::Disabled, QPalette::Text, dark ? Q(m_cache.Base(4)) : Q(ColorToRGB(clGrayText)));
    // In the light theme a disabled field takes the form colour and so blends into the form around
    // it.
    p.setColor(QPalette::Disabled, QPalette::Base, dark ? Q(m_cache.Base(5)) : form);
    return p;
}

// Replaces the incoming palette whole; colours a caller has set in it do not survive.
void TModernStyle::polish(QPalette &palette)
{
    palette = standardPalette();
}

// Either part can be left out by passing clNone, which callers use to add a second frame inside
// the first without filling again. The painter keeps the last pen and brush set here, so callers
// set their own pen before they draw on.
void TModernStyle::DrawItemBackground(QPainter *painter, const QRect &rect, TColor fill, TColor frame,
                                      bool gradient) const
{
    if (fill != clNone) {
        if (gradient) {
            // Two parts: a gradient from base colour 2 into the fill over the top half,
            // the fill below.
            const QRect top(rect.left(), rect.top(), rect.width(), rect.height() / 2);
            QLinearGradient g(top.topLeft(), top.bottomLeft());
            g.setColorAt(0, Q(m_cache.Base(2)));
            g.setColorAt(1, Q(fill));
            painter->fillRect(top, g);
            // The lower part takes the remaining rows, so odd heights leave no gap: of 21 rows the
            // gradient gets 10 and the plain fill 11. With a single row the gradient part is empty
            // and the fill covers it.
            painter->fillRect(QRect(rect.left(), top.bottom() + 1, rect.width(), rect.height() - top.height()), Q(fill));
        } else {
            painter->fillRect(rect, Q(fill));
        }
    }
    if (frame != clNone) {
        painter->setPen(Q(frame));
        painter->setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, so it is shrunk to keep the frame inside rect.
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

// The order of the tests sets the priority: disabled, then pressed, then on, then hover. A checked
// button that is pressed under the pointer gives isPushed, and a disabled one loses its checked
// state here, so drawPrimitive looks at State_On again for it. isOpen is never returned;
// DrawMenuBarItem chooses it on its own.
TItemState TModernStyle::ButtonState(const QStyleOption *option) const
{
    const QStyle::State s = option->state;
    const bool hover = s & State_MouseOver;
    if (!(s & State_Enabled))
        return hover ? isDisabledHot : isDisabled;
    if (s & State_Sunken)
        return isPushed;
    if (s & State_On)
        return hover ? isSelectedHot : isSelected;
    return hover ? isHot : isNormal;
}

// horizontalBar is the direction of the toolbar, not of the grip: a horizontal bar has an upright
// grip, with its dots one below the other. A grip 24 pixels high starting at y = 0 gets five dots,
// at y = 3, 7, 11, 15 and 19, since the next, at 23, would pass the bottom edge.
void TModernStyle::DrawGrip(QPainter *painter, const QRect &rect, bool horizontalBar) const
{
    const QColor a = Q(m_cache.GripA());
    const QColor m128 = Q(Mix(m_cache.GripA(), clWhite, 128));
    const QColor m96 = Q(Mix(m_cache.GripA(), clWhite, 96));
    const QColor m72 = Q(Mix(m_cache.GripA(), clWhite, 72));
    const QColor highlight = Q(m_cache.GripHighlight());
    // Each dot fills a 3 by 3 cell. The highlight square goes first, one pixel down and right,
    // because the last fill puts the grip colour over its top left pixel; the other three
    // highlight pixels stay visible as the lit edge.
    auto dot = [&](int x, int y) {
        painter->fillRect(x + 1, y + 1, 2, 2, highlight);
        painter->fillRect(x, y, 1, 1, m128);
        painter->fillRect(x + 1, y, 1, 1, m96);
        painter->fillRect(x, y + 1, 1, 1, m72);
        painter->fillRect(x + 1, y + 1, 1, 1, a);
    };
    // A row of dots every 4 pixels along the grip.
    if (horizontalBar) {
        const int x = rect.center().x() - 1;
        for (int y = rect.top() + 3; y + 3 <= rect.bottom(); y += 4)
            dot(x, y);
    } else {
        const int y = rect.center().y() - 1;
        for (int x = rect.left() + 3; x + 3 <= rect.right(); x += 4)
            dot(x, y);
    }
}

// A case that returns has drawn the element completely; one that breaks leaves it to the base
// style at the end.
void TModernStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    switch (element) {
    case PE_PanelMenuBar:
        painter->fillRect(option->rect, Color(tcMenubar));
        return;
    case PE_PanelMenu:
        painter->fillRect(option->rect, Color(tcPopup));
        return;
    case PE_FrameMenu:
        painter->setPen(Color(tcPanelFrameLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        return;
    case PE_PanelToolBar:
        // Flat, whatever the toolbar's flags.
        if (!GradientToolbars)
            painter->fillRect(option->rect, Color(tcToolbar));
        return;
    case PE_IndicatorToolBarHandle:
        DrawGrip(painter, option->rect, option->state & State_Horizontal);
        return;
    case PE_IndicatorToolBarSeparator: {
        painter->setPen(Color(tcSeparatorLine));
        const QRect r = option->rect;
        // State_Horizontal describes the toolbar, so its separator is an upright line, kept two
        // pixels short at both ends.
        if (option->state & State_Horizontal)
            painter->drawLine(r.center().x(), r.top() + 2, r.center().x(), r.bottom() - 2);
        else
            painter->drawLine(r.left() + 2, r.center().y(), r.right() - 2, r.center().y());
        return;
    }
    case PE_IndicatorDockWidgetResizeHandle:
        painter->fillRect(option->rect, Color(tcPopup));
        return;
    case PE_PanelButtonTool: {
        // ButtonState folds a disabled toggle into the disabled rows, so the checked flag is read
        // separately below.
        const TItemState state = ButtonState(option);
        const bool checked = option->state & State_On;
        if (state == isDisabled) {
            // A disabled toggle still shows that it is on: framed in the disabled text colour.
            if (checked)
                DrawItemBackground(painter, option->rect, clNone, m_cache[ItemColor(isDisabled, ipText)], false);
            return;
        }
        // A resting button paints nothing, and the toolbar behind it shows through.
        if (state == isNormal)
            return;
        // A checked button of a panel with a checked colour of its own is filled in it.
        if (state == isSelected && CheckedColorFor(widget).isValid()) {
            // Only a checked button at rest gets here. Under the pointer or pressed, ButtonState
            // gives another row, and the scheme's own fill is used even on such a panel.
            const TColor frame = m_cache[ItemColor(state, ipFrame)];
            DrawItemBackground(painter, option->rect, QColorToTColor(CheckedColorFor(widget)), frame, false);
            DrawItemBackground(painter, option->rect.adjusted(1, 1, -1, -1), clNone, frame, false);
            return;
        }
        // The gradient marks an enabled button under the pointer, checked or not; pressing it
        // changes to a flat fill.
        const bool gradient = (option->state & State_Enabled) && (option->state & State_MouseOver) &&
                              !(option->state & State_Sunken);
        DrawItemBackground(painter, option->rect, m_cache[ItemColor(state, ipFill)],
                           m_cache[ItemColor(state, ipFrame)], gradient);
        // A toggle that is on keeps a double frame, so that it never reads as one under
        // the pointer (whose fill is close to the toolbar's in the dark theme).
        if (checked && !(option->state & State_Sunken))
            DrawItemBackground(painter, option->rect.adjusted(1, 1, -1, -1), clNone,
                               m_cache[ItemColor(state, ipFrame)], false);
        return;
    }
    case PE_PanelButtonCommand:
        // A push button that is on (a toggle) shows it as a toolbar toggle does: the
        // checked row's fill in a double frame; while pressed it is drawn as pressed.
        if ((option->state & State_On) && (option->state & State_Enabled) && !(option->state & State_Sunken)) {
            // Enabled, on and not pressed have been tested already, so hover alone decides the
            // row, with the same result as ButtonState.
            const TItemState state = option->state & State_MouseOver ? isSelectedHot : isSelected;
            const TColor frame = m_cache[ItemColor(state, ipFrame)];
            DrawItemBackground(painter, option->rect, m_cache[ItemColor(state, ipFill)], frame, false);
            DrawItemBackground(painter, option->rect.adjusted(1, 1, -1, -1), clNone, frame, false);
            return;
        }
        break;
    case PE_IndicatorButtonDropDown: {
        // The arrow part of a split button, with the split line at its left edge: in the
        // frame colour while hovered, the text colour when disabled.
        const TItemState state = ButtonState(option);
        // The arrow part borrows the tool button's background when it has one to show. At rest or
        // disabled only the split line is drawn, without the frame a disabled toggle would get.
        if (state != isNormal && state != isDisabled)
            drawPrimitive(PE_PanelButtonTool, option, painter, widget);
        // Disabled is tested before hover, so a disabled button under the pointer keeps the
        // disabled text colour for its line.
        TColor line = m_cache[tcSplitLine];
        if (!(option->state & State_Enabled))
            line = m_cache[ItemColor(isDisabled, ipText)];
        else if (option->state & State_MouseOver)
            line = m_cache[ItemColor(isHot, ipFrame)];
        painter->setPen(Q(line));
        painter->drawLine(option->rect.left(), option->rect.top() + 2, option->rect.left(), option->rect.bottom() - 2);
        return;
    }
    case PE_IndicatorBranch: {
        // The base style draws the arrow of a tree's folder in the window's text colour,
        // which the dark theme makes as light as a tree's background: in the colour of the
        // tree's own text instead.
        QStyleOption branch(*option);
        const QPalette::ColorRole role =
            (option->state & State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        // Each group gets the text colour of the same group in the original palette, so a disabled
        // or inactive tree keeps its own shade for the arrows.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            branch.palette.setColor(group, QPalette::WindowText, option->palette.color(group, role));
        // Calls the base class by name with the changed copy; calling this class's own
        // drawPrimitive would come back to this case without end.
        QProxyStyle::drawPrimitive(element, &branch, painter, widget);
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// Here State_Sunken means that the item's menu is open and State_Selected that the pointer or
// keyboard is on it. Open wins over hot, and disabled wins over both.
void TModernStyle::DrawMenuBarItem(const QStyleOptionMenuItem *item, QPainter *painter) const
{
    painter->fillRect(item->rect, Color(tcMenubar));
    const bool enabled = item->state & State_Enabled;
    const bool open = item->state & State_Sunken;
    const bool hot = item->state & State_Selected;
    TItemState state = !enabled ? (hot ? isDisabledHot : isDisabled) : open ? isOpen : hot ? isHot : isNormal;
    TColor fill = m_cache[ItemColor(state, ipFill)];
    TColor text = m_cache[ItemColor(state, ipText)];
    TColor frame = m_cache[ItemColor(state, ipFrame)];
    if (m_cache.Kind() == TModernKind::Light) {
        // On the light menu bar a resting item is white; every other state takes the
        // resting entries of the item rows.
        if (state == isNormal) {
            text = m_cache.Base(1);
            fill = frame = clNone;
        } else {
            fill = m_cache[ItemColor(isNormal, ipFill)];
            text = m_cache[ItemColor(isNormal, ipText)];
            frame = m_cache[ItemColor(isNormal, ipFrame)];
        }
    }
    // Resting and disabled items get no box, only the menu bar fill from above; the gradient is
    // for hot items, not open ones.
    if (state != isNormal && state != isDisabled)
        DrawItemBackground(painter, item->rect, fill, frame, state == isHot);
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
    // The setting is asked of proxy(), so a style wrapped around this one can change it. With
    // either answer the ampersand in the text is taken as a mnemonic mark and not drawn.
    if (!proxy()->styleHint(SH_UnderlineShortcut, item, nullptr))
        flags |= Qt::TextHideMnemonic;
    painter->setPen(Q(text));
    painter->drawText(item->rect, flags, item->text);
}

// Paints in layers, each over the one before: popup fill, gutter, hot box, check box behind the
// image. The base style then adds text, image, check mark and arrow on top, without backgrounds of
// its own.
void TModernStyle::DrawMenuItem(const QStyleOptionMenuItem *item, QPainter *painter, const QWidget *widget) const
{
    const QRect r = item->rect;
    painter->fillRect(r, Color(tcPopup));
    // The image gutter: a horizontal gradient from base colour 2 to base colour 3.
    const int gutter = qMax(int(r.height() * 0.79), qMax(item->maxIconWidth, 21)) + 6;
    // The gutter grows with the row height but has a minimum: a row of 22 with 16-pixel icons
    // gives max(17, 21) + 6 = 27, a row of 40 gives 31 + 6 = 37.
    QLinearGradient g(r.left(), 0, r.left() + gutter, 0);
    g.setColorAt(0, Q(m_cache.Base(2)));
    g.setColorAt(1, Q(m_cache.Base(3)));
    painter->fillRect(QRect(r.left(), r.top(), gutter, r.height()), g);

    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        painter->setPen(Color(tcSeparatorLine));
        const int y = r.center().y();
        painter->drawLine(r.left() + gutter + 4, y, r.right() - 2, y);
        return;
    }
    // The choice in force arrives disabled but is treated as enabled from here on, including its
    // hot box and the state passed to the base style.
    const bool chosen = IsChoiceInForce(item, widget);
    const bool enabled = (item->state & State_Enabled) || chosen;
    const bool hot = item->state & State_Selected;
    const TItemState state = !enabled ? (hot ? isDisabledHot : isDisabled) : hot ? isHot : isNormal;
    if (hot)
        DrawItemBackground(painter, r.adjusted(1, 0, -1, 0), m_cache[ItemColor(state, ipFill)],
                           m_cache[ItemColor(state, ipFrame)], enabled);
    // A checked item without an image skips this box; its check mark is left to the base style.
    if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked && !item->icon.isNull()) {
        // A checked item with an image: the image sits on a box of the checked row.
        const TItemState check = hot ? isSelectedHot : isSelected;
        DrawItemBackground(painter, QRect(r.left() + 2, r.top() + 1, gutter - 4, r.height() - 2),
                           m_cache[ItemColor(check, ipFill)], m_cache[ItemColor(check, ipFrame)], false);
    }
    QStyleOptionMenuItem copy(*item);
    // With the selected flag left on, the base style would paint its own highlight over the box
    // drawn above. The hot text colour is not lost, as it is set through the palette below.
    copy.state &= ~State_Selected;
    if (chosen)
        copy.state |= State_Enabled;
    SetTextColors(copy.palette, Q(m_cache[ItemColor(state, ipText)]));
    // Transparent window and base brushes keep the base style from covering the gutter and the
    // boxes.
    copy.palette.setBrush(QPalette::Window, Qt::transparent);
    copy.palette.setBrush(QPalette::Base, Qt::transparent);
    QProxyStyle::drawControl(CE_MenuItem, &copy, painter, widget);
}

// A docked title uses the toolbar colour and the resting text colour; a floating one depends on
// whether its window is active. Without a widget, the title is drawn as docked.
void TModernStyle::DrawDockTitle(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *dock = qobject_cast<const QDockWidget *>(widget);
    const auto *title = qstyleoption_cast<const QStyleOptionDockWidget *>(option);
    QRect bar = option->rect;
    // The fill reaches the widget's right edge even where the option's rectangle ends earlier.
    if (widget)
        bar.setRight(widget->width() - 1);
    TColor fill = m_cache[tcToolbar];
    TColor text = m_cache[ItemColor(isNormal, ipText)];
    if (dock && dock->isFloating()) {
        const bool active = dock->isActiveWindow();
        const bool dark = m_cache.Kind() == TModernKind::Dark;
        fill = dark ? m_cache.Base(2) : m_cache[FloatColor(false, active, fpCloseFill)];
        // The panel caption colour is kept readable on its bar (dark on dark otherwise).
        text = Contrast(m_cache[FloatColor(false, active, fpCaptionText)], fill, 180);
        bar.adjust(-1, -1, 1, 1);
    }
    painter->fillRect(bar, Q(fill));
    // The bar has been filled by now, so a dock without a title still gets its coloured strip.
    if (!title || title->title.isEmpty())
        return;
    // The text is placed in the option's rectangle and not in the widened bar, and is shortened
    // with an ellipsis to that width.
    const QRect textRect = option->rect.adjusted(dock && dock->isFloating() ? 2 : 4, 0, -2, 0);
    painter->setPen(Q(text));
    const QString elided = painter->fontMetrics().elidedText(title->title, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextHideMnemonic, elided);
}

void TModernStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    switch (element) {
    case CE_MenuBarEmptyArea:
        painter->fillRect(option->rect, Color(tcMenubar));
        return;
    case CE_MenuBarItem:
        // If the option is not of the expected type, the cast gives null and the base style draws
        // the element.
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            DrawMenuBarItem(item, painter);
            return;
        }
        break;
    case CE_MenuItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            DrawMenuItem(item, painter, widget);
            return;
        }
        break;
    case CE_ToolBar:
        painter->fillRect(option->rect, Color(tcToolbar));
        return;
    case CE_DockWidgetTitle:
        DrawDockTitle(option, painter, widget);
        return;
    case CE_Splitter:
        painter->fillRect(option->rect, Color(tcPopup));
        return;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// Changes only the text colour of a tool button. The base style draws its parts through the proxy,
// so the background and the arrow come back to drawPrimitive above.
void TModernStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                      const QWidget *widget) const
{
    if (control == CC_ToolButton) {
        if (const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
            QStyleOptionToolButton copy(*button);
            SetTextColors(copy.palette, Q(m_cache[ItemColor(ButtonState(button), ipText)]));
            QProxyStyle::drawComplexControl(control, &copy, painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QPixmap TModernStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap, const QStyleOption *option) const
{
    if (mode != QIcon::Disabled)
        return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    // The background matters only when DisabledImage falls back to the outline, whose grey is
    // mixed with it. Without an option the toolbar colour stands in.
    const QColor background = option ? option->palette.color(QPalette::Window) : Q(ViewColor(0x1000));
    QPixmap out = QPixmap::fromImage(DisabledImage(pixmap.toImage(), Q(m_cache.SilhouetteColor()), background));
    // The outline is a new image with a pixel ratio of 1. Unless the ratio is restored, a 32-pixel
    // pixmap meant for 16 logical pixels on a display of ratio 2 would be drawn at twice its size.
    out.setDevicePixelRatio(pixmap.devicePixelRatio());
    return out;
}

QIcon TModernStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    if (icon != SP_DockWidgetCloseButton && icon != SP_TitleBarNormalButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    // Dock title glyphs in the text colour, so they show on dark title bars too.
    QIcon result;
    // Two sizes go into one icon, so Qt can take the sharper one on displays of higher density.
    for (const int size : {10, 20}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Color(ItemColor(isNormal, ipText)), size / 10.0 * 1.4));
        // At size 10 the glyph runs from 2 to 8 with a pen 1.4 wide; at size 20 all of this
        // doubles.
        const qreal m = size * 0.2, e = size - m;
        if (icon == SP_DockWidgetCloseButton) {
            p.drawLine(QPointF(m, m), QPointF(e, e));
            p.drawLine(QPointF(m, e), QPointF(e, m));
        } else {
            // Two overlapping windows: at size 10 the front one is a square of side 4.5 at (2,
            // 3.5), and the two lines after it are the top and right edges of the one behind.
            p.drawRect(QRectF(m, m + size * 0.15, e - m - size * 0.15, e - m - size * 0.15));
            p.drawLine(QPointF(m + size * 0.15, m), QPointF(e, m));
            p.drawLine(QPointF(e, m), QPointF(e, e - size * 0.15));
        }
        p.end();
        result.addPixmap(pm);
    }
    return result;
}

// Starts at the widget itself and returns an invalid colour when nothing is found or widget is
// null. The first ancestor that has the property ends the search, even if its value is no valid
// colour, so an inner panel can shut out the colour of an outer one.
QColor CheckedColorFor(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant color = w->property(kCheckedColorProperty);
        if (color.isValid())
            return color.value<QColor>();
        // The window itself has been checked by now. Going further would let a dialog pick up the
        // colour of the window that owns it.
        if (w->isWindow())
            break;
    }
    return {};
}

// Either pointer may be null, which gives false. The property is read from the given widget only,
// not from its parents, and an unset property counts as false.
bool IsChoiceInForce(const QStyleOptionMenuItem *item, const QWidget *widget)
{
    return item && widget && !(item->state & QStyle::State_Enabled) && item->checked
        && item->checkType == QStyleOptionMenuItem::Exclusive && widget->property(kShowsChoiceProperty).toBool();
}

TDefaultStyle::TDefaultStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

// Unlike in TModernStyle, a checked button keeps its panel's colour under the pointer too. Pressed
// and disabled buttons, and those on panels without a colour, are drawn by Fusion.
void TDefaultStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    if (element == PE_PanelButtonTool && (option->state & State_On) && (option->state & State_Enabled) &&
        !(option->state & State_Sunken) && CheckedColorFor(widget).isValid()) {
        painter->fillRect(option->rect.adjusted(0, 0, -1, -1), CheckedColorFor(widget));
        painter->setPen(option->palette.color(QPalette::Mid));
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TDefaultStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    // This is null for other kinds of option, which IsChoiceInForce accepts.
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (element == CE_MenuItem && IsChoiceInForce(item, widget)) {
        QStyleOptionMenuItem copy(*item);
        copy.state |= State_Enabled;
        // The enabled flag alone may leave the text grey, as the palette still points to its
        // disabled group. TModernStyle has no need of this, since it sets the text colour in every
        // group.
        copy.palette.setCurrentColorGroup(QPalette::Active);
        QProxyStyle::drawControl(element, &copy, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
