/*
 * Lets the user pick one album when a server's reply lists several. The reply's match lines go
 * unchanged into a drop-down list in a modal window, and the chosen line comes back as text, ready
 * for the same parser that reads a single match. An empty string stands both for cancelling and
 * for a reply without matches.
 */
#include "editor/contents/ChooseAlbum.h"

#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"
#include "platform/cddb/CDDB.h"
#include "editor/widgets/ScreenFit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmChooseAlbum::TfrmChooseAlbum(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChooseAlbum"));
    setWindowTitle(QStringLiteral("Choose Album"));
    Label1 = new QLabel(QStringLiteral("Please, choose desired album from list"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(380);
    // Keeps a long match line from widening the box; its width follows the minimum set above and
    // the layout instead.
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Button3 = new QPushButton(QStringLiteral("&Ok"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setDefault(true);
    Button4 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    connect(Button3, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ComboBox1);
    layout->addLayout(buttons);
    // Ties the window to its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *translator = new TWindowTranslator(this);
    translator->CaptureDesign();
    translator->Apply();
    KeepOnScreenWhenShown(this);
}

QString SelectAlbum(QWidget *parent, const QString &reply)
{
    const QStringList matches = MatchLines(reply);
    // With nothing to choose from, no window is opened.
    if (matches.isEmpty())
        return QString();
    TfrmChooseAlbum dialog(parent);
    dialog.ComboBox1->addItems(matches);
    dialog.ComboBox1->setCurrentIndex(0);
    // Over the window that asks, not where the window system would put a new window.
    dialog.adjustSize();
    // Needs the final size, which adjustSize has just set; centring before it would work from the
    // wrong width and height.
    CentreOver(&dialog, parent);
    if (Dialogs().RunModal(dialog) != QDialog::Accepted)
        return QString();
    return dialog.ComboBox1->currentText();
}
