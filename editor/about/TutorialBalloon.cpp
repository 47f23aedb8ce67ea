/*
 * Leads the user through a list of steps with a frameless balloon that points at a control.
 * ShowTutorial closes the running balloon, picks an owner window, passes the steps and shows the
 * first; from then on the buttons, timers and event filters drive it until CloseBalloon. Two free
 * functions do the geometry: PlaceBalloon gives position and pointer corner, BalloonPath the
 * outline for painting and for the window mask. Moves of the control and changes of modal windows
 * are handled through zero-interval timers, after the event that caused them. While a foreign
 * modal window is open the balloon is hidden and waits.
 */
#include "editor/about/TutorialBalloon.h"

#include "editor/language/WindowTranslator.h"
#include "model/settings/RegistryCenter.h"
#include "model/services/ModelServices.h"

#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {
// The guarded pointer becomes null by itself when the owner window destroys the balloon.
QPointer<TfrmTutorialBalloon> g_balloon;
const QColor kInfoBk(0xFF, 0xFF, 0xE1);
const QColor kBorder(0x80, 0x80, 0x80);
const QColor kActiveCaption(0x99, 0xB4, 0xD1);
} // namespace

// Kind selects the anchor on the control (1 right of its top, 3 below its left, 4 its centre, 5
// the cursor, otherwise its top left). The returned position puts the pointer's tip on the anchor
// plus the offset, so it must agree with the tips drawn by BalloonPath.
TBalloonPlacement PlaceBalloon(int kind, const QRect &control, const QPoint &cursor, const QPoint &offset,
                               const QSize &windowSize, int indent)
{
    QPoint anchor;
    switch (kind) {
    case 1:
        // left() + width() is one more than QRect::right(): a control at 100 with width 50 gives
        // 150, just outside it.
        anchor = QPoint(control.left() + control.width(), control.top());
        break;
    case 3:
        anchor = QPoint(control.left(), control.top() + control.height());
        break;
    case 4:
        anchor = QPoint(control.left() + control.width() / 2, control.top() + control.height() / 2);
        break;
    case 5:
        anchor = cursor;
        break;
    default:
        anchor = control.topLeft();
        break;
    }
    const QPoint p = anchor + offset;
    switch (kind) {
    case 0:
        // The tip is at the right edge, indent below the top. For p (400, 300), a 300 x 150 window
        // and an indent of 20 the top left is (100, 280), which brings the tip back to (400, 300).
        return {QPoint(p.x() - windowSize.width(), p.y() - indent), TPointerCorner::RightTop};
    case 1:
        return {QPoint(p.x(), p.y() - indent), TPointerCorner::LeftTop};
    case 3:
        return {p, TPointerCorner::TopLeft};
    default:
        // The other kinds, 4 and 5 included, put the balloon above the point with its lower left
        // corner on it: p.y 300 and height 150 give 150.
        return {QPoint(p.x(), p.y() - windowSize.height()), TPointerCorner::BottomLeft};
    }
}

QPainterPath BalloonPath(const QSize &size, TPointerCorner pointer, int indent)
{
    // The body gives up indent pixels on the pointer's side and the triangle fills that strip. For
    // RightTop with width 300 and indent 20 the body ends at 280 and the triangle runs (279, 12),
    // (300, 20), (279, 40); the overlap of one pixel lets the two shapes merge.
    const qreal w = size.width(), h = size.height(), i = indent;
    QRectF body(0, 0, w, h);
    QPolygonF tip;
    switch (pointer) {
    case TPointerCorner::RightTop:
        body.setRight(w - i);
        tip << QPointF(w - i - 1, i * 0.6) << QPointF(w, i) << QPointF(w - i - 1, i * 2);
        break;
    case TPointerCorner::LeftTop:
        body.setLeft(i);
        tip << QPointF(i + 1, i * 0.6) << QPointF(0, i) << QPointF(i + 1, i * 2);
        break;
    case TPointerCorner::TopLeft:
        body.setTop(i);
        tip << QPointF(i * 0.6, i + 1) << QPointF(0, 0) << QPointF(i * 2, i + 1);
        break;
    case TPointerCorner::BottomLeft:
        body.setBottom(h - i);
        tip << QPointF(i * 0.6, h - i - 1) << QPointF(0, h) << QPointF(i * 2, h - i - 1);
        break;
    }
    QPainterPath path;
    path.addRoundedRect(body, 10, 10);
    QPainterPath pointerPath;
    pointerPath.addPolygon(tip);
    pointerPath.closeSubpath();
    // Uniting removes the edge between body and pointer, so the border is drawn around the whole
    // and not across the joint.
    return path.united(pointerPath).simplified();
}

TfrmTutorialBalloon::TfrmTutorialBalloon(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmTutorialBalloon"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Showing the balloon leaves the keyboard focus in the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);

    m_titlePanel = new QWidget(this);
    m_titlePanel->setObjectName(QStringLiteral("Panel1"));
    m_titlePanel->setAutoFillBackground(true);
    QPalette titlePalette = m_titlePanel->palette();
    titlePalette.setColor(QPalette::Window, kActiveCaption);
    m_titlePanel->setPalette(titlePalette);
    m_title = new QLabel(m_titlePanel);
    m_title->setObjectName(QStringLiteral("Label1"));
    m_title->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    m_title->setTextFormat(Qt::PlainText);
    m_close = new QToolButton(m_titlePanel);
    m_close->setObjectName(QStringLiteral("SpeedButton1"));
    m_close->setText(QStringLiteral("X"));
    m_close->setAccessibleName(QStringLiteral("Close"));
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setAutoRaise(true);
    m_close->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    connect(m_close, &QToolButton::clicked, this, &TfrmTutorialBalloon::CloseBalloon);
    auto *titleRow = new QHBoxLayout(m_titlePanel);
    titleRow->setContentsMargins(4, 2, 2, 2);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_close);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("HTMLabel1"));
    m_text->setTextFormat(Qt::RichText);
    m_text->setWordWrap(true);
    m_text->setFixedWidth(280);
    m_text->setStyleSheet(QStringLiteral("color: black;"));
    m_dontShow = new QCheckBox(QStringLiteral("Don't show again"), this);
    m_dontShow->setObjectName(QStringLiteral("CheckBox1"));
    m_dontShow->setStyleSheet(QStringLiteral("color: black;"));
    m_next = new QPushButton(QStringLiteral("Next"), this);
    m_next->setObjectName(QStringLiteral("Button1"));
    m_next->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    m_next->setLayoutDirection(Qt::RightToLeft); // glyph right of the text
    connect(m_next, &QPushButton::clicked, this, &TfrmTutorialBalloon::NextClick);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_dontShow);
    bottom->addStretch(1);
    bottom->addWidget(m_next);
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(6);
    m_layout->addWidget(m_titlePanel);
    m_layout->addWidget(m_text);
    m_layout->addLayout(bottom);
    // The window follows the layout's size hint, so new text or margins change its size, and the
    // user cannot resize it.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    // A step left alone for 20 seconds closes the whole tutorial, not just that step.
    m_timer1.setInterval(20000);
    m_timer1.setSingleShot(true);
    connect(&m_timer1, &QTimer::timeout, this, &TfrmTutorialBalloon::CloseBalloon);
    m_placeTimer.setSingleShot(true);
    // Several starts before the event loop runs again collapse into one call, so a burst of move
    // events places the balloon once.
    m_placeTimer.setInterval(0);
    connect(&m_placeTimer, &QTimer::timeout, this, &TfrmTutorialBalloon::Place);
    m_blockTimer.setSingleShot(true);
    m_blockTimer.setInterval(0);
    connect(&m_blockTimer, &QTimer::timeout, this, &TfrmTutorialBalloon::CheckBlocked);
    // The box counts as soon as it is ticked: a program closed while the balloon shows
    // keeps the choice too.
    connect(m_dontShow, &QCheckBox::toggled, this, [this](bool dontShow) {
        // The setting means "show" and the box means "don't show", hence the negation. A value
        // that does not exist yet is not created.
        TRegistryCenter *store = Services().SettingsStore();
        if (!m_settingName.isEmpty() && store && store->ValueExists(m_settingName))
            store->Values()->SetValue(m_settingName, !dontShow);
    });

    m_translator = new TWindowTranslator(this, {{QStringLiteral("IDS_0"), QStringLiteral("Close")}});
    m_translator->CaptureDesign();
    m_translator->Apply();
    // Gives the layout its margins before the first step; it needs m_layout and must come after
    // the layout is made.
    SetPointer(TPointerCorner::BottomLeft);
}

TfrmTutorialBalloon::~TfrmTutorialBalloon()
{
    // A balloon that goes with its owner window still records its box.
    WriteSetting();
}

void TfrmTutorialBalloon::SetSteps(const std::vector<TTip> &steps, const QString &caption, const QString &settingName)
{
    // Each step keeps its control beside the tip; ShowStep and Place test it for null and
    // visibility every time, as it may go away between steps.
    m_steps.clear();
    for (const TTip &tip : steps)
        m_steps.push_back({tip, tip.Control});
    m_caption = caption;
    m_settingName = settingName;
    m_index = 0;
}

void TfrmTutorialBalloon::SetPointer(TPointerCorner pointer)
{
    m_pointer = pointer;
    const int i = kIndent;
    // Room for the pointer on its side of the balloon.
    m_layout->setContentsMargins(8 + (pointer == TPointerCorner::LeftTop ? i : 0),
                                 4 + (pointer == TPointerCorner::TopLeft ? i : 0),
                                 8 + (pointer == TPointerCorner::RightTop ? i : 0),
                                 8 + (pointer == TPointerCorner::BottomLeft ? i : 0));
}

void TfrmTutorialBalloon::ShowStep()
{
    if (m_index < 0 || m_index >= int(m_steps.size()))
        return;
    // A tutorial of one step reads "Close" from the start.
    if (m_index == int(m_steps.size()) - 1)
        m_next->setText(m_translator->Text(QStringLiteral("IDS_0")));
    const TStep &step = m_steps[size_t(m_index)];
    QWidget *control = step.Control.data();
    if (!control || !control->isVisible())
        return;
    // Hidden while text, margins and size change, so the user does not see the balloon jump.
    hide();
    m_titlePanel->setVisible(!m_caption.isEmpty());
    m_title->setText((step.Tip.Kind == 1 ? QStringLiteral("     ") : QStringLiteral("  ")) + m_caption);
    m_text->setText(step.Tip.Text);
    // Only the pointer corner of this result is used, so an empty size will do. The corner decides
    // the margins, the margins decide the size, and only then can Place compute the real position;
    // the order of the next three calls matters.
    const TBalloonPlacement placement =
        PlaceBalloon(step.Tip.Kind, QRect(control->mapToGlobal(QPoint(0, 0)), control->size()), QCursor::pos(),
                     QPoint(step.Tip.X, step.Tip.Y), QSize(), kIndent);
    SetPointer(placement.Pointer);
    adjustSize();
    Place();
    // A window that is still being laid out moves its controls after this: the balloon
    // goes with them. The mouse cursor, once taken, stays where it was.
    Watch(step.Tip.Kind == 5 ? nullptr : control);
    Reveal();
}

// A modal window blocks the balloon unless it is one of the balloon's parents. With a modal dialog
// as owner the balloon stays usable; a message box opened over that dialog blocks it.
bool TfrmTutorialBalloon::Blocked() const
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == this)
        return false;
    for (const QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (w == modal)
            return false;
    return true;
}

void TfrmTutorialBalloon::Reveal()
{
    if (Blocked()) {
        Wait();
        return;
    }
    show();
}

void TfrmTutorialBalloon::Wait()
{
    // A modal question over the balloon's window: the balloon could neither be clicked
    // nor be left over the question's buttons. It comes back when the question closes.
    m_waiting = true;
    // Otherwise the balloon could time out while the user cannot see it.
    m_timer1.stop();
    hide();
    QWidget *modal = QApplication::activeModalWidget();
    // The filter moves to the new modal window only when that changes, and the old one is released
    // first.
    if (modal && modal != m_blocker) {
        if (m_blocker)
            m_blocker->removeEventFilter(this);
        m_blocker = modal;
        modal->installEventFilter(this);
        // Covers a modal window that is deleted; with the timer as receiver, the connection ends
        // together with the balloon.
        connect(modal, &QObject::destroyed, &m_blockTimer, qOverload<>(&QTimer::start));
    }
}

// Runs from m_blockTimer once modal windows may have changed. Still blocked: wait on, now for the
// current modal window. Not blocked and not waiting: nothing to do. Otherwise the balloon returns
// with a fresh 20 seconds.
void TfrmTutorialBalloon::CheckBlocked()
{
    if (Blocked()) {
        // Also when waiting: another modal window may have taken over.
        if (m_waiting || isVisible())
            Wait();
        return;
    }
    if (!m_waiting)
        return;
    // Cleared before ShowStep, whose Reveal may set it again.
    m_waiting = false;
    if (m_blocker)
        m_blocker->removeEventFilter(this);
    m_blocker = nullptr;
    ShowStep(); // the controls may have moved meanwhile
    show();
    m_timer1.start();
}

bool TfrmTutorialBalloon::event(QEvent *event)
{
    // Qt sends these to a window when a modal window starts or stops blocking it; the check is
    // left to the timer.
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)
        m_blockTimer.start();
    return QWidget::event(event);
}

void TfrmTutorialBalloon::Place()
{
    if (m_index < 0 || m_index >= int(m_steps.size()))
        return;
    const TStep &step = m_steps[size_t(m_index)];
    QWidget *control = step.Control.data();
    if (!control || !control->isVisible())
        return;
    // Uses the balloon's real size, so it is right only after adjustSize, and again whenever a
    // watched widget has moved.
    move(PlaceBalloon(step.Tip.Kind, QRect(control->mapToGlobal(QPoint(0, 0)), control->size()), QCursor::pos(),
                      QPoint(step.Tip.X, step.Tip.Y), size(), kIndent)
             .TopLeft);
}

// Null only drops the old filters, which ends the following of a control.
void TfrmTutorialBalloon::Watch(QWidget *control)
{
    for (const QPointer<QWidget> &w : std::as_const(m_watched))
        if (w)
            w->removeEventFilter(this);
    m_watched.clear();
    // The parents are watched as well: when the window moves, the control gets no move event of
    // its own, though its place on the screen changes.
    for (QWidget *w = control; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched << w;
    }
}

bool TfrmTutorialBalloon::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees a close before the window has answered it, and the window may refuse; the
    // timer looks once that is settled.
    if (watched == m_blocker && (event->type() == QEvent::Hide || event->type() == QEvent::Close))
        m_blockTimer.start();
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible())
        m_placeTimer.start();
    // The base returns false, so watched widgets still get their events.
    return QWidget::eventFilter(watched, event);
}

void TfrmTutorialBalloon::NextClick()
{
    m_timer1.stop();
    ++m_index;
    if (m_index >= int(m_steps.size())) {
        // Closed for good: no timer starts again on a closed balloon.
        CloseBalloon();
        return;
    }
    ShowStep();
    // ShowStep may have ended in Wait; CheckBlocked then starts the timer when the balloon
    // returns.
    if (!m_waiting)
        m_timer1.start();
}

// Runs from CloseBalloon and again from the destructor; the flag lets only the first call write.
void TfrmTutorialBalloon::WriteSetting()
{
    if (m_settingWritten || m_settingName.isEmpty())
        return;
    m_settingWritten = true;
    TRegistryCenter *store = Services().SettingsStore();
    if (store && store->ValueExists(m_settingName))
        store->Values()->SetValue(m_settingName, !m_dontShow->isChecked());
}

void TfrmTutorialBalloon::CloseBalloon()
{
    m_timer1.stop();
    WriteSetting();
    hide();
    // Cleared at once, since the object lives on until the event loop deletes it and
    // CurrentTutorial should no longer return it.
    if (g_balloon == this)
        g_balloon = nullptr;
    // Deletion is deferred because this runs inside signals of the balloon's own buttons and
    // timer, which a direct delete would destroy in mid-call.
    deleteLater();
}

void TfrmTutorialBalloon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = BalloonPath(size(), m_pointer, kIndent);
    painter.fillPath(path, kInfoBk);
    painter.setPen(QPen(kBorder, 2));
    painter.drawPath(path);
}

void TfrmTutorialBalloon::resizeEvent(QResizeEvent *event)
{
    // Cuts the window to the outline, so that clicks beside the balloon's shape reach what lies
    // beneath.
    setMask(QRegion(BalloonPath(size(), m_pointer, kIndent).toFillPolygon().toPolygon()));
    QWidget::resizeEvent(event);
}

void ShowTutorial(const std::vector<TTip> &steps, const QString &caption, const QString &settingName)
{
    // Closing first also writes the old balloon's box, before the setting is read below.
    CloseTutorial();
    // The balloon belongs to the window its steps point into: a dialog that becomes modal
    // only after its showEvent (where its tutorial starts) still lets its balloon be clicked.
    QWidget *owner = nullptr;
    for (const TTip &tip : steps)
        if (tip.Control) {
            owner = tip.Control->window();
            break;
        }
    // Without a control in the steps the active modal window becomes the owner, so that Blocked
    // does not hide the balloon behind it; with none there is no owner.
    if (!owner)
        owner = QApplication::activeModalWidget();
    auto *balloon = new TfrmTutorialBalloon(owner);
    g_balloon = balloon;
    TRegistryCenter *store = Services().SettingsStore();
    // A missing store or value counts as "show". A stored false only ticks the box here; the
    // tutorial still runs.
    const bool shown = !store || !store->ValueExists(settingName) || store->Values()->GetValue(settingName).toBool();
    // Set before SetSteps: the setting name is still empty, so the box's toggled handler writes
    // nothing.
    balloon->DontShowAgain()->setChecked(!shown);
    balloon->SetSteps(steps, caption, settingName);
    balloon->ShowStep();
    // ShowStep returns early when the control is not visible yet, so the balloon is revealed here
    // in any case.
    balloon->Reveal();
    if (!balloon->Waiting())
        balloon->Timer1()->start();
}

void CloseTutorial()
{
    if (g_balloon)
        g_balloon->CloseBalloon();
}

TfrmTutorialBalloon *CurrentTutorial()
{
    return g_balloon.data();
}
