/*
 * Asks the update page for the newest version and, if the user agrees, downloads the package into
 * the user's data folder. The state moves from Waiting through Checking to Latest, Failed or
 * Asking, and from Asking to Downloading and Downloaded. Network replies drive these steps, and
 * the window runs its own message boxes in between. One reply pointer serves both the page request
 * and the download, so it is cleared as soon as a reply has finished. Closing by any route goes
 * through Abort, which drops the running request and an incomplete file.
 */
#include "editor/about/CheckUpdates.h"

#include "editor/about/EXEVersionData.h"
#include "editor/about/WebAddresses.h"
#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"
#include "model/globals/DataFolders.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "platform/DelphiMath.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUrlQuery>
#include <QtGui/QFontMetrics>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {
// The largest update page read.
constexpr qint64 kMaxPageSize = 1024 * 1024;

// Local date and time as stored: days since 1899-12-30, the time of day as the fraction.
double StoredNow()
{
    // Noon on 1900-01-01 gives 2.5: two whole days since the start date, and half a day as
    // 43,200,000 of 86,400,000 milliseconds.
    const QDateTime now = Services().Now();
    return double(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

// Writes a setting only when the store already has a value of that name; without a store, or for
// an unknown name, nothing happens.
void SetIfKnown(const char *name, const QVariant &value)
{
    TRegistryCenter *store = Services().SettingsStore();
    if (store && store->ValueExists(QLatin1String(name)))
        store->Values()->SetValue(QLatin1String(name), value);
}
} // namespace

// ------------------------------------------------------------------ information window

TfrmUpdateInfo::TfrmUpdateInfo(const TUpdateInfo &info, bool checkInFuture, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUpdateInfo"));
    setWindowTitle(QStringLiteral("New version"));
    // The designed caption is "Version "; the number follows it in every language.
    auto *heading = new QLabel(QStringLiteral("Version "), this);
    heading->setObjectName(QStringLiteral("Label1"));
    // The version number comes from the downloaded page. As plain text, any markup in it is shown
    // as characters and not interpreted.
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *text = new QPlainTextEdit(info.Text, this);
    text->setObjectName(QStringLiteral("Memo1"));
    text->setReadOnly(true);
    m_check = new QCheckBox(QStringLiteral("C&heck for updates in the future"), this);
    m_check->setObjectName(QStringLiteral("CheckBox1"));
    m_check->setChecked(checkInFuture);
    auto *download = new QPushButton(QStringLiteral("&Download"), this);
    download->setObjectName(QStringLiteral("Button1"));
    download->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    connect(download, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_check);
    buttons->addStretch(1);
    buttons->addWidget(download);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(text, 1);
    layout->addLayout(buttons);
    resize(460, 300);
    auto *translator = new TWindowTranslator(this);
    translator->CaptureDesign();
    // The number is not part of the translated caption, so it is added again each time the
    // translator applies a language. The connection is made before Apply below, so that the first
    // run fills the heading too. The version is copied into the handler, which can outlive the
    // info passed in.
    connect(translator, &TWindowTranslator::Applied, heading, [heading, translator, version = info.Version] {
        heading->setText(translator->Property(QStringLiteral("Label1.Caption")) + version);
    });
    translator->Apply();
}

// ------------------------------------------------------------------------ the window

TfrmCheckUpdates::TfrmCheckUpdates(bool silent, QWidget *parent)
    : QDialog(parent), UpdatePage(QUrl(QLatin1String(kUpdatePage))), m_silent(silent)
{
    setObjectName(QStringLiteral("frmCheckUpdates"));
    setWindowTitle(QStringLiteral("Check for updates"));
    m_network = new QNetworkAccessManager(this);

    auto *heading = new QLabel(QStringLiteral("Check for updates"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    heading->setFont(big);
    m_label2 = new QLabel(QStringLiteral("Checking..."), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setWordWrap(true);
    m_label4 = new QLabel(this);
    m_label4->setObjectName(QStringLiteral("Label4"));
    m_label4->setTextFormat(Qt::PlainText);
    // SetShortened cuts the text to the label's current width, so the width is fixed here, before
    // the layout has run.
    m_label4->setFixedWidth(380);
    m_label5 = new QLabel(QStringLiteral("Current version:"), this);
    m_label5->setObjectName(QStringLiteral("Label5"));
    m_label6 = new QLabel(QStringLiteral("New version:"), this);
    m_label6->setObjectName(QStringLiteral("Label6"));
    m_label6->hide();
    m_animation = new QProgressBar(this);
    m_animation->setObjectName(QStringLiteral("Animate1"));
    // An empty range makes the bar show endless activity, as the length of the check is unknown.
    // The second bar, with a range of 0 to 100, stays hidden until a download starts.
    m_animation->setRange(0, 0);
    m_animation->setTextVisible(false);
    m_animation->setFixedHeight(8);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->hide();
    m_label3 = new QLabel(QStringLiteral("0 / 0 KB"), this);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->hide();
    m_closeBtn = new QPushButton(QStringLiteral("&Cancel"), this);
    m_closeBtn->setObjectName(QStringLiteral("CloseBtn"));
    connect(m_closeBtn, &QPushButton::clicked, this, &TfrmCheckUpdates::CloseBtnClick);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->addWidget(heading);
    layout->addWidget(m_label2);
    layout->addWidget(m_label4);
    layout->addWidget(m_animation);
    layout->addWidget(m_label5);
    layout->addWidget(m_label6);
    layout->addWidget(m_bar);
    layout->addWidget(m_label3);
    layout->addWidget(m_closeBtn, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setSingleShot(true);
    // The check begins half a second after showEvent starts this timer, not in the constructor.
    m_timer1.setInterval(500);
    connect(&m_timer1, &QTimer::timeout, this, &TfrmCheckUpdates::StartCheck);

    m_translator = new TWindowTranslator(
        this, {
                  {QStringLiteral("IDS_1"), QStringLiteral("Downloading...")},
                  {QStringLiteral("IDS_2"), QStringLiteral("Error accessing data from the web!")},
                  {QStringLiteral("IDS_3"), QStringLiteral("Are you sure you want to abort downloading?")},
                  {QStringLiteral("IDS_4"), QStringLiteral("New version: %s")},
                  {QStringLiteral("IDS_5"), QStringLiteral("There is new version of software available for ")},
                  {QStringLiteral("IDS_6"), QStringLiteral("download at the Quillark Software website.")},
                  {QStringLiteral("IDS_7"), QStringLiteral("Do you want to see what's new?")},
                  {QStringLiteral("IDS_8"), QStringLiteral("You have the latest version")},
                  {QStringLiteral("IDS_9"), QStringLiteral("&Close")},
                  {QStringLiteral("IDS_11"), QStringLiteral("Current version: %s")},
                  {QStringLiteral("IDS_18"), QStringLiteral(" KB")},
                  {QStringLiteral("IDS_19"), QStringLiteral("The new version was saved as \"%s\". It is not started: "
                                                            "install it with your system's package installer.")},
                  {QStringLiteral("IDS_20"), QStringLiteral("The update gives no plain file name to save it under "
                                                            "(\"%s\"): nothing was downloaded.")},
                  {QStringLiteral("IDS_21"), QStringLiteral("The update's address \"%s\" is not a secure (https) "
                                                            "address: nothing was downloaded.")},
                  {QStringLiteral("IDS_22"), QStringLiteral("Cannot write \"%1\": %2")},
              });
    m_translator->CaptureDesign();
    m_translator->Apply();

    SetShortened(m_label4, UpdatePage.toString());
    // Filled in after the translation was applied, because the version replaces the "%s" in the
    // translated text.
    m_label5->setText(Text("IDS_11").replace(QLatin1String("%s"), ExeVersion().FileVersion));
}

// Ends a running request while this class's members still exist. The network manager is a child
// object and goes later, in the base class's destructor.
TfrmCheckUpdates::~TfrmCheckUpdates()
{
    Abort();
}

QString TfrmCheckUpdates::Text(const char *id) const
{
    return m_translator->Text(QLatin1String(id));
}

// Cuts the middle so that both the start and the end of an address or path stay readable; the
// tooltip keeps the full text.
void TfrmCheckUpdates::SetShortened(QLabel *label, const QString &text)
{
    label->setText(QFontMetrics(label->font()).elidedText(text, Qt::ElideMiddle, label->width()));
    label->setToolTip(text);
}

void TfrmCheckUpdates::showEvent(QShowEvent *event)
{
    SetShortened(m_label4, UpdatePage.toString());
    // Showing the window again after the check has begun does not start another one.
    if (m_state == TState::Waiting)
        m_timer1.start();
    QDialog::showEvent(event);
}

// Leaves the Waiting state at once, so a second call returns without sending a request. The page
// address itself is not changed: the query goes into a copy, and StartDownload later resolves the
// download address against the original.
void TfrmCheckUpdates::StartCheck()
{
    m_timer1.stop();
    if (m_state != TState::Waiting)
        return;
    m_state = TState::Checking;
    QUrl address = UpdatePage;
    // Starts from the address's own query, so items already in it are kept and "ver" is added
    // after them.
    QUrlQuery query(address);
    query.addQueryItem(QStringLiteral("ver"), ExeVersion().FileVersion);
    address.setQuery(query);
    SetShortened(m_label4, address.toString());
    if (GetSetting(QStringLiteral("UseProxy")).toInt() != 0)
        m_network->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, GetSetting(QStringLiteral("ProxyServer")).toString(),
                                          quint16(GetSetting(QStringLiteral("ProxyPort")).toInt())));
    else
        m_network->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    // Stored when the request is sent, not when it succeeds, so a check that fails counts as the
    // last one as well.
    SetIfKnown("LastAutoCheck", StoredNow());
    QNetworkRequest request(address);
    // When no data moves for 30 seconds Qt ends the request, and it arrives in PageRead as an
    // error.
    request.setTransferTimeout(30000);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &TfrmCheckUpdates::PageRead);
}

// Clears the shared pointer first, because what follows can open message boxes or start the
// download, which puts its own reply there. The reply is deleted later, as this runs inside its
// own signal.
void TfrmCheckUpdates::PageRead()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        ReadError();
        return;
    }
    // Takes at most 1 MB of the page; whatever lies beyond that is not parsed.
    const std::optional<TUpdateInfo> info = ParseUpdatePage(reply->read(kMaxPageSize));
    if (!info) {
        ReadError();
        return;
    }
    // An equal version counts as no update, and so does a page that lists an older version than
    // the one running.
    if (CompareVersions(info->Version, ExeVersion().FileVersion) <= 0)
        NoUpdate();
    else
        UpdateAvailable(*info);
}

// The state is set before the silent case closes the window, because CloseWindow keeps Latest and
// would turn Checking into Closed.
void TfrmCheckUpdates::NoUpdate()
{
    m_animation->hide();
    m_state = TState::Latest;
    if (m_silent) {
        CloseWindow();
        return;
    }
    m_label2->clear();
    m_label6->setText(Text("IDS_8"));
    m_label6->show();
    m_closeBtn->setText(Text("IDS_9"));
}

// The user is asked twice: first whether to see what is new, then, in the information window,
// whether to download. Refusing either closes this window too.
void TfrmCheckUpdates::UpdateAvailable(const TUpdateInfo &info)
{
    m_animation->hide();
    m_state = TState::Asking;
    m_label6->setText(Text("IDS_4").replace(QLatin1String("%s"), info.Version));
    m_label6->show();
    const QString question =
        Text("IDS_5") + QLatin1Char('\n') + Text("IDS_6") + QStringLiteral("\n\n") + Text("IDS_7");
    if (!Dialogs().WarnYesNo(this, question)) {
        CloseWindow();
        return;
    }
    const bool autoCheck = GetSetting(QStringLiteral("AutoCheck")).toBool();
    // Lives on the stack of this method, so its check box can still be read after the modal run
    // has ended.
    TfrmUpdateInfo infoWindow(info, autoCheck, this);
    const bool download = Dialogs().RunModal(infoWindow) == QDialog::Accepted;
    // The box decides whether the daily check goes on, whichever button closed the window.
    SetIfKnown("AutoCheck", infoWindow.CheckInFuture()->isChecked());
    if (!download) {
        CloseWindow();
        return;
    }
    StartDownload(info);
}

// Address and file name are both checked before anything is created on disk. A refusal leaves the
// window open with its reason in the state line, while a file that cannot be opened closes the
// window after the message.
void TfrmCheckUpdates::StartDownload(const TUpdateInfo &info)
{
    // The page may give a relative address: "files/new.pkg" is looked up beside the update page.
    const QUrl address = UpdatePage.resolved(QUrl(info.Download));
    auto refuse = [this](const char *id, const QString &what) {
        m_state = TState::Failed;
        m_closeBtn->setText(Text("IDS_9"));
        const QString message = Text(id).replace(QLatin1String("%s"), what);
        m_label2->setText(message);
        Dialogs().ShowError(this, message);
    };
    if (!DownloadAllowed(address, UpdatePage)) {
        refuse("IDS_21", info.Download);
        return;
    }
    const QString name = SafeDownloadName(info.ClientSideName, address);
    if (name.isEmpty()) {
        // The message quotes the name the page gave or, if it gave none, the last part of the
        // address.
        refuse("IDS_20", info.ClientSideName.isEmpty() ? address.fileName() : info.ClientSideName);
        return;
    }
    const QString folder = UserDataFolder() + QStringLiteral("Update/");
    // The result is not tested here; if the folder could not be made, opening the file below fails
    // and reports it.
    QDir().mkpath(folder);
    m_fileName = folder + name;
    // The package arrives under a temporary name and takes its own once complete.
    m_file = std::make_unique<QFile>(m_fileName + QStringLiteral(".part"));
    // Truncating discards what an earlier download may have left under the same temporary name.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_state = TState::Failed;
        Dialogs().ShowError(this, Text("IDS_22").arg(m_file->fileName(), m_file->errorString()));
        m_file.reset();
        CloseWindow();
        return;
    }
    m_state = TState::Downloading;
    m_label2->setText(Text("IDS_1"));
    SetShortened(m_label4, m_fileName);
    m_bar->setValue(0);
    m_bar->show();
    m_label3->show();
    QNetworkRequest request(address);
    request.setTransferTimeout(60000);
    m_reply = m_network->get(request);
    // Writes data as it arrives, so the package is not gathered in memory. Abort and
    // DownloadFinished clear these pointers, hence the test.
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        if (m_reply && m_file)
            m_file->write(m_reply->readAll());
    });
    connect(m_reply, &QNetworkReply::downloadProgress, this, &TfrmCheckUpdates::DownloadProgress);
    connect(m_reply, &QNetworkReply::finished, this, &TfrmCheckUpdates::DownloadFinished);
}

// Updates the display only when the whole percentage rises. For 512,000 of 2,048,000 bytes it
// shows 25 percent and "500 / 2000 KB". When the server gives no total, the percentage stays 0,
// which is not above the bar's value, so neither the bar nor the text changes.
void TfrmCheckUpdates::DownloadProgress(qint64 received, qint64 total)
{
    const int percent = total > 0 ? int(DelphiRound(double(received) / double(total) * 100.0)) : 0;
    if (percent <= m_bar->value())
        return;
    m_label3->setText(QStringLiteral("%1 / %2").arg(DelphiRound(received / 1024.0)).arg(DelphiRound(total / 1024.0)) +
                      Text("IDS_18"));
    m_bar->setValue(percent);
}

void TfrmCheckUpdates::DownloadFinished()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply || !m_file)
        return;
    reply->deleteLater();
    // Picks up bytes that arrived after the last readyRead.
    m_file->write(reply->readAll());
    m_bar->hide();
    m_label3->hide();
    // The file's error is read while the file is still open, as closing can reset it. A failed
    // transfer and a failed write are treated alike: the partial file is removed and the error
    // reported.
    const bool ok = reply->error() == QNetworkReply::NoError && m_file->error() == QFileDevice::NoError;
    m_file->close();
    if (!ok) {
        m_file->remove();
        m_file.reset();
        ReadError();
        return;
    }
    // QFile does not rename over an existing file, so a package of the same name from an earlier
    // download has to go first.
    QFile::remove(m_fileName);
    const bool renamed = m_file->rename(m_fileName);
    m_file.reset();
    if (!renamed) {
        ReadError();
        return;
    }
    m_state = TState::Downloaded;
    m_label2->setText(Text("IDS_19").replace(QLatin1String("%s"), m_fileName));
    m_closeBtn->setText(Text("IDS_9"));
    // The package is installed by the user's own tools: show its folder.
    Services().OpenUrl(QUrl::fromLocalFile(QFileInfo(m_fileName).absolutePath()).toString());
}

// Reports at most one error per window. CloseBtnClick sets the same flag, so nothing is reported
// once the user has chosen to close. In a silent check the window closes without a message.
void TfrmCheckUpdates::ReadError()
{
    m_animation->hide();
    if (m_errorReported)
        return;
    m_errorReported = true;
    m_state = TState::Failed;
    if (m_silent) {
        CloseWindow();
        return;
    }
    // The state line tells what happened, also once the message is closed.
    m_label2->setText(Text("IDS_2"));
    m_closeBtn->setText(Text("IDS_9"));
    Dialogs().ShowError(this, Text("IDS_2"));
}

// May be called repeatedly, and is: CloseWindow calls it, and then done does so again. After a
// completed download there is no file object left, so the finished package stays.
void TfrmCheckUpdates::Abort()
{
    m_timer1.stop();
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        // Aborting emits the finished signal at once. Disconnected beforehand, it cannot reach
        // PageRead or DownloadFinished, which would take the abort for a network error.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (m_file) {
        // A download cut short leaves nothing behind.
        m_file->close();
        m_file->remove();
        m_file.reset();
    }
}

// Asks for confirmation only during a download. The transfer goes on while the question is open;
// if it completes before the user agrees, closing keeps the package and the Downloaded state.
void TfrmCheckUpdates::CloseBtnClick()
{
    if (m_state == TState::Downloading && !Dialogs().AskYesNo(this, Text("IDS_3")))
        return;
    m_errorReported = true;
    CloseWindow();
}

// Escape and the title bar's close button arrive here, so they ask the same question as the
// button.
void TfrmCheckUpdates::reject()
{
    CloseBtnClick();
}

void TfrmCheckUpdates::CloseWindow()
{
    Abort();
    // An outcome already reached is kept, so it can still be read after closing; the remaining
    // states become Closed.
    if (m_state != TState::Downloaded && m_state != TState::Latest && m_state != TState::Failed)
        m_state = TState::Closed;
    // Calls the base class directly. This class's own reject leads back to CloseBtnClick and so to
    // this method again.
    QDialog::reject();
}

// The base class's accept and reject both end here, so a request still running is stopped
// whichever way the dialog finishes.
void TfrmCheckUpdates::done(int result)
{
    Abort();
    QDialog::done(result);
}

// A silent check still runs the window modally, but it closes by itself when there is no update or
// the check fails. A newer version brings up the question in either case.
void ShowCheckUpdates(bool silent)
{
    TfrmCheckUpdates window(silent, QApplication::activeWindow());
    Dialogs().RunModal(window);
}
