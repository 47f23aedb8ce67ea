// The one progress window of long operations (printing, export): a message, a bar
// and a Cancel button, reached through four plain routines.
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TF_Progress_Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Progress_Dialog(QWidget *parent = nullptr);

    bool Cancelled() const { return m_cancelled; }
    QLabel *Label1() const { return m_label; }
    QProgressBar *ProgressBar1() const { return m_bar; }
    QPushButton *Button1() const { return m_button; }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Button1Click();

    QLabel *m_label;
    QProgressBar *m_bar;
    QPushButton *m_button;
    bool m_cancelled = false;
};

// The window the progress window is modal to (the main window); it is centred on it.
void SetProgressOwner(QWidget *owner);

// Replaces an open progress window by a new one showing message, with the bar at 0 of
// maximum, and draws it at once.
void ShowProgress(const QString &message, int maximum);
// Advances the bar by step unless the window is missing or cancelled.
void StepProgress(int step = 1);
// Whether the user cancelled; true as well when no window is open.
bool ProgressCancelled();
// Closes the window, if any.
void CloseProgress();
// The open window, or nullptr.
TF_Progress_Dialog *ProgressWindow();
