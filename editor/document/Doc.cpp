#include "editor/document/Doc.h"

#include "editor/document/DocCanvas.h"
#include "editor/document/DocClipboard.h"
#include "editor/main/ClipboardFormats.h"
#include "editor/document/DocTexts.h"
#include "editor/language/LanguageDispatcher.h"
#include "editor/document/EditScope.h"
#include "editor/document/Ruler.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"
#include "model/services/MainTexts.h"
#include "model/contents/FileList.h"
#include "model/document/CDLabel.h"
#include "model/globals/CanvasBackColor.h"
#include "model/globals/Lengths.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDObject.h"
#include "model/objects/CDObjectList.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/BackSide.h"
#include "model/sides/Booklet.h"
#include "model/sides/CDSide.h"
#include "model/sides/DVDBox.h"
#include "model/text/CDSpine.h"
#include "model/text/CDText.h"
#include "platform/rtf/RtfFormat.h"
#include "platform/BinaryStream.h"
#include "platform/DelphiMath.h"
#include "platform/LargeImage.h"
#include "platform/ScreenMetrics.h"
#include "platform/TColor.h"
#include "platform/picture/Picture.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QMimeData>
#include <QtCore/QScopeGuard>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Every live document window, for untitled naming.
QList<TfrmDoc *> &AllDocs()
{
    static QList<TfrmDoc *> docs;
    return docs;
}


int LineStyleOf(const QVariant &v, int fallback)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok)
        return fallback;
    switch (n) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 5;
    default: return fallback;
    }
}

} // namespace

TfrmDoc::TfrmDoc(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDoc"));
    // The window's messages follow the language; its commands take the main window's captions.
    new TWindowTranslator(this, DocMessages());
    // Paste follows what the clipboard holds, also when another program changes it.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TfrmDoc::ClipboardChanged);
    m_rulerTop = new TRuler(Qt::Horizontal, this);
    m_rulerTop->setObjectName(QStringLiteral("RulerTop"));
    m_rulerLeft = new TRuler(Qt::Vertical, this);
    m_rulerLeft->setObjectName(QStringLiteral("RulerLeft"));
    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox->setWidgetResizable(false);
    m_scrollBox->setFocusPolicy(Qt::StrongFocus);
    m_paintBox = new TDocCanvas(this, nullptr);
    m_scrollBox->setWidget(m_paintBox);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // The top ruler spans the whole width: its offsets count the left ruler's width.
    grid->addWidget(m_rulerTop, 0, 0, 1, 2);
    grid->addWidget(m_rulerLeft, 1, 0);
    grid->addWidget(m_scrollBox, 1, 1);
    connect(m_scrollBox->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        FollowView();
        UpdateRulers();
    });
    connect(m_scrollBox->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        FollowView();
        UpdateRulers();
    });

    AddAction(TActionId::AProperties, QStringLiteral("&Properties"));
    CreateCommandActions();
    AddAction(TActionId::EditUndo1, QStringLiteral("&Undo"));
    AddAction(TActionId::EditRedo1, QStringLiteral("Redo"));
    AddAction(TActionId::EditCut1, QStringLiteral("Cu&t"));
    AddAction(TActionId::EditCopy1, QStringLiteral("&Copy"));
    AddAction(TActionId::EditPaste1, QStringLiteral("&Paste"));
    connect(DocAction(TActionId::EditCut1), &QAction::triggered, this, [this] { EditCut1Execute(true); });
    connect(DocAction(TActionId::EditCopy1), &QAction::triggered, this, [this] { EditCut1Execute(false); });
    connect(DocAction(TActionId::EditPaste1), &QAction::triggered, this, [this] { EditPaste1Execute(); });
    connect(DocAction(TActionId::EditUndo1), &QAction::triggered, this, [this] { EditUndo1Execute(); });
    connect(DocAction(TActionId::EditRedo1), &QAction::triggered, this, [this] { EditRedo1Execute(); });

    FormCreate();
    AllDocs().append(this);
}

TfrmDoc::~TfrmDoc()
{
    AllDocs().removeAll(this);
    // The document draws on the back buffer: free the history first, then the document.
    m_undoList.clear();
    m_label.reset();
}

QAction *TfrmDoc::AddAction(TActionId id, const QString &text)
{
    auto *a = new QAction(text, this);
    a->setObjectName(QLatin1String(ActionName(id)));
    m_actions[size_t(id)] = a;
    return a;
}

QAction *TfrmDoc::FindAction(const QString &name)
{
    const std::optional<TActionId> id = ActionIdOf(name);
    return id ? DocAction(*id) : nullptr;
}

QWidget *TfrmDoc::PaintBox1() const
{
    return m_paintBox;
}

int TfrmDoc::Zoom() const
{
    return m_label ? m_label->View().Zoom : 100;
}

void TfrmDoc::FormCreate()
{
    ApplyMeasUnit();
    m_offscreen = QImage(1, 1, QImage::Format_ARGB32);
    m_offscreen.fill(Qt::white);
    m_undoList.clear();
    m_undoPosition = 0;
    m_label = std::make_unique<TCDLabel>(&m_offscreen);
    m_label->AttachView(&m_view);
    // What the design's objects and sides report is shown at the end of the edit.
    m_label->AddChangeListener([this](uint8_t what) { DesignChanged(what); });
    m_label->CanvasColor = CanvasBackColor();
    PushSettings();
    UpdateCanvasSize();
    ClipboardChanged();
}

void TfrmDoc::PushSettings()
{
    const QVariant drive = GetSetting(QStringLiteral("CDDrive"));
    if (drive.isValid())
        m_label->DrivePath = drive.toString();
    m_label->CutLineStyle = LineStyleOf(GetSetting(QStringLiteral("PrintCutLine")), m_label->CutLineStyle);
    m_label->FoldLineStyle = LineStyleOf(GetSetting(QStringLiteral("PrintFoldLine")), m_label->FoldLineStyle);
    const QVariant disk = GetSetting(QStringLiteral("PrintDiskLabel"));
    if (disk.isValid())
        m_label->Bleed = disk.toInt() == 0;
    auto setSpine = [](TCDObject *obj, const char *name, bool left) {
        auto *spine = dynamic_cast<TCDSpine *>(obj);
        const QVariant v = GetSetting(QLatin1String(name));
        if (!spine || !v.isValid())
            return;
        (left ? spine->LeftSpineUp : spine->RightSpineUp) = v.toInt();
    };
    if (m_label->BackSide) {
        setSpine(m_label->BackSide->Spine.get(), "SpineDirLeft", true);
        setSpine(m_label->BackSide->Spine.get(), "SpineDirRight", false);
    }
    if (m_label->DVDSide)
        setSpine(m_label->DVDSide->Spine.get(), "SpineDirDVD", true);
}

void TfrmDoc::ApplyMeasUnit()
{
    bool ok = false;
    const int unit = GetSetting(QStringLiteral("MeasUnit")).toInt(&ok);
    const int u = ok ? unit : 0;
    static const double steps[] = {0.5, 1, 10};
    if (u >= 0 && u <= 2) {
        m_rulerTop->SetUnit(TRuler::TUnit(u), steps[u]);
        m_rulerLeft->SetUnit(TRuler::TUnit(u), steps[u]);
    }
    const QColor back = TColorToQColor(CanvasBackColor());
    QPalette pal = m_scrollBox->palette();
    pal.setColor(QPalette::Window, back);
    m_scrollBox->setPalette(pal);
    m_scrollBox->viewport()->setPalette(pal);
    m_scrollBox->viewport()->setAutoFillBackground(true);
    if (m_label)
        m_label->CanvasColor = CanvasBackColor();
}

void TfrmDoc::SetZoom(int percent)
{
    if (percent <= 0)
        return;
    TEditScope view(this, TEditKind::View);
    m_label->SetZoom(percent);
    // The canvas takes its size at once, so that the view can be scrolled at the new zoom
    // before the edit that runs this ends; the redraw waits for that end.
    UpdateCanvasSize();
    UpdateRulers();
}

int TfrmDoc::CurrentSideIndex() const
{
    return m_label ? m_label->View().CurrentSideIndex : siFront;
}

void TfrmDoc::SetCurrentSide(int index)
{
    if (!m_label || !m_label->GetSide(index) || index < 0 || index >= kSideCount)
        return;
    TEditScope view(this, TEditKind::View);
    m_label->View().CurrentSideIndex = index;
    SelectionReplaced();
}

bool TfrmDoc::ShowContents() const
{
    return m_label && m_label->ShowContents;
}

void TfrmDoc::SetShowContents(bool value)
{
    if (!m_label)
        return;
    TEditScope view(this, TEditKind::View);
    m_label->SetShowContents(value);
}

void TfrmDoc::ApplyDefaultZoom()
{
    bool ok = false;
    const int z = GetSetting(QStringLiteral("DefaultZoom")).toInt(&ok);
    if (!ok || z == 100) {
        Q_EMIT ZoomPageRequested();
        return;
    }
    Q_EMIT ZoomTextRequested(z);
}

bool TfrmDoc::IsEmpty() const
{
    for (int i = 0; i < kSideCount; ++i) {
        TCDSide *side = m_label->GetSide(i);
        if (!side)
            continue;
        if (auto *booklet = dynamic_cast<TBooklet *>(side)) {
            if (booklet->PageCount() != 1)
                return false;
            for (int p = 0; p < booklet->PageCount(); ++p)
                if (booklet->Page(p)->Count() > 0)
                    return false;
        } else if (side->Objects && side->Objects->Count() > 0) {
            return false;
        }
    }
    return !m_label->Contents || m_label->Contents->Count() == 0;
}

bool TfrmDoc::UpdateCanvasSize()
{
    TCDSide *side = m_label->CurrentSide();
    if (!side)
        return false;
    // The canvas is drawn in the screen's device pixels. One that would pass the largest
    // canvas there (a high zoom on a 2x screen) is drawn at 1x and scaled by Qt instead.
    const double screen = m_paintBox->devicePixelRatioF();
    const auto needed = [&](int &w, int &h) {
        const int z = m_label->ScreenZoom();
        const int g = ScreenGripSize(m_view.PixelRatio);
        const QPoint extent = side->GetExtent();
        const TRect zr = side->GetZoomedRect();
        w = std::max(extent.x() + g, zr.Right + z * 40 / 100);
        h = std::max(extent.y() + g, zr.Bottom + z * 80 / 100);
    };
    int w = 0, h = 0;
    if (screen != m_screenRatio) {
        m_screenRatio = screen;
        m_label->SetPixelRatio(screen);
    }
    needed(w, h);
    if (m_view.PixelRatio != 1.0 && (w >= kMaxCanvasExtent || h >= kMaxCanvasExtent)) {
        m_label->SetPixelRatio(1.0);
        needed(w, h);
    } else if (m_view.PixelRatio != screen) {
        // Back to the screen's pixels once they fit again (with a margin for rounding, so
        // that the choice does not swing at the border).
        const double grown = std::max(w, h) * screen;
        if (grown + 16 < kMaxCanvasExtent) {
            m_label->SetPixelRatio(screen);
            needed(w, h);
        }
    }
    // The whole canvas can be scrolled to; the buffer holds at most kMaxCanvasExtent pixels
    // a side of it, the window about what the view shows (see BufferOrigin).
    m_canvasSize = QSize(std::max(1, w), std::max(1, h));
    const int bw = std::min(kMaxCanvasExtent, m_canvasSize.width());
    const int bh = std::min(kMaxCanvasExtent, m_canvasSize.height());
    bool redraw = false;
    if (m_offscreen.width() != bw || m_offscreen.height() != bh) {
        QImage next = NewLargeImage(QSize(bw, bh), QImage::Format_ARGB32);
        if (next.isNull())
            return false; // out of memory: keep the old buffer
        m_offscreen = std::move(next);
        m_offscreen.fill(TColorToQColor(CanvasBackColor()));
        m_label->SetCanvas(&m_offscreen);
        redraw = true;
    }
    FitPaintBox();
    const QPoint origin = BufferOrigin();
    if (origin != m_view.Origin) {
        m_view.Origin = origin;
        redraw = true;
    }
    return redraw;
}

QPoint TfrmDoc::BufferOrigin() const
{
    // The part of the canvas the view shows, in canvas pixels.
    const double r = m_view.PixelRatio;
    const QSize view = m_scrollBox->viewport()->size();
    const QPoint scroll(m_scrollBox->horizontalScrollBar()->value(), m_scrollBox->verticalScrollBar()->value());
    auto axis = [r](int origin, int buffer, int canvas, int from, int length) {
        if (canvas <= buffer)
            return 0;
        const int first = int(std::floor(from * r));
        const int last = int(std::ceil((from + length) * r));
        // Kept while the view lies inside the window; else the window is centred on the view.
        if (first >= origin && last <= origin + buffer && origin + buffer <= canvas)
            return origin;
        return std::clamp((first + last) / 2 - buffer / 2, 0, canvas - buffer);
    };
    return QPoint(axis(m_view.Origin.x(), m_offscreen.width(), m_canvasSize.width(), scroll.x(), view.width()),
                  axis(m_view.Origin.y(), m_offscreen.height(), m_canvasSize.height(), scroll.y(), view.height()));
}

void TfrmDoc::FollowView()
{
    if (!m_label || BufferOrigin() == m_view.Origin)
        return;
    // Scrolled past the part of a large canvas the buffer holds: the window moves there.
    m_view.Origin = BufferOrigin();
    RefreshCanvas();
}

void TfrmDoc::FitPaintBox()
{
    // The room the view has once the scroll bars the canvas needs are shown: a box as wide as
    // the view before its vertical scroll bar appeared would need a horizontal one as well.
    const QSize shown = ShownCanvasSize();
    QSize room = m_scrollBox->maximumViewportSize();
    const int barWidth = m_scrollBox->verticalScrollBar()->sizeHint().width();
    const int barHeight = m_scrollBox->horizontalScrollBar()->sizeHint().height();
    bool vertical = shown.height() > room.height();
    bool horizontal = shown.width() > room.width() - (vertical ? barWidth : 0);
    vertical = vertical || shown.height() > room.height() - (horizontal ? barHeight : 0);
    room -= QSize(vertical ? barWidth : 0, horizontal ? barHeight : 0);
    m_paintBox->resize(std::max(shown.width(), room.width()), std::max(shown.height(), room.height()));
}

QSize TfrmDoc::ShownCanvasSize() const
{
    const double r = m_view.PixelRatio;
    const auto logical = [r](int pixels) {
        return int(std::min<double>(QWIDGETSIZE_MAX, r == 1.0 ? pixels : std::ceil(pixels / r)));
    };
    return QSize(logical(m_canvasSize.width()), logical(m_canvasSize.height()));
}

QPoint TfrmDoc::CanvasPoint(const QPointF &logical) const
{
    const double r = m_view.PixelRatio;
    if (r == 1.0)
        return logical.toPoint();
    return QPoint(DelphiRoundInt(logical.x() * r), DelphiRoundInt(logical.y() * r));
}

QPoint TfrmDoc::CanvasPointAt(const QPoint &globalPos) const
{
    return CanvasPoint(QPointF(m_paintBox->mapFromGlobal(globalPos)));
}

QPoint TfrmDoc::LogicalPoint(const QPoint &canvas) const
{
    const double r = m_view.PixelRatio;
    if (r == 1.0)
        return canvas;
    return QPoint(DelphiRoundInt(canvas.x() / r), DelphiRoundInt(canvas.y() / r));
}

int TfrmDoc::CanvasPixels(int logical) const
{
    const double r = m_view.PixelRatio;
    return r == 1.0 ? logical : DelphiRoundInt(logical * r);
}

void TfrmDoc::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FitPaintBox();
    FollowView();
    UpdateRulers();
}

void TfrmDoc::RefreshCanvas()
{
    // The side's mask follows the canvas on the redraw.
    m_label->Redraw();
    m_paintBox->update();
    ++m_redrawCount;
}

// ---- the change path ----

void TfrmDoc::BeginEdit()
{
    ++m_edit.Depth;
}

void TfrmDoc::EndEdit(TEditKind kind, bool cancelled, bool redrawLater)
{
    if (!cancelled) {
        m_edit.Snapshot = m_edit.Snapshot || kind == TEditKind::Snapshot;
        m_edit.Modified = m_edit.Modified || kind == TEditKind::Modified;
        // A cancelled scope redraws only for what it reported.
        m_edit.Redraw = true;
    }
    m_edit.Untracked = m_edit.Untracked || kind == TEditKind::Untracked;
    m_edit.RedrawLater = m_edit.RedrawLater || redrawLater;
    if (--m_edit.Depth > 0 || !m_label)
        return;
    const TEditState edit = std::exchange(m_edit, TEditState{});
    bool edited = false;
    if (!edit.Untracked && (edit.Snapshot || edit.Modified)) {
        m_finishing = true;
        const auto done = qScopeGuard([this] { m_finishing = false; });
        if (edit.Snapshot) {
            SetModified(true);
        } else {
            m_modified = true;
            Q_EMIT ModifiedChanged(true);
        }
        edited = true;
    }
    Flush(!edit.RedrawLater && (edit.Redraw || m_pending != 0 || m_selectionReplaced), edited);
}

void TfrmDoc::DesignChanged(uint8_t what)
{
    m_pending |= what;
    // A change made outside any edit is shown once, when the events of the moment are
    // handled; an edit that ends before then takes it along.
    if (m_edit.Depth > 0 || m_flushing || m_flushPosted)
        return;
    m_flushPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_flushPosted = false;
            // Objects fitted by the drawing that reported them need no other drawing.
            if (m_edit.Depth == 0 && (m_pending != 0 || m_selectionReplaced))
                Flush((m_pending & ~chFitted) != 0 || m_selectionReplaced,
                      (m_pending & (chRendering | chBounds | chFitted)) != 0);
        },
        Qt::QueuedConnection);
}

void TfrmDoc::SelectionReplaced()
{
    m_selectionReplaced = true;
    if (m_edit.Depth == 0 && !m_flushing)
        Flush(false, false);
}

void TfrmDoc::Flush(bool redraw, bool edited)
{
    if (m_flushing || !m_label)
        return;
    m_flushing = true;
    const auto done = qScopeGuard([this] { m_flushing = false; });
    // What the listeners report while they are told is taken in one more round.
    for (int round = 0; round < 2; ++round) {
        const uint8_t what = std::exchange(m_pending, uint8_t(0));
        const bool replaced = std::exchange(m_selectionReplaced, false);
        if (round > 0 && what == 0 && !replaced)
            break;
        if (round == 0 ? redraw : (what & ~chFitted) != 0) {
            UpdateCanvasSize();
            RefreshCanvas();
        } else if ((what & chFitted) && UpdateCanvasSize()) {
            // A text that grew while it was drawn may need a larger canvas.
            RefreshCanvas();
        }
        if (what & (chBounds | chFitted))
            UpdateRulerSelection();
        if ((what & chSelection) || replaced) {
            UpdateRulerSelection();
            Q_EMIT SelectionChanged();
        }
    }
    UpdateCommandStates();
    if (edited)
        Q_EMIT Edited();
}

void TfrmDoc::LanguageChanged()
{
    TEditScope view(this, TEditKind::View);
    m_label->LoadSideNames();
}

void TfrmDoc::ThemeChanged()
{
    TEditScope view(this, TEditKind::View);
    ApplyMeasUnit();
}

void TfrmDoc::UpdateRulers()
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    if (!side)
        return;
    const int z = m_label->View().Zoom;
    auto Z = [z](int x) { return DelphiRoundInt(double(x) * z / 100.0); };
    const int h = m_scrollBox->horizontalScrollBar()->value();
    const int v = m_scrollBox->verticalScrollBar()->value();
    const TRect r = side->Rect;
    const int left = Z(side->CanvasOffset.x()) - h + m_rulerLeft->width();
    m_rulerTop->SetPageOffsets(left, m_rulerTop->width() - (Z(r.Right - r.Left) + left));
    const int top = Z(side->CanvasOffset.y()) - v;
    m_rulerLeft->SetPageOffsets(top, m_rulerLeft->height() - (Z(r.Bottom - r.Top) + top));
    m_rulerTop->SetZoom(z);
    m_rulerLeft->SetZoom(z);
    UpdateRulerSelection();
}

void TfrmDoc::UpdateRulerSelection()
{
    TCDSide *side = m_label->CurrentSide();
    if (!side || side->SelectedCount() == 0) {
        m_rulerTop->SetSelection(0, 0);
        m_rulerLeft->SetSelection(0, 0);
        return;
    }
    const TRect b = GetSelectionBounds();
    const int z = m_label->View().Zoom;
    const QPoint c = side->CanvasOffset;
    const int h = m_scrollBox->horizontalScrollBar()->value();
    const int v = m_scrollBox->verticalScrollBar()->value();
    const int lw = m_rulerLeft->width();
    m_rulerTop->SetSelection((c.x() + b.Left) * z / 100 + lw - h, (c.x() + b.Right) * z / 100 + lw - h);
    m_rulerLeft->SetSelection((c.y() + b.Top) * z / 100 - v, (c.y() + b.Bottom) * z / 100 - v);
}

void TfrmDoc::FormActivate()
{
    if (FileName.isEmpty()) {
        const QString base = DocText(2);
        QStringList taken;
        for (TfrmDoc *d : AllDocs())
            if (d != this)
                taken << d->windowTitle();
        int n = 1;
        while (taken.contains(base + QString::number(n)))
            ++n;
        m_label->FileName = base + QString::number(n);
    }
    setWindowTitle(QFileInfo(m_label->FileName).fileName());
    Q_EMIT CaptionChanged(windowTitle());
    // The window's design is what the toolbox and the commands show from now on.
    TEditScope view(this, TEditKind::View);
    SelectionReplaced();
}

bool TfrmDoc::CloseQuery()
{
    if (!m_modified)
        return true;
    raise();
    const QString text = FillPlaceholders(DocText(6), {windowTitle()}) + QLatin1Char(' ') + DocText(7);
    const int answer = Dialogs().AskYesNoCancel(this, text);
    if (answer == DialogServices::Cancel)
        return false;
    if (answer == DialogServices::Yes) {
        // A cancelled or failed save keeps the window open.
        bool saved = false;
        Q_EMIT SaveRequested(&saved);
        return saved;
    }
    return true;
}

// ---- painting and mouse ----

void TfrmDoc::PaintBox1Paint(QPainter &p)
{
    if (!m_label || m_label->View().Busy)
        return;
    // Moved to a screen of another pixel ratio: the canvas is made and drawn again for it.
    if (m_paintBox->devicePixelRatioF() != m_screenRatio && !m_refitPosted) {
        m_refitPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_refitPosted = false;
                TEditScope view(this, TEditKind::View);
                UpdateCanvasSize();
            },
            Qt::QueuedConnection);
    }
    const QColor back = TColorToQColor(CanvasBackColor());
    const double r = m_view.PixelRatio;
    // The buffer holds the canvas from its origin on (all of it unless the canvas is larger
    // than one buffer); what lies around it takes the canvas colour.
    const QRectF at(m_view.Origin.x() / r, m_view.Origin.y() / r, m_offscreen.width() / r, m_offscreen.height() / r);
    const QRegion around = QRegion(m_paintBox->rect()) - QRegion(at.toAlignedRect());
    for (const QRect &part : around)
        p.fillRect(part, back);
    if (r == 1.0) {
        p.drawImage(m_view.Origin, m_offscreen);
    } else {
        // The buffer holds the screen's device pixels: drawn one to one, not scaled.
        p.drawImage(at, m_offscreen, QRectF(m_offscreen.rect()));
    }
    if (!m_rubberBand.isNull()) {
        QPen pen(Qt::black);
        pen.setStyle(Qt::DashLine);
        p.save();
        if (r != 1.0) {
            // The band is kept in canvas pixels; its line keeps its width on the screen.
            p.scale(1 / r, 1 / r);
            pen.setWidth(std::max(1, DelphiRoundInt(r)));
        }
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(m_rubberBand.normalized());
        p.restore();
    }
    UpdateRulers();
}

void TfrmDoc::SetHandleCursor(uint8_t handle, bool hovering)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (handle) {
    case 0: shape = hovering ? Qt::ArrowCursor : Qt::SizeAllCursor; break;
    case 1: case 4: shape = Qt::SizeFDiagCursor; break;
    case 2: case 3: shape = Qt::SizeBDiagCursor; break;
    case 5: case 6: shape = Qt::SizeVerCursor; break;
    case 7: case 8: shape = Qt::SizeHorCursor; break;
    default: break;
    }
    m_paintBox->setCursor(shape);
}

void TfrmDoc::PaintBox1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, const QPoint &pt, bool doubleClick)
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    if (!side)
        return;
    MousePoint = pt;
    if (doubleClick) {
        DocAction(TActionId::AProperties)->trigger();
        return;
    }
    // The selection the press makes is announced once, when the press is handled.
    TEditScope view(this, TEditKind::View);
    uint8_t handle = 0;
    const TSideHit hit = m_label->HitTest(pt, handle);
    const bool ctrl = mods & Qt::ControlModifier;
    if (hit.Object && !dynamic_cast<TCDSpine *>(hit.Object)) {
        if (!hit.Object->Selected) {
            if (!ctrl || handle != 0)
                side->DeselectAll();
            hit.Object->SetSelected(true);
        } else if (ctrl && handle == 0) {
            hit.Object->SetSelected(false);
        }
        if (button == Qt::LeftButton) {
            // The drag works on the handle under the press; several selected objects move.
            m_grabbedHandle = side->SelectedCount() > 1 ? 0 : handle;
            SetHandleCursor(m_grabbedHandle, false);
            side->BeginDragSelected();
            m_dragging = true;
            m_lastDragX = pt.x();
            m_lastDragY = pt.y();
        }
    } else {
        side->DeselectAll();
    }
    m_downPoint = pt;
    m_clickPending = true;
    m_rubberBand = QRect();
}

void TfrmDoc::PaintBox1MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, const QPoint &pt)
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    if (!side)
        return;
    const bool left = buttons & Qt::LeftButton;
    const int near = CanvasPixels(5);
    if (m_clickPending && left && side->SelectedCount() > 0)
        m_clickPending = std::abs(pt.x() - m_downPoint.x()) <= near && std::abs(pt.y() - m_downPoint.y()) <= near;

    // Position in the display unit, relative to the page's corner, in the screen's pixels
    // at the zoom shown.
    const QPoint lp = LogicalPoint(pt);
    const double f = Zoom() / 100.0;
    const TRect page = side->Rect;
    const QPoint o(DelphiRoundInt(side->CanvasOffset.x() * f), DelphiRoundInt(side->CanvasOffset.y() * f));
    const TRect r(DelphiRoundInt(page.Left * f), DelphiRoundInt(page.Top * f), DelphiRoundInt(page.Right * f),
                  DelphiRoundInt(page.Bottom * f));
    const int dx = lp.x() - o.x();
    const int dy = lp.y() - o.y();
    QString status;
    if (dx >= 0 && dx <= r.Right && dy >= 0 && dy <= r.Bottom) {
        // Numbers are written as the size boxes write them: the user's decimal separator,
        // no thousands separator.
        QLocale locale;
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
        const QString suffix = MeasUnitSuffix();
        status = FillPlaceholders(DocText(4), {locale.toString(PixelsToMeasUnit(dx, true), 'f', 2), suffix,
                                      locale.toString(PixelsToMeasUnit(dy, true), 'f', 2), suffix});
    }
    if (status != m_statusPosition) {
        m_statusPosition = status;
        Q_EMIT StatusPositionChanged(status);
    }
    InsertX = 0;
    InsertY = 0;

    if (!m_dragging) {
        uint8_t handle = 0;
        const TSideHit hit = m_label->HitTest(pt, handle);
        m_grabbedHandle = handle;
        if (left) {
            m_rubberBand = QRect(m_downPoint, pt);
            m_paintBox->update();
        } else if (!hit.Object || !hit.Object->Selected || hit.Object->Locked) {
            m_paintBox->setCursor(Qt::ArrowCursor);
        } else {
            if (side->SelectedCount() > 1)
                m_grabbedHandle = 0;
            SetHandleCursor(m_grabbedHandle, true);
        }
    } else if (!m_clickPending) {
        const double dist = std::hypot(double(pt.x() - m_lastDragX), double(pt.y() - m_lastDragY));
        if (dist >= 5.0 * m_view.PixelRatio) {
            // One step of the drag: redrawn once, the position edits follow it; the undo
            // step is taken once, at mouse-up.
            TEditScope step(this, TEditKind::View);
            side->MoveSelected(m_grabbedHandle, pt.x(), pt.y(), m_downPoint, mods);
            m_lastDragX = pt.x();
            m_lastDragY = pt.y();
        }
    }
    const int lw = m_rulerLeft->width();
    m_rulerTop->SetPointer(lp.x() + lw - m_scrollBox->horizontalScrollBar()->value());
    m_rulerLeft->SetPointer(lp.y() - m_scrollBox->verticalScrollBar()->value());
}

void TfrmDoc::PaintBox1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &pt)
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    if (!side)
        return;
    bool dragged = false;
    {
        TEditScope view(this, TEditKind::View);
        if (m_dragging) {
            side->EndDragSelected();
            m_dragging = false;
            m_paintBox->setCursor(Qt::ArrowCursor);
            if (side->Moving) {
                side->SetMoving(false);
                dragged = true;
                // One undo step for the whole drag.
                TEditScope drag(this);
            }
        } else {
            const int near = CanvasPixels(5);
            if (std::abs(m_downPoint.x() - pt.x()) > near || std::abs(m_downPoint.y() - pt.y()) > near) {
                const QRect n = QRect(m_downPoint, pt).normalized();
                side->SelectInRect(TRect(n.left(), n.top(), n.right(), n.bottom()));
            }
            m_rubberBand = QRect();
        }
    }
    // The editing tutorial (moving and resizing) follows the first drag that moved or
    // resized something; a click that only selects does not bring it.
    if (dragged && !EditTutorialShown() && GetSetting(QStringLiteral("TutEdit")).toBool())
        ShowEditTutorial();
    m_scrollBox->setFocus();
}

bool &TfrmDoc::EditTutorialShown()
{
    static bool shown = false;
    return shown;
}

void TfrmDoc::ShowEditTutorial()
{
    const auto &show = DialogRoutines().ShowTutorial;
    if (!show)
        return;
    // Both steps point at the canvas, at the mouse cursor.
    const std::vector<TTip> steps = {
        {DocText(0) + DocText(3) + DocText(9) + DocText(11), m_scrollBox, 0, 0, 5},
        {DocText(12), m_scrollBox, 0, 0, 5},
    };
    show(steps, DocText(13), QStringLiteral("TutEdit"));
    EditTutorialShown() = true;
}

// ---- snapshot history ----

void TfrmDoc::TakeSnapshot()
{
    StreamWriter out;
    m_label->SaveToStream(out, true);
    ++m_snapshotsTaken;
    // Redo states go; then the oldest beyond the limit.
    m_undoList.resize(size_t(std::clamp(m_undoPosition, 0, int(m_undoList.size()))));
    m_undoList.push_back(out.TakeData());
    m_undoPosition = int(m_undoList.size());
    bool ok = false;
    int maxLevel = GetSetting(QStringLiteral("MaxUndoLevel")).toInt(&ok);
    if (!ok)
        maxLevel = 30;
    maxLevel = std::max(0, maxLevel); // a hand-edited negative level keeps the current state
    const size_t keep = size_t(maxLevel) + 1;
    if (m_undoList.size() > keep) {
        const size_t drop = m_undoList.size() - keep;
        m_undoList.erase(m_undoList.begin(), m_undoList.begin() + long(drop));
        m_undoPosition -= int(drop);
    }
}

void TfrmDoc::ResetUndo()
{
    m_undoList.clear();
    m_undoPosition = 0;
    TakeSnapshot();
    UpdateCommandStates();
}

void TfrmDoc::SetModified(bool value)
{
    m_modified = value;
    Q_EMIT ModifiedChanged(value);
    if (value) {
        TakeSnapshot();
        if (TCDSide *side = m_label->CurrentSide())
            side->InvalidateObjects(true);
    } else {
        const QVariant clear = GetSetting(QStringLiteral("ClearUndoAfterSave"));
        if (!clear.isValid() || clear.toBool()) {
            m_undoList.clear();
            m_undoPosition = 0;
            m_label->ClearImagePool();
        }
    }
    // At the end of an edit the edit refreshes the states once, after its redraw.
    if (!m_finishing)
        UpdateCommandStates();
}

void TfrmDoc::LoadSnapshot(int index)
{
    m_label->LoadFromStream(m_undoList.at(size_t(index)), true);
    Q_EMIT SidesChanged();
    // The selection comes back with the state.
    SelectionReplaced();
}

void TfrmDoc::EditUndo1Execute()
{
    if (!CanUndo())
        return;
    TEditScope view(this, TEditKind::View);
    m_modified = true;
    --m_undoPosition;
    LoadSnapshot(m_undoPosition - 1);
    Q_EMIT ModifiedChanged(true);
}

void TfrmDoc::EditRedo1Execute()
{
    if (!CanRedo())
        return;
    TEditScope view(this, TEditKind::View);
    m_modified = true;
    LoadSnapshot(m_undoPosition);
    ++m_undoPosition;
    Q_EMIT ModifiedChanged(true);
}

// ---- clipboard ----

void TfrmDoc::EditCut1Execute(bool cut)
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    if (!side || side->SelectedCount() == 0)
        return;
    std::vector<TCDObject *> selected;
    for (const auto &o : *side->Objects)
        if (o->Selected)
            selected.push_back(o.get());
    auto *mime = new QMimeData;
    // A single picture also goes as an image for other programs, a single text (or circled
    // text) as rich text and plain text.
    if (selected.size() == 1) {
        if (auto *image = dynamic_cast<TCDImage *>(selected.front()); image && !image->GetPicture().Image().isNull())
            mime->setImageData(image->GetPicture().Image());
        if (auto *text = dynamic_cast<TCDText *>(selected.front())) {
            mime->setData(kClipboardRichText, text->Editor.Rtf());
            mime->setText(text->GetPlainText());
        }
    }
    mime->setData(kClipboardVelmora, EncodeClipboardBlock(selected));
    QGuiApplication::clipboard()->setMimeData(mime);
    if (cut) {
        TEditScope edit(this);
        side->DeleteSelected();
    }
}

bool TfrmDoc::EditPaste1Execute()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    return mime && Paste(*mime);
}

bool TfrmDoc::Paste(const QMimeData &mime)
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    if (!side)
        return false;
    if (mime.hasFormat(kClipboardVelmora))
        return PasteBlock(*side, mime.data(kClipboardVelmora));
    if (mime.hasImage())
        return PasteImage(*side, qvariant_cast<QImage>(mime.imageData()));
    // A picture file's bytes as another program offers them ("image/png" and the like).
    for (const QString &format : mime.formats())
        if (format.startsWith(QLatin1String("image/")))
            if (const QImage image = QImage::fromData(mime.data(format)); !image.isNull())
                return PasteImage(*side, image);
    return PasteText(*side, mime);
}

void TfrmDoc::PlacePasted(TCDSide &side, std::unique_ptr<TCDObject> object, bool placed)
{
    side.DeselectAll();
    object->SetSelected(true);
    TCDObject *added = object.get();
    side.AddObject(std::move(object));
    if (!placed)
        PlaceAtInsertPoint(*added);
}

// Centred on the point where the context menu was opened or files were dropped, else
// placed by default.
void TfrmDoc::PlaceAtInsertPoint(TCDObject &object)
{
    if (InsertX != 0 && InsertY != 0)
        object.MoveOrResize(0, InsertX, InsertY, QPoint(object.ZoomedWidth() / 2, object.ZoomedHeight() / 2),
                            Qt::NoModifier, false);
    else
        object.PlaceDefault();
}

// The whole block is read before anything is added: all objects or none. A block the
// reader refuses (groups nested deeper than a file holds, a damaged record) is named in a
// message and changes nothing.
bool TfrmDoc::PasteBlock(TCDSide &side, const QByteArray &block)
{
    std::vector<std::unique_ptr<TCDObject>> objects;
    QString why;
    if (!DecodeClipboardBlock(block, &side, objects, &why)) {
        Services().ShowError(DocText(15).arg(TranslatedCause(why)));
        return false;
    }
    TEditScope edit(this);
    side.DeselectAll();
    for (auto &o : objects) {
        o->SetSelected(true);
        side.AddObject(std::move(o));
    }
    return true;
}

// An image from another program becomes a picture of its pixel size; one larger than the
// side gets the large-picture question, like a picture inserted from a file.
bool TfrmDoc::PasteImage(TCDSide &side, const QImage &pasted)
{
    if (pasted.isNull())
        return false;
    TEditScope edit(this);
    side.DeselectAll();
    auto image = std::make_unique<TCDImage>(&side);
    image->SetPicture(Picture(PictureClass::Bitmap, pasted.convertToFormat(QImage::Format_ARGB32)));
    image->SetPictureChanged(true);
    image->SetRect(TRect(0, 0, pasted.width(), pasted.height()));
    const bool placed = DialogRoutines().HandleLargePicture && DialogRoutines().HandleLargePicture(*image, side);
    PlacePasted(side, std::move(image), placed);
    return true;
}

// Rich text (or, failing that, plain text) from another program becomes a new text object,
// sized to its contents once and placed like a pasted picture.
bool TfrmDoc::PasteText(TCDSide &side, const QMimeData &mime)
{
    const bool rich = mime.hasFormat(kClipboardRichText);
    if (!rich && !mime.hasText())
        return false;
    const QByteArray rtf = rich ? mime.data(kClipboardRichText) : QByteArray();
    const QString plain = rich ? QString() : mime.text();
    // A label's text is a few lines; one of hundreds of megabytes would take gigabytes to
    // lay out. Bytes of rich text and characters of plain text are counted alike.
    if (const qsizetype size = rich ? rtf.size() : plain.size(); size > kMaxPastedText) {
        Services().ShowError(DocText(16).arg(size >> 20).arg(kMaxPastedText >> 20));
        return false;
    }
    auto text = std::make_unique<TCDText>(&side);
    if (rich) {
        text->SetRtf(rtf);
        // Another program's text may carry its scripts in a font of the Western set.
        text->FormatAll([](QTextCursor &all) {
            QTextDocument &doc = *all.document();
            GiveScriptCharsets(doc, 0, doc.characterCount() - 1);
        });
    } else {
        text->SetText(plain);
    }
    text->SetAutoSize(true);
    TCDText *placed = text.get();
    {
        // The snapshot holds the text as placed. Drawn once first, it takes its contents'
        // size, so that it is placed (centred on the menu's point) at the size it shows.
        TEditScope edit(this);
        PlacePasted(side, std::move(text), true);
        m_label->Redraw();
        PlaceAtInsertPoint(*placed);
    }
    placed->KeepAutoSize();
    return true;
}
