#include "editor/dialogs/ScreenRoom.h"

#include <QtCore/QEvent>
#include <QtCore/QVariant>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>
#include <algorithm>

namespace {

QScreen *ScreenOf(const QWidget &window)
{
    if (QScreen *s = window.screen())
        return s;
    return QGuiApplication::primaryScreen();
}

// Brings the window within the room: the largest size it may take, then its frame
// moved inside every edge it passes.
void FitToRoom(QWidget &window)
{
    const QRect room = ScreenRoom(window);
    if (room.isEmpty())
        return;
    const QRect inner = window.geometry();
    QRect frame = window.frameGeometry();
    const int frameWidth = std::max(0, frame.width() - inner.width());
    const int frameHeight = std::max(0, frame.height() - inner.height());
    // The largest size the window had of its own is kept when it is smaller.
    const char *const kOwnMaximum = "ownMaximumSize";
    QVariant own = window.property(kOwnMaximum);
    if (!own.isValid()) {
        own = window.maximumSize();
        window.setProperty(kOwnMaximum, own);
    }
    const QSize largest = own.toSize().boundedTo(QSize(room.width() - frameWidth, room.height() - frameHeight));
    if (window.maximumSize() != largest)
        window.setMaximumSize(largest.expandedTo(QSize(1, 1)));
    // A hidden window is placed by its showing (a dialog over its owner): moving it now
    // would keep it from that place.
    if (!window.isVisible())
        return;
    frame = window.frameGeometry();
    QPoint at = frame.topLeft();
    at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - frame.width())));
    at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - frame.height())));
    if (at != frame.topLeft())
        window.move(at);
}

class TRoomKeeper : public QObject
{
public:
    explicit TRoomKeeper(QWidget &window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && (event->type() == QEvent::Show || event->type() == QEvent::Resize
                                    || event->type() == QEvent::ScreenChangeInternal))
            FitToRoom(*static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

QRect ScreenRoom(const QWidget &window)
{
    const QScreen *screen = ScreenOf(window);
    return screen ? screen->availableGeometry() : QRect();
}

void KeepWithinScreen(QWidget &window)
{
    const char *const kKept = "keptWithinScreen";
    if (!window.property(kKept).toBool()) {
        window.setProperty(kKept, true);
        new TRoomKeeper(window);
    }
    FitToRoom(window);
}

TPageScroller::TPageScroller(QWidget *content, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(content);
}

QSize TPageScroller::sizeHint() const
{
    const QWidget *content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    const int f = 2 * frameWidth();
    return content->sizeHint().expandedTo(content->minimumSizeHint()) + QSize(f, f);
}

QSize TPageScroller::minimumSizeHint() const
{
    // Room for the scroll bars and a little of the content.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return QSize(4 * bar, 4 * bar);
}
