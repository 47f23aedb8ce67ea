/*
 * Looks up the titles of an audio CD on a CDDB server in a chain of asynchronous steps. The first
 * showing of the window queues the look-up, which reads the disc's table of contents and sends a
 * query; the reply yields one match, directly or through the album chooser, and a second request
 * reads that entry. Each step starts the next from the callback given to the shared request
 * method. Success, failure and cancelling all pass through one finishing step, and the finished
 * flag keeps a late reply from continuing the chain.
 */
#include "editor/contents/CDDBDlg.h"

#include "editor/contents/ChooseAlbum.h"
#include "editor/document/DocTexts.h"
#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/services/ModelServices.h"
#include "editor/services/TransferErrors.h"
#include "editor/widgets/ScreenFit.h"

#include <QtCore/QHash>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <memory>

namespace {
// The keys are "IDS_" plus the number that Text() is called with, so a number changed here must
// change at its callers too.
QHash<QString, QString> Messages()
{
    return {
        {QStringLiteral("IDS_0"), QStringLiteral("Close")},
        {QStringLiteral("IDS_1"), QStringLiteral("Error occured while attempting to connect server!")},
        {QStringLiteral("IDS_5"), QStringLiteral("Finding album...")},
        {QStringLiteral("IDS_6"), QStringLiteral("More then one album found!")},
        {QStringLiteral("IDS_7"), QStringLiteral("Error while trying to find album!")},
        {QStringLiteral("IDS_8"), QStringLiteral("Reading data...")},
        {QStringLiteral("IDS_9"), QStringLiteral("Canceled.")},
        {QStringLiteral("IDS_10"), QStringLiteral("Done.")},
        {QStringLiteral("IDS_11"), QStringLiteral("The reply of %1 is larger than %2 bytes.")},
        {QStringLiteral("IDS_12"), QStringLiteral("The proxy port %1 is outside 1..65535.")},
    };
}
} // namespace

TfrmCDDBDlg::TfrmCDDBDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCDDBDlg"));
    setWindowTitle(QStringLiteral("Read CD database data"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QPalette grey = Memo1->palette();
    grey.setColor(QPalette::Base, palette().color(QPalette::Window));
    Memo1->setPalette(grey);
    Memo1->setMinimumSize(420, 180);
    Button3 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    connect(Button3, &QPushButton::clicked, this, &TfrmCDDBDlg::Button3Click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);

    sock = new QNetworkAccessManager(this);
    sock->setObjectName(QStringLiteral("sock"));

    // The texts are captured once the widgets exist and have their names. Label1 is still empty
    // then; the steps of the look-up set its text later.
    m_translator = new TWindowTranslator(this, Messages());
    m_translator->CaptureDesign();
    m_translator->Apply();
    Label1->setWordWrap(true);
    KeepOnScreenWhenShown(this);
}

TfrmCDDBDlg::~TfrmCDDBDlg() = default;

QString TfrmCDDBDlg::Text(int id) const
{
    return m_translator->Text(QStringLiteral("IDS_%1").arg(id));
}

void TfrmCDDBDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once per window: showing it again (or activating it) never repeats the requests.
    if (!m_started) {
        m_started = true;
        // A zero timer runs the look-up from the event loop, after the show event has returned, so
        // reading the disc does not hold up the showing itself.
        QTimer::singleShot(0, this, &TfrmCDDBDlg::Lookup);
    }
}

void TfrmCDDBDlg::Lookup()
{
    m_started = true;
    // Guards against a direct call while a request runs or after the look-up has ended, since
    // Lookup() is public and the show event checks m_started on its own.
    if (m_finished || m_reply)
        return;
    QString why;
    const TTOC toc = ReadTOC(DrivePath, &why);
    // Kept for ReadReplied, which passes it to the parser along with the reply that holds the
    // titles.
    m_trackCount = int(toc.Entries.size());
    if (toc.Entries.empty()) {
        // Without tracks there is nothing to ask the server about.
        Memo1->appendPlainText(why);
        Fail(DocText(10).replace(QLatin1String("%s"), DrivePath));
        return;
    }
    // Without a proxy the manager is told so explicitly; left alone, it would follow the
    // application's default proxy.
    if (!ProxyServer.isEmpty())
        sock->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, ProxyServer, ProxyPort));
    else
        sock->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    Label1->setText(Text(5));
    Get(QueryURL(Server, toc), [this](const QString &reply) { QueryReplied(reply); });
}

// Sends one request and routes its end: cancelled stays silent, too large or failed goes to
// Fail(), and the rest is decoded and handed to the next step. m_reply holds the running request
// so that reject() can abort it.
void TfrmCDDBDlg::Get(const QString &url, std::function<void(const QString &)> then)
{
    QNetworkRequest request{QUrl(url, QUrl::StrictMode)};
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/html"));
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    QNetworkReply *reply = sock->get(request);
    m_reply = reply;
    // Shared by both handlers below. abort() makes the reply finish with an ordinary error, and
    // this flag is what lets the finished handler report the size instead.
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, this, [reply, tooLarge](qint64 received, qint64) {
        // A reply of exactly 1048576 bytes still passes; one byte more ends it. The check runs
        // while data arrives, so an endless reply is not collected to its end.
        if (received > kMaxReply) {
            *tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, tooLarge, url, then = std::move(then)] {
        // Deleted later, because the reply is still emitting the signal that runs this handler.
        reply->deleteLater();
        if (m_reply == reply)
            m_reply = nullptr;
        if (Cancelled || m_finished)
            return; // Cancel ended the request: no message
        if (*tooLarge) {
            Fail(Text(1) + QLatin1Char('\n') +
                 Text(11).arg(url, QString::number(kMaxReply)));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            // The cause in the user's language, on a line of its own.
            QString cause = TransferFailureCause(reply);
            if (!cause.isEmpty())
                cause[0] = cause[0].toUpper();
            Fail(Text(1) + QLatin1Char('\n') + cause);
            return;
        }
        then(DecodeReply(reply->readAll()));
    });
}

void TfrmCDDBDlg::Log(const QString &reply)
{
    QString text = reply;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // appendPlainText starts a paragraph of its own, so trailing newlines would show as blank
    // lines between replies.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    Memo1->appendPlainText(text);
}

void TfrmCDDBDlg::QueryReplied(const QString &reply)
{
    Log(reply);
    TCDDBMatch match;
    // 200 carries a single match on the status line itself; 210 and 211 carry a list from which
    // the user picks. Other codes, and a reply without a readable code, end the look-up.
    switch (ReplyCode(reply)) {
    case 200: {
        const QString line = ReplyLines(reply).value(0);
        // Skips the code and the space after it: "200 rock 1a2b3c4d Name / Title" is parsed from
        // "rock" on, the same form as a line of the list.
        if (!ParseMatchLine(line.mid(4), match)) {
            Fail(Text(7));
            return;
        }
        break;
    }
    case 210:
    case 211: {
        const QString chosen = SelectAlbum(this, reply);
        // The chooser runs its own event loop, in which this window can be cancelled; the look-up
        // must then not go on with a new request.
        if (Cancelled || m_finished)
            return;
        if (chosen.isEmpty()) {
            Fail(Text(6));
            return;
        }
        if (!ParseMatchLine(chosen, match)) {
            Fail(Text(7));
            return;
        }
        break;
    }
    default:
        Fail(Text(7));
        return;
    }
    Read(match);
}

void TfrmCDDBDlg::Read(const TCDDBMatch &match)
{
    Label1->setText(Text(8));
    Get(ReadURL(Server, match.Category, match.Id), [this](const QString &reply) { ReadReplied(reply); });
}

void TfrmCDDBDlg::ReadReplied(const QString &reply)
{
    Log(reply);
    // The parser writes straight into the public result members, which CDDBLookup reads after the
    // window has closed.
    if (!ParseReadReply(reply, Artist, Album, Tracks, m_trackCount)) {
        Fail(Text(7));
        return;
    }
    Succeed();
}

// Marks the end before the listeners hear of it and turns Cancel into Close. From here on reject()
// just closes the window.
void TfrmCDDBDlg::Finish()
{
    m_finished = true;
    Button3->setText(Text(0));
}

void TfrmCDDBDlg::Fail(const QString &message)
{
    // The state is final and the signal sent before the message appears, so a listener does not
    // have to wait for the user to dismiss it.
    Label1->setText(Text(9));
    Finish();
    Q_EMIT LookupFinished(false);
    // The window stays open with "Close", so the replies can be read.
    Dialogs().ShowError(this, message);
}

void TfrmCDDBDlg::Succeed()
{
    m_succeeded = true;
    Label1->setText(Text(10));
    Finish();
    Q_EMIT LookupFinished(true);
    QApplication::beep();
    // Ends the modal run as accepted, so a successful look-up closes by itself while a failed one
    // waits for the user.
    accept();
}

void TfrmCDDBDlg::Button3Click()
{
    reject();
}

// Overridden so that Cancel, Esc and closing the window all end a running look-up the same way.
// After the look-up has ended it only closes.
void TfrmCDDBDlg::reject()
{
    if (!m_finished) {
        // Set before abort(), which can run the finished handler at once; that handler relies on
        // it to stay silent.
        Cancelled = true;
        if (m_reply)
            m_reply->abort();
        Label1->setText(Text(9));
        Finish();
        Q_EMIT LookupFinished(false);
    }
    QDialog::reject();
}

bool CDDBLookup(QWidget *parent, QStringList &result, const QString &server, bool useProxy,
                const QString &proxyHost, int proxyPort)
{
    // Built before the port check because its translated texts are needed for the refusal as well.
    TfrmCDDBDlg dialog(parent);
    // For example, 65616 would turn into port 80. With an empty host no proxy is used, so the port
    // does not matter and is let through.
    if (useProxy && !proxyHost.isEmpty() && (proxyPort < 1 || proxyPort > 65535)) {
        // A port out of range would otherwise be cut to 16 bits and reach another port.
        Dialogs().ShowError(parent, dialog.Text(1) + QLatin1Char('\n') +
                                        dialog.Text(12).arg(proxyPort));
        return false;
    }
    dialog.Server = server;
    // The drive comes from the setting and not from a parameter, so a caller has to store its
    // choice there first.
    dialog.DrivePath = GetSetting(QStringLiteral("CDDrive")).toString();
    if (useProxy) {
        dialog.ProxyServer = proxyHost;
        dialog.ProxyPort = quint16(proxyPort);
    }
    if (Dialogs().RunModal(dialog) != QDialog::Accepted || !dialog.Succeeded())
        return false;
    // The heading is always the first entry, and the titles follow in track order as parsed;
    // result is left untouched on failure.
    result << dialog.Artist + QStringLiteral(" / ") + dialog.Album;
    result << dialog.Tracks;
    return true;
}
