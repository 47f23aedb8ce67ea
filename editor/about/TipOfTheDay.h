// The tip of the day: one tip of the installed tips file (one tip per line) with
// "Next tip", "Previous tip" and "Show tips on startup".
#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class TWindowTranslator;

// The tips of a file, one per non-empty line; nothing when the file cannot be read or
// holds no tip.
std::optional<QStringList> LoadTips(const QString &fileName);
// The index to show for a stored next index: an index outside the list starts again at
// the first tip.
int TipIndexToShow(int storedIndex, int tipCount);

class TTipOfTheDay : public QDialog
{
    Q_OBJECT
public:
    explicit TTipOfTheDay(QWidget *parent = nullptr);

    // The tips file of the active language.
    QString TipsFileName() const;
    void SetTips(const QStringList &tips, int index);
    int Index() const { return m_index; }

    QLabel *Label2() const { return m_label2; }
    QCheckBox *CheckBox1() const { return m_checkBox1; }
    QPushButton *btnNext() const { return m_btnNext; }
    QPushButton *Button1() const { return m_button1; }
    QPushButton *btnClose() const { return m_btnClose; }

    void btnNextClick();
    void Button1Click();

private:
    void ShowTip();

    QStringList m_tips;
    int m_index = 0;
    QLabel *m_label2;
    QCheckBox *m_checkBox1;
    QPushButton *m_btnNext;
    QPushButton *m_button1;
    QPushButton *m_btnClose;
    TWindowTranslator *m_translator;
};

// Runs the tip window: false (values unchanged, no window) when there is no tip to show.
// Out: the check box's state, and the index after the one last shown (0 past the end).
bool RunTipOfTheDay(bool &showAtStart, int &nextIndex);
