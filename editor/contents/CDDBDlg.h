// The CDDB look-up window: reads the table of contents of the audio CD in the drive of
// the setting "CDDrive", asks the server which album it is (the user chooses among
// several) and reads the album's titles. The requests run asynchronously while the
// window shows each step and every server reply; Cancel ends a running request.
#pragma once

#include "platform/cddb/CDDB.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <functional>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPlainTextEdit;
class QPushButton;
class TWindowTranslator;

class TfrmCDDBDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCDDBDlg(QWidget *parent = nullptr);
    ~TfrmCDDBDlg() override;

    // Replies larger than this end the look-up with an error (an entry is a few KB).
    static constexpr qint64 kMaxReply = 1024 * 1024;

    bool Cancelled = false;
    QString Artist;
    QString Album;
    QString Server;      // host, optionally with ":port"
    QString ProxyServer; // empty: no proxy
    quint16 ProxyPort = 0;
    QString DrivePath;   // device node or disc image whose table is read
    QStringList Tracks;

    QLabel *Label1;
    QPlainTextEdit *Memo1;
    QPushButton *Button3;

    // The look-up has ended (successfully, failed or cancelled).
    bool Finished() const { return m_finished; }
    bool Succeeded() const { return m_succeeded; }
    QString Text(int id) const;

    // Starts the look-up; it runs once, when the window is first shown.
    void Lookup();
    void Button3Click();
    void reject() override;

Q_SIGNALS:
    void LookupFinished(bool succeeded);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Sends a GET; then is called with the decoded reply unless the request failed
    // (the failure is reported) or was cancelled.
    void Get(const QString &url, std::function<void(const QString &)> then);
    void QueryReplied(const QString &reply);
    void Read(const TCDDBMatch &match);
    void ReadReplied(const QString &reply);
    void Log(const QString &reply);
    void Fail(const QString &message);
    void Succeed();
    void Finish();

    QNetworkAccessManager *sock;
    QPointer<QNetworkReply> m_reply;
    TWindowTranslator *m_translator;
    int m_trackCount = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_succeeded = false;
};

// Runs the look-up window. On OK result holds "artist / album", then the track titles.
// A proxy port outside 1..65535 is refused with a message before any request.
bool CDDBLookup(QWidget *parent, QStringList &result, const QString &server, bool useProxy,
                const QString &proxyHost, int proxyPort);
