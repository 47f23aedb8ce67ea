// The error report window: tells the user that the program met a problem, shows the
// message and, on request, the whole report, and lets the user send it (with an e-mail
// address or anonymously, optionally with a screenshot) or not.
#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtWidgets/QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QNetworkReply;
class QPlainTextEdit;
class QPushButton;
class TWindowTranslator;

// One error on its way to the user and perhaps to the maker.
struct TErrorReport
{
    bool IsException = true; // false for an error object that is no exception
    QString Message;
    QString ReportText;
    bool AttachScreenshot = false;
    QString AddedText; // the user's notes
};

// A report of an error caught here: program, version, system, time, message and the
// call stack of the place that reports it.
TErrorReport MakeErrorReport(const QString &message, bool isException = true);

// An address the report may be sent with: an "@" at the second character or later, a
// "." from the "@" on, and no "." at the end.
bool IsValidEmail(const QString &text);

// The e-mail address and notes last entered in the window (until the program ends).
QString LastErrorEmail();
QString LastErrorNotes();

class TfrmErrorWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmErrorWindow(QWidget *parent = nullptr);

    void SetRecord(const TErrorReport &record);
    // The record with the user's choices (after "Send Error Report").
    TErrorReport Record() const { return m_record; }
    // Takes the user's choices into the record and the remembered values.
    void AcceptSend();

    QLabel *Label2() const { return m_label2; }
    QPlainTextEdit *Memo1() const { return m_memo1; }
    QPlainTextEdit *Memo2() const { return m_memo2; }
    QLineEdit *Edit1() const { return m_edit1; }
    QCheckBox *CheckBox1() const { return m_checkBox1; }
    QCheckBox *CheckBox2() const { return m_checkBox2; }
    QPushButton *SendButton() const { return m_send; }
    QPushButton *DontSendButton() const { return m_dontSend; }
    QPushButton *DetailsButton() const { return m_details; }
    QWidget *Panel1() const { return m_panel1; }
    QLabel *CopyLink() const { return m_copy; }

    void DetailsClick();
    void CopyToClipboard();

protected:
    bool event(QEvent *event) override;

private:
    void UpdateSendState();

    TErrorReport m_record;
    QLabel *m_label2;
    QPlainTextEdit *m_memo1;
    QLineEdit *m_edit1;
    QCheckBox *m_checkBox1;
    QCheckBox *m_checkBox2;
    QLabel *m_copy;
    QPushButton *m_dontSend;
    QPushButton *m_send;
    QPushButton *m_details;
    QWidget *m_panel1;
    QPlainTextEdit *m_memo2;
    QWidget *m_shape;
    int m_panelHeight = 0;
    TWindowTranslator *m_translator;
};

// Shows the window for the record; true when the user chose "Send Error Report" (the
// record then holds the choices).
bool ExecuteErrorWindow(TErrorReport &record);

// Posts a report as form fields to an address (the maker's by default); the reply is
// owned by the program's network access and deletes itself when finished. A report that
// cannot be sent is said in a message naming the cause.
QNetworkReply *SendErrorReport(const TErrorReport &record, const QUrl &address = QUrl());

// The whole path of an unhandled error: the window, then sending when asked.
void ShowErrorReport(const QString &message, bool isException = true);
