/*
 * Loads the tips, lets the user step through them in a dialog and hands back where to go on next
 * time. RunTipOfTheDay builds the window before loading, because the window's translator supplies
 * the file name, then runs it modally and reads the check box and index back. Within the window
 * the list and the index are the state: the buttons move the index and ShowTip displays it.
 */
#include "editor/about/TipOfTheDay.h"

#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"
#include "editor/startup/ProgramData.h"

#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

std::optional<QStringList> LoadTips(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A tips file is small; anything large is not one.
    if (file.size() > 1024 * 1024)
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    QStringList tips;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return of Windows line ends, so blank lines in such
        // files are skipped too.
        const QString tip = line.trimmed();
        if (!tip.isEmpty())
            tips << tip;
    }
    // A returned list therefore holds at least one tip, which the index arithmetic in
    // RunTipOfTheDay relies on.
    if (tips.isEmpty())
        return std::nullopt;
    return tips;
}

int TipIndexToShow(int storedIndex, int tipCount)
{
    // With 10 tips a stored 12 or -1 gives 0, as happens when the file has become shorter.
    return storedIndex >= 0 && storedIndex < tipCount ? storedIndex : 0;
}

TTipOfTheDay::TTipOfTheDay(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TipOfTheDay"));
    setWindowTitle(QStringLiteral("Tip of the day"));

    auto *label1 = new QLabel(QStringLiteral("Did you know..."), this);
    label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = label1->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    label1->setFont(bold);
    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setWordWrap(true);
    m_label2->setMinimumSize(380, 90);
    m_label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps characters such as "<" in a tip from being read as markup.
    m_label2->setTextFormat(Qt::PlainText);
    m_checkBox1 = new QCheckBox(QStringLiteral("Show tips on startup"), this);
    m_checkBox1->setObjectName(QStringLiteral("CheckBox1"));
    m_btnNext = new QPushButton(QStringLiteral("&Next tip"), this);
    m_btnNext->setObjectName(QStringLiteral("btnNext"));
    m_button1 = new QPushButton(QStringLiteral("&Previous tip"), this);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_btnClose = new QPushButton(QStringLiteral("&Close"), this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setDefault(true);
    connect(m_btnNext, &QPushButton::clicked, this, &TTipOfTheDay::btnNextClick);
    connect(m_button1, &QPushButton::clicked, this, &TTipOfTheDay::Button1Click);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label1);
    layout->addWidget(m_label2, 1);
    layout->addWidget(m_checkBox1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_button1);
    buttons->addWidget(m_btnNext);
    buttons->addStretch(1);
    buttons->addWidget(m_btnClose);
    layout->addLayout(buttons);

    // "IDS_0": the tips file of the language, inside the program's data folder.
    m_translator = new TWindowTranslator(this, {{QStringLiteral("IDS_0"), QStringLiteral("tips.txt")}});
    m_translator->CaptureDesign();
    m_translator->Apply();
}

QString TTipOfTheDay::TipsFileName() const
{
    return SeedFolder() + m_translator->Text(QStringLiteral("IDS_0"));
}

void TTipOfTheDay::SetTips(const QStringList &tips, int index)
{
    // The index is taken as given; RunTipOfTheDay passes it through TipIndexToShow first.
    m_tips = tips;
    m_index = index;
    ShowTip();
}

void TTipOfTheDay::ShowTip()
{
    // value() yields an empty string for an index outside the list, where operator[] would not
    // allow it.
    m_label2->setText(m_tips.value(m_index));
}

void TTipOfTheDay::btnNextClick()
{
    if (m_tips.isEmpty())
        return;
    // Wraps at the end: with 10 tips, index 9 goes to 0.
    m_index = m_index + 1 < m_tips.size() ? m_index + 1 : 0;
    ShowTip();
}

void TTipOfTheDay::Button1Click()
{
    if (m_tips.isEmpty())
        return;
    // Wraps at the start: index 0 goes to 9 of 10. With an empty list this would give -1, hence
    // the check above.
    m_index = m_index > 0 ? m_index - 1 : int(m_tips.size()) - 1;
    ShowTip();
}

bool RunTipOfTheDay(bool &showAtStart, int &nextIndex)
{
    TTipOfTheDay window;
    window.CheckBox1()->setChecked(showAtStart);
    const std::optional<QStringList> tips = LoadTips(window.TipsFileName());
    // The window has not been shown yet, so leaving here destroys it unseen and keeps both
    // arguments untouched.
    if (!tips)
        return false;
    window.SetTips(*tips, TipIndexToShow(nextIndex, int(tips->size())));
    Dialogs().RunModal(window);
    showAtStart = window.CheckBox1()->isChecked();
    // The stored value is the tip after the displayed one: closing at index 3 of 10 stores 4,
    // closing at 9 stores 0.
    nextIndex = window.Index() + 1 < tips->size() ? window.Index() + 1 : 0;
    return true;
}
