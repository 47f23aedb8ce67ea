// Tutorial balloons: a short run of hints in a balloon-shaped window that points at one
// control after another. One balloon at a time; its "Don't show again" box writes the
// tutorial's setting when the balloon closes.
#pragma once

#include "editor/dialogs/DialogRoutines.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TWindowTranslator;

// Which corner of the balloon carries its pointer.
enum class TPointerCorner { RightTop, LeftTop, BottomLeft, TopLeft };

struct TBalloonPlacement
{
    QPoint TopLeft;
    TPointerCorner Pointer;
};

// Where a balloon of windowSize goes for a step of this kind: control is the control's
// rectangle on the screen, cursor the mouse position (kind 5), offset the step's X and Y.
TBalloonPlacement PlaceBalloon(int kind, const QRect &control, const QPoint &cursor, const QPoint &offset,
                               const QSize &windowSize, int indent);

// The outline of a balloon of this size with its pointer at the corner given.
QPainterPath BalloonPath(const QSize &size, TPointerCorner pointer, int indent);

class TfrmTutorialBalloon : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kIndent = 15;

    explicit TfrmTutorialBalloon(QWidget *parent = nullptr);
    ~TfrmTutorialBalloon() override;

    void SetSteps(const std::vector<TTip> &steps, const QString &caption, const QString &settingName);
    void ShowStep();
    int StepIndex() const { return m_index; }

    QCheckBox *DontShowAgain() const { return m_dontShow; }
    QPushButton *NextButton() const { return m_next; }
    QToolButton *CloseButton() const { return m_close; }
    QLabel *TitleLabel() const { return m_title; }
    QLabel *HTMLabel1() const { return m_text; }
    QTimer *Timer1() { return &m_timer1; }
    TPointerCorner Pointer() const { return m_pointer; }

    void NextClick();
    // Writes the setting and frees the window.
    void CloseBalloon();

    // Shows the window unless a modal window it does not belong to is open; then it
    // waits, hidden and with its timer stopped, until that window closes.
    void Reveal();
    // Whether the balloon is waiting for a modal window to close.
    bool Waiting() const { return m_waiting; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void SetPointer(TPointerCorner pointer);
    void WriteSetting();
    // A modal window is open that is not the balloon's window or one of its owners.
    bool Blocked() const;
    void Wait();
    void CheckBlocked();
    // Moves the window to the current step's control (which may have moved since).
    void Place();
    // Follows the control and the windows around it while the step shows.
    void Watch(QWidget *control);

    struct TStep
    {
        TTip Tip;
        QPointer<QWidget> Control;
    };
    std::vector<TStep> m_steps;
    QString m_caption;
    QString m_settingName;
    int m_index = 0;
    bool m_settingWritten = false;
    bool m_waiting = false;
    QPointer<QWidget> m_blocker; // the modal window the balloon waits for
    TPointerCorner m_pointer = TPointerCorner::BottomLeft;
    QWidget *m_titlePanel;
    QLabel *m_title;
    QToolButton *m_close;
    QLabel *m_text;
    QCheckBox *m_dontShow;
    QPushButton *m_next;
    QVBoxLayout *m_layout;
    QTimer m_timer1;
    QTimer m_placeTimer; // places once after a burst of moves
    QTimer m_blockTimer; // looks again once a modal window opened or closed
    QList<QPointer<QWidget>> m_watched;
    TWindowTranslator *m_translator;
};

// Closes an open balloon and shows the first step of a new one (not modal). The balloon
// belongs to the window of the steps' controls, so that it takes clicks while that window
// is modal; while another modal window is open it waits.
void ShowTutorial(const std::vector<TTip> &steps, const QString &caption, const QString &settingName);
// Closes the open balloon, if any.
void CloseTutorial();
// The open balloon, or null.
TfrmTutorialBalloon *CurrentTutorial();
