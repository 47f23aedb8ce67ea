// The about box: the product's picture and name, its version, the pre-release mark and
// the copyright line that links to the product's web site.
#pragma once

#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;
class TWindowTranslator;
struct TEXEVersionData;

class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    // Fills the labels from version data (the program's own by default).
    void FormShow(const TEXEVersionData &version);

    QLabel *Label2() const { return m_label2; }
    QLabel *Label3() const { return m_label3; }
    QLabel *Label4() const { return m_label4; }
    QPushButton *Button1() const { return m_button1; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void FormActivate();
    void Label3Click();

    QLabel *m_picture;
    QLabel *m_label1;
    QLabel *m_label2;
    QLabel *m_label3;
    QLabel *m_label4;
    QPushButton *m_button1;
    TWindowTranslator *m_translator;
};

// Shows the about box modally.
void ShowAbout();
