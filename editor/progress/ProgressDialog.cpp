#include "editor/progress/ProgressDialog.h"

#include "editor/language/WindowTranslator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QWindow>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {
QPointer<QWidget> g_owner;
QPointer<TF_Progress_Dialog> g_progress;
} // namespace

TF_Progress_Dialog::TF_Progress_Dialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("F_Progress_Dialog"));
    setWindowTitle(QStringLiteral("Please wait ..."));
    // Modal to the main window while the work processes events, so that nothing can
    // close the document being printed or start a second operation meanwhile.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

    m_label = new QLabel(QStringLiteral("Message"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setFixedWidth(300);
    m_bar->setTextVisible(false);
    m_button = new QPushButton(QStringLiteral("Cancel"), this);
    m_button->setObjectName(QStringLiteral("Button1"));
    connect(m_button, &QPushButton::clicked, this, &TF_Progress_Dialog::Button1Click);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *translator = new TWindowTranslator(this);
    translator->CaptureDesign();
    translator->Apply();
    m_button->setFocus();
}

void TF_Progress_Dialog::Button1Click()
{
    // The window stays open until its caller closes it; the bar stops moving.
    m_cancelled = true;
}

bool TF_Progress_Dialog::event(QEvent *event)
{
    // Losing activation to another window of the program gives the keyboard focus back
    // to Cancel, so Enter or Space cancel when the window is active again. A message box
    // that the operation shows meanwhile keeps its own focus.
    if (event->type() == QEvent::WindowDeactivate && isVisible()) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == this)
            m_button->setFocus(Qt::OtherFocusReason);
    }
    return QDialog::event(event);
}

void TF_Progress_Dialog::closeEvent(QCloseEvent *event)
{
    // No close box: only the caller closes the window.
    if (g_progress == this)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TF_Progress_Dialog::keyPressEvent(QKeyEvent *event)
{
    // Escape would reject the dialog and hide it under the running operation.
    if (event->key() == Qt::Key_Escape) {
        Button1Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SetProgressOwner(QWidget *owner)
{
    g_owner = owner;
}

void ShowProgress(const QString &message, int maximum)
{
    CloseProgress();
    auto *dialog = new TF_Progress_Dialog(g_owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->Label1()->setText(message);
    dialog->ProgressBar1()->setRange(0, std::max(0, maximum));
    dialog->ProgressBar1()->setValue(0);
    dialog->adjustSize();
    if (g_owner)
        dialog->move(g_owner->geometry().center() - dialog->rect().center());
    g_progress = dialog;
    dialog->show();
    QCoreApplication::processEvents();
    // A window system shows a new window a moment later: the window is drawn once it is
    // on screen, before the work that follows keeps the program busy (at most a second).
    QElapsedTimer waited;
    waited.start();
    while (g_progress == dialog && dialog->windowHandle() && !dialog->windowHandle()->isExposed() &&
           waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
    if (g_progress == dialog && dialog->isVisible())
        dialog->repaint();
}

void StepProgress(int step)
{
    if (!g_progress || g_progress->Cancelled())
        return;
    QProgressBar *bar = g_progress->ProgressBar1();
    bar->setValue(std::min(bar->maximum(), bar->value() + step));
}

bool ProgressCancelled()
{
    return !g_progress || g_progress->Cancelled();
}

void CloseProgress()
{
    TF_Progress_Dialog *dialog = g_progress;
    if (!dialog)
        return;
    g_progress = nullptr;
    dialog->hide();
    delete dialog;
}

TF_Progress_Dialog *ProgressWindow()
{
    return g_progress;
}
