#include "editor/widgets/ScreenFit.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace {

constexpr char kKeptOnScreen[] = "keptOnScreen";

// The frame the window system adds around a window: measured once the window has a frame,
// else a title bar and thin borders as most window managers draw them.
QMargins FrameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    if (window->isVisible() && frame != inner)
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                        frame.bottom() - inner.bottom());
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    return QMargins(4, 30, 4, 4);
}

class TScreenKeeper : public QObject
{
public:
    explicit TScreenKeeper(QWidget *window) : QObject(window), m_window(window) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            Shown();
            break;
        case QEvent::LayoutRequest:
        case QEvent::Resize:
            if (m_window->isVisible() && !m_placing) {
                m_placing = true;
                QTimer::singleShot(0, this, [this] {
                    m_placing = false;
                    if (m_window && m_window->isVisible())
                        PlaceOnScreen(m_window);
                });
            }
            break;
        default:
            break;
        }
        return false;
    }

    // Placed once the window has taken its own place (a dialog centres itself over its owner
    // as it is shown, unless it was moved before) and the window system has framed it.
    void Shown()
    {
        Bound();
        QTimer::singleShot(0, this, [this] {
            if (m_window && m_window->isVisible())
                PlaceOnScreen(m_window);
        });
    }

private:
    void Bound()
    {
        const QRect area = AvailableArea(m_window);
        if (area.isEmpty())
            return;
        const QMargins frame = FrameMargins(m_window);
        const QSize most(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
        // A window that cannot be made smaller keeps its minimum (its place is still corrected).
        m_window->setMaximumSize(m_window->maximumSize().boundedTo(most.expandedTo(m_window->minimumSize())));
    }

    QPointer<QWidget> m_window;
    bool m_placing = false;
};

class TFitScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        QSize hint = widget() ? widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) : QScrollArea::sizeHint();
        hint += QSize(2 * frameWidth(), 2 * frameWidth());
        // Never more than the screen leaves for the body beside the window's buttons.
        const QRect area = AvailableArea(this);
        if (!area.isEmpty())
            hint = hint.boundedTo(QSize(area.width() * 9 / 10, area.height() * 3 / 4));
        return hint;
    }
    QSize minimumSizeHint() const override { return QSize(120, 80); }
};

} // namespace

QScrollArea *ScrollWhenTooLarge(QWidget *body, QWidget *parent)
{
    auto *area = new TFitScrollArea(parent);
    area->setObjectName(body->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(body);
    return area;
}

QRect AvailableArea(const QWidget *window)
{
    QScreen *screen = nullptr;
    if (window) {
        const QWidget *top = window->window();
        if (top->windowHandle())
            screen = top->windowHandle()->screen();
        if (!screen)
            screen = QGuiApplication::screenAt(top->geometry().center());
        if (!screen)
            screen = top->screen();
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void PlaceOnScreen(QWidget *window)
{
    if (!window || !window->isWindow() || window->isMaximized() || window->isFullScreen())
        return;
    const QRect area = AvailableArea(window);
    if (area.isEmpty())
        return;
    const QMargins frame = FrameMargins(window);
    const QSize most(std::max(1, area.width() - frame.left() - frame.right()),
                     std::max(1, area.height() - frame.top() - frame.bottom()));
    QRect r = window->geometry();
    const QSize size = r.size().boundedTo(most).expandedTo(window->minimumSize().boundedTo(most));
    if (size != r.size())
        r.setSize(size);
    // The whole frame inside the area: the right and bottom edges first, so that a window
    // larger than the area (a minimum size it cannot leave) keeps its title bar in reach.
    const int left = area.left() + frame.left();
    const int top = area.top() + frame.top();
    const int right = area.right() - frame.right();
    const int bottom = area.bottom() - frame.bottom();
    if (r.right() > right)
        r.moveRight(right);
    if (r.bottom() > bottom)
        r.moveBottom(bottom);
    if (r.left() < left)
        r.moveLeft(left);
    if (r.top() < top)
        r.moveTop(top);
    if (r != window->geometry()) {
        if (r.size() != window->size())
            window->resize(r.size());
        // move() places the frame: its corner is the inner corner less the frame.
        window->move(r.left() - (window->isVisible() ? window->geometry().left() - window->frameGeometry().left()
                                                       : frame.left()),
                     r.top() - (window->isVisible() ? window->geometry().top() - window->frameGeometry().top()
                                                      : frame.top()));
    }
}

void CentreOver(QWidget *window, const QWidget *owner)
{
    if (!window)
        return;
    const QWidget *over = owner ? owner->window() : nullptr;
    const QRect area = AvailableArea(over ? over : window);
    const QPoint centre = over && over->isVisible() ? over->frameGeometry().center() : area.center();
    const QMargins frame = FrameMargins(window);
    window->move(centre.x() - (window->width() + frame.left() + frame.right()) / 2,
                 centre.y() - (window->height() + frame.top() + frame.bottom()) / 2);
    PlaceOnScreen(window);
}

void KeepOnScreenWhenShown(QWidget *window)
{
    if (!window || window->property(kKeptOnScreen).toBool())
        return;
    window->setProperty(kKeptOnScreen, true);
    auto *keeper = new TScreenKeeper(window);
    window->installEventFilter(keeper);
    if (window->isVisible())
        keeper->Shown();
}

QString FitText(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // The elision's own measure can differ from the advance by a pixel or two.
    QString fitted;
    for (int room = width; room > 0; room -= 2) {
        fitted = metrics.elidedText(text, Qt::ElideMiddle, room);
        if (metrics.horizontalAdvance(fitted) <= width)
            break;
    }
    return fitted;
}

QString BreakLongWords(const QString &text, int maxRun)
{
    if (maxRun < 2)
        maxRun = 2;
    static const QChar breakHere(0x200B);
    // Words that fit a line are left as they are, so that a file name or address of an
    // ordinary length reads (and copies) exactly as typed.
    const int longWord = 3 * maxRun;
    QString out;
    out.reserve(text.size() + text.size() / maxRun + 4);
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i).isSpace()) {
            out += text.at(i++);
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        if (end - i <= longWord) {
            out += QStringView(text).mid(i, end - i);
            i = end;
            continue;
        }
        int run = 0;
        for (; i < end; ++i) {
            const QChar c = text.at(i);
            out += c;
            if (c == breakHere) {
                run = 0;
                continue;
            }
            // Not between the halves of a surrogate pair.
            if (c.isHighSurrogate())
                continue;
            ++run;
            const bool separator = c == u'/' || c == u'\\' || c == u'.' || c == u'_' || c == u'-' || c == u'?' ||
                                   c == u'&' || c == u'=';
            if (i + 1 < end && (run >= maxRun || (separator && run >= 8))) {
                out += breakHere;
                run = 0;
            }
        }
    }
    return out;
}
