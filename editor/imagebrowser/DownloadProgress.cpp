/*
 * Downloads a server's list of pictures into a folder, in a dialog that moves through the states
 * Waiting, Listing, Checking, Downloading and Done. Each stage sends one request at a time, and
 * the handler of its finished signal starts the next step, so the event loop keeps running
 * throughout. m_reply holds the request in flight and is null between requests; Cancelled is
 * tested whenever a reply or an answer comes in. Checking settles sizes and drops files already
 * present, which fixes the total that the progress bar uses while downloading.
 */
#include "editor/imagebrowser/DownloadProgress.h"

#include "editor/dialogs/TitleFit.h"
#include "editor/language/LanguageDispatcher.h"
#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"
#include "editor/startup/ProgramData.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "platform/Cp1252.h"
#include "platform/SaveFile.h"
#include "editor/services/TransferErrors.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QCloseEvent>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <iterator>
#include <limits>

namespace {

// The position in the table is the number in the IDS_ key, so entries must not be moved; the null
// keeps number 2 free. IDS_6 is filled by replacing "%s", the other patterns by arg().
const char *const kTexts[] = {
    "Are you sure you want to cancel the process?", // IDS_0
    "MB",                                           // IDS_1
    nullptr,
    "Done",                 // IDS_3
    "Close",                // IDS_4
    "Getting file list...", // IDS_5
    "\"%s\" is already in the backgrounds folder, and it is not one of the samples installed with the "
    "program.\n\nReplace it with the downloaded picture?", // IDS_6
    "The list of background pictures cannot be fetched.", // IDS_7
    "The server answered %1 %2 for %3.",                 // IDS_8
    "The file list at %1 is larger than %2 MB.",          // IDS_9
    "%1 (not a picture inside the backgrounds folder)",   // IDS_10
    "%1 (larger than %2 MB)",                             // IDS_11
    "and %1 more",                                        // IDS_12
    "These entries of the file list are skipped:",        // IDS_13
    "%1 is larger than %2 MB: it was not written.",       // IDS_14
    "Cannot write \"%1\": %2",                            // IDS_15
};

QString Text(int id)
{
    return TLanguageDispatcher::Instance().Text(QStringLiteral("frmDownloadProgress"),
                                                QStringLiteral("IDS_%1").arg(id), QLatin1String(kTexts[id]));
}

QVariant Setting(const char *name)
{
    return Services().SettingsStore()->Values()->GetValue(QLatin1String(name));
}

// QProgressBar counts in int, which a byte total passes at 2 GiB. In KiB, 3 GiB is 3145728, and
// anything still too large is capped. Amounts under 1024 bytes give 0.
int KiB(qint64 bytes)
{
    return int(qMin<qint64>(bytes / 1024, std::numeric_limits<int>::max()));
}

} // namespace

TfrmDownloadProgress::TfrmDownloadProgress(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDownloadProgress"));
    setWindowTitle(QStringLiteral("Download Progress"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(414, 96);
    // A title longer than the window (in another language) widens it.
    KeepTitleFitted(*this);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AdvProgressBar1 = new QProgressBar(this);
    AdvProgressBar1->setObjectName(QStringLiteral("AdvProgressBar1"));
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Push buttons in a dialog are auto-default, so Enter could otherwise press Cancel.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TfrmDownloadProgress::Button1Click);

    auto *labels = new QHBoxLayout;
    labels->addWidget(Label1, 1);
    labels->addWidget(Label2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addWidget(AdvProgressBar1);
    layout->addLayout(buttons);

    Timer1.setObjectName(QStringLiteral("Timer1"));
    // The run starts once, 100 ms after the window is shown, and not inside showEvent.
    Timer1.setSingleShot(true);
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &TfrmDownloadProgress::RunDownload);

    QHash<QString, QString> messages;
    for (int id = 0; id < int(std::size(kTexts)); ++id)
        if (kTexts[id])
            messages.insert(QStringLiteral("IDS_%1").arg(id), QLatin1String(kTexts[id]));
    auto *translator = new TWindowTranslator(this, messages);
    translator->CaptureDesign();
    translator->Apply();

    IdHTTP1 = new QNetworkAccessManager(this);
    IdHTTP1->setObjectName(QStringLiteral("IdHTTP1"));
    if (Setting("UseProxy").toInt() != 0)
        IdHTTP1->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, Setting("ProxyServer").toString(),
                                        quint16(Setting("ProxyPort").toInt())));
    else
        IdHTTP1->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

TfrmDownloadProgress::~TfrmDownloadProgress()
{
    if (m_reply) {
        // Disconnecting comes first, because abort() makes the reply emit finished, and its
        // handler would then work on a dialog being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

QString TfrmDownloadProgress::RelativePath(const QString &url) const
{
    return SafeRelativePath(ListBase(ListURL), url);
}

QString TfrmDownloadProgress::LocalPath(const QString &url) const
{
    const QString relative = RelativePath(url);
    // A refused address gives an empty path, not the bare target folder.
    return relative.isEmpty() ? QString() : TargetFolder + relative;
}

qint64 TfrmDownloadProgress::LocalFileSize(const QString &path)
{
    const QFileInfo info(path);
    // The -1 for a missing file can never equal a size, whereas 0 would look like an empty file.
    return info.isFile() ? info.size() : -1;
}

bool TfrmDownloadProgress::Succeeded() const
{
    // Means that the run reached its end uncancelled. Files that failed or were skipped do not
    // make it false when the user chose to go on.
    return m_state == Done && !Cancelled;
}

void TfrmDownloadProgress::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once; only the first time, while nothing is running, may
    // start the timer.
    if (m_state != Waiting || Timer1.isActive())
        return;
    Label1->clear();
    Label2->clear();
    // A range of 0 to 0 makes the bar a busy indicator.
    AdvProgressBar1->setRange(0, 0);
    Timer1.start();
}

QNetworkReply *TfrmDownloadProgress::Send(const QString &url, bool head)
{
    // The braces matter: with parentheses this line would declare a function.
    QNetworkRequest request{QUrl(url)};
    // Redirects are not followed, so a 3xx answer arrives as the final reply and ReplyFailure
    // reports it as a failure.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QCoreApplication::applicationName() + QStringLiteral("/") + QStringLiteral(VELMORA_VERSION));
    // Remembered so that Cancel and the destructor can abort it. Each finished handler sets
    // m_reply back to null before anything else can ask for it.
    m_reply = head ? IdHTTP1->head(request) : IdHTTP1->get(request);
    return m_reply;
}

QString TfrmDownloadProgress::ReplyFailure(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The HTTP status is looked at first, since Qt also sets an error for answers such as 404 and
    // the server's own words say more. A status of 0 means that no HTTP answer came. The last two
    // values go into a single arg() call, so that a "%3" inside the reason phrase is not replaced
    // as well.
    if (status != 0 && (status < 200 || status > 299))
        return Text(8)
            .arg(status)
            .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                 reply->url().toDisplayString());
    if (reply->error() != QNetworkReply::NoError) {
        // The address the failure is about, when the message does not name it.
        const QString address = reply->url().toDisplayString();
        return address + QStringLiteral(": ") + TransferFailureCause(reply);
    }
    return {};
}

void TfrmDownloadProgress::RunDownload()
{
    Timer1.stop();
    // Cancelling during the 100 ms wait has already set Done, and a late timeout must not start
    // the run again.
    if (m_state != Waiting)
        return;
    Cancelled = false;
    FetchFileList();
}

void TfrmDownloadProgress::FetchFileList()
{
    m_state = Listing;
    AdvProgressBar1->setRange(0, 0);
    AdvProgressBar1->setTextVisible(false);
    Label1->setText(Text(5));
    Label2->clear();
    m_tooLarge = false;
    QNetworkReply *reply = Send(ListURL, false);
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        if (received > kMaxFileListBytes && !m_tooLarge) {
            // Set before abort(), because the finished handler that abort() triggers reads the
            // flag to choose its message. It also prevents a second abort.
            m_tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { FileListReceived(reply); });
}

void TfrmDownloadProgress::FileListReceived(QNetworkReply *reply)
{
    reply->deleteLater();
    m_reply = nullptr;
    if (Cancelled) {
        Finish();
        return;
    }
    const QString failure = m_tooLarge ? Text(9).arg(reply->url().toDisplayString(),
                                                       QString::number(kMaxFileListBytes / (1024 * 1024)))
                                       : ReplyFailure(reply);
    if (!failure.isEmpty()) {
        Dialogs().ShowError(this, Text(7) + QStringLiteral("\n\n") + failure);
        // Done and Cancelled are set here without Finish(), so that Succeeded() is false after the
        // failure was shown.
        m_state = Done;
        Cancelled = true;
        done(QDialog::Rejected);
        return;
    }
    Files.clear();
    Refused.clear();
    for (const TDownloadEntry &entry : ParseFileList(Cp1252ToString(reply->readAll()))) {
        // The path is checked first, so an entry that is both misplaced and too large is listed
        // once, as misplaced.
        if (RelativePath(entry.Url).isEmpty())
            Refused << Text(10).arg(entry.Url);
        else if (entry.TooLarge)
            Refused << Text(11).arg(entry.Url, QString::number(kMaxDownloadBytes / (1024 * 1024)));
        else
            Files << entry;
    }
    if (!Refused.isEmpty()) {
        // The message stays short: of 13 refused entries ten are listed, followed by "and 3 more".
        QStringList shown = Refused.mid(0, 10);
        if (Refused.size() > shown.size())
            shown << Text(12).arg(Refused.size() - shown.size());
        Dialogs().ShowError(this, Text(13) + QLatin1Char('\n') +
                                      shown.join(QLatin1Char('\n')));
    }
    if (Cancelled) { // answered while the message was up
        Finish();
        return;
    }
    CheckFiles();
}

void TfrmDownloadProgress::CheckFiles()
{
    m_state = Checking;
    DoneBytes = 0;
    TotalBytes = 0;
    DoneBefore = 0;
    // One past the last index, because CheckNext decrements before it looks.
    m_check = int(Files.size());
    CheckNext();
}

void TfrmDownloadProgress::CheckNext()
{
    // From the last entry to the first, so that removing one leaves the rest in place.
    while (!Cancelled && --m_check >= 0) {
        TDownloadEntry &entry = Files[m_check];
        // The list gave no size, so a HEAD request asks for it. The function returns here, and
        // SizeReceived deals with this entry before calling CheckNext again for the one below it.
        if (entry.Size == 0 && !entry.Url.isEmpty()) {
            QNetworkReply *reply = Send(entry.Url, true);
            connect(reply, &QNetworkReply::finished, this, [this, reply] { SizeReceived(reply); });
            return;
        }
        const qint64 local = LocalFileSize(LocalPath(entry.Url));
        // Equal size is the whole test for a file being present; its content is not compared.
        if (entry.Size > 0 && local == entry.Size)
            Files.removeAt(m_check); // already present
        else
            TotalBytes += entry.Size;
    }
    if (Cancelled)
        Finish();
    else
        StartDownloads();
}

void TfrmDownloadProgress::SizeReceived(QNetworkReply *reply)
{
    reply->deleteLater();
    m_reply = nullptr;
    if (Cancelled) {
        Finish();
        return;
    }
    if (!ReplyFailure(reply).isEmpty()) {
        Files.removeAt(m_check); // the size query failed: the file is left out silently
    } else {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Without a length the file is still fetched, but not counted.
        const qint64 size = length.isValid() ? qMax<qint64>(0, length.toLongLong()) : 0;
        const QString url = Files.at(m_check).Url;
        Files[m_check].Size = size;
        if (size > kMaxDownloadBytes)
            Files.removeAt(m_check); // beyond the bound: left out as a failed size query is
        else if (size > 0 && LocalFileSize(LocalPath(url)) == size)
            Files.removeAt(m_check);
        else
            TotalBytes += size;
    }
    CheckNext();
}

void TfrmDownloadProgress::StartDownloads()
{
    m_state = Downloading;
    AdvProgressBar1->setTextVisible(true);
    // If the total is under 1 KiB, the range is 0 to 0 and the bar stays busy until Finish()
    // corrects it.
    AdvProgressBar1->setRange(0, KiB(TotalBytes));
    AdvProgressBar1->setValue(0);
    ShowAmounts();
    m_count = int(Files.size());
    // DownloadNext increments before use, so -1 makes entry 0 the first.
    m_current = -1;
    DownloadNext();
}

void TfrmDownloadProgress::ShowAmounts()
{
    Label2->setText(DownloadAmount(DoneBytes) + QLatin1Char(' ') + Text(1) + QStringLiteral(" / ") +
                    DownloadAmount(TotalBytes) + QLatin1Char(' ') + Text(1));
}

bool TfrmDownloadProgress::IsInstalledSample(const QString &url) const
{
    // The samples the program installs are copies of those in its data folder.
    QFile local(LocalPath(url));
    QFile sample(SeedFolder() + QStringLiteral("Backgrounds/") + RelativePath(url));
    // The sizes are compared first, which spares reading files that cannot match.
    if (local.size() != sample.size() || !local.open(QIODevice::ReadOnly) || !sample.open(QIODevice::ReadOnly))
        return false;
    // Compares blocks of 1 MiB, so neither file is held in memory whole.
    while (!local.atEnd())
        if (local.read(1 << 20) != sample.read(1 << 20))
            return false;
    return true;
}

TfrmDownloadProgress::TReplace TfrmDownloadProgress::AskReplace(const QString &url)
{
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    Text(6).replace(QLatin1String("%s"), QDir::toNativeSeparators(LocalPath(url))),
                    QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("ReplaceQuestion"));
    box.setDefaultButton(QMessageBox::No);
    switch (Dialogs().RunModal(box)) {
    case QMessageBox::Yes: return Replace;
    case QMessageBox::YesToAll: return ReplaceAll;
    case QMessageBox::No: return Skip;
    // Cancel, and closing the question without an answer, stop the whole run.
    default: return Stop;
    }
}

void TfrmDownloadProgress::DownloadNext()
{
    // A file of the user's own under a name of the list is replaced only when the user
    // says so; the installed samples are what the download is for and are replaced.
    while (!Cancelled && m_current + 1 < m_count) {
        const TDownloadEntry &next = Files.at(m_current + 1);
        if (m_replaceAll || !QFileInfo::exists(LocalPath(next.Url)) || IsInstalledSample(next.Url))
            break;
        const TReplace answer = AskReplace(next.Url);
        if (answer == Stop) {
            Cancelled = true;
            break;
        }
        if (answer == ReplaceAll)
            m_replaceAll = true;
        if (answer != Skip)
            break;
        // Skipped: counted as done, so that the bar ends full.
        ++m_current;
        DoneBefore += next.Size;
        DoneBytes = DoneBefore;
        ShowAmounts();
        AdvProgressBar1->setValue(qMin(KiB(DoneBytes), AdvProgressBar1->maximum()));
    }
    if (Cancelled || ++m_current >= m_count) {
        Finish();
        return;
    }
    const TDownloadEntry &entry = Files.at(m_current);
    Label1->setText(RelativePath(entry.Url) + QStringLiteral(" (") + QString::number(m_current + 1) +
                    QStringLiteral(" / ") + QString::number(m_count) + QLatin1Char(')'));
    // Cleared for each file; otherwise one oversized file would make the following ones be
    // reported as too large.
    m_tooLarge = false;
    QNetworkReply *reply = Send(entry.Url, false);
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) { DownloadProgress(received); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { FileReceived(reply); });
}

void TfrmDownloadProgress::DownloadProgress(qint64 received)
{
    // A file arrives in memory: one that runs past the bound is stopped.
    if (received > kMaxDownloadBytes && !m_tooLarge && m_reply) {
        m_tooLarge = true;
        m_reply->abort();
        return;
    }
    const qint64 size = Files.at(m_current).Size;
    if (size <= 0 || m_state != Downloading)
        return; // a file of unknown size is not counted
    // With 3 MiB done before and 1 MiB received of a 2 MiB file, this gives 4 MiB. The minimum
    // keeps a file longer than announced from taking more than its share of the bar.
    DoneBytes = DoneBefore + qMin(received, size);
    ShowAmounts();
    AdvProgressBar1->setValue(qMin(KiB(DoneBytes), AdvProgressBar1->maximum()));
}

void TfrmDownloadProgress::FileReceived(QNetworkReply *reply)
{
    reply->deleteLater();
    m_reply = nullptr;
    // Tested before the failure, because a cancelled request ends as an aborted one and would
    // otherwise be shown as an error.
    if (Cancelled) {
        Finish(); // the cancelled file is not written
        return;
    }
    const TDownloadEntry entry = Files.at(m_current);
    QString failure = m_tooLarge ? Text(14).arg(reply->url().toDisplayString(),
                                                 QString::number(kMaxDownloadBytes / (1024 * 1024)))
                                 : ReplyFailure(reply);
    if (failure.isEmpty()) {
        const QString path = LocalPath(entry.Url);
        QString cause;
        // The relative path may contain folders, which have to exist before the file is written.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !SaveWholeFile(path, reply->readAll(), &cause))
            failure = Text(15).arg(QDir::toNativeSeparators(path), cause);
    }
    // The file counts as done either way, so that the bar ends full.
    DoneBefore += entry.Size;
    DoneBytes = DoneBefore;
    ShowAmounts();
    AdvProgressBar1->setValue(qMin(KiB(DoneBytes), AdvProgressBar1->maximum()));
    if (failure.isEmpty()) {
        // The callback is optional and runs once for each file written, not for failed or skipped
        // ones.
        if (FileWritten)
            FileWritten();
    } else if (!AskContinue(failure)) {
        Cancelled = true;
        Finish();
        return;
    }
    DownloadNext();
}

bool TfrmDownloadProgress::AskContinue(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, windowTitle(), message, QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("DownloadFailed"));
    return Dialogs().RunModal(box) == QMessageBox::Ok;
}

void TfrmDownloadProgress::Finish()
{
    // Several paths can lead here for one run, for instance a cancel while a question is open and
    // then the code that was waiting for the answer. Only the first has an effect.
    if (m_state == Done)
        return;
    m_state = Done;
    if (Cancelled) {
        done(QDialog::Rejected);
        return;
    }
    // A maximum of 0 would keep the bar busy; a range of 0 to 1 lets it be drawn full.
    if (AdvProgressBar1->maximum() == 0)
        AdvProgressBar1->setRange(0, 1);
    AdvProgressBar1->setTextVisible(true);
    AdvProgressBar1->setValue(AdvProgressBar1->maximum());
    Label1->setText(Text(3));
    Label2->clear();
    Button1->setText(Text(4));
    // A run that fetched files closes by itself; one with nothing to fetch stays to be seen.
    if (m_count > 0)
        done(QDialog::Accepted);
}

void TfrmDownloadProgress::Cancel()
{
    // Has to be set before abort(), as the finished handler tests it to tell a cancel from a
    // failure. Between requests, for instance while a message is open, there is no reply to abort,
    // and Finish() is called directly.
    Cancelled = true;
    if (m_reply)
        m_reply->abort(); // its finished handler ends the run
    else if (m_state != Done)
        Finish();
}

void TfrmDownloadProgress::Button1Click()
{
    // After a run that stayed open the button reads "Close" and only ends the dialog.
    if (m_state == Done) {
        done(Cancelled ? QDialog::Rejected : QDialog::Accepted);
        return;
    }
    // Downloads go on while the question is open, so the run may be over when the answer comes;
    // the second look at the state then leaves its result as it is.
    if (Dialogs().AskYesNo(this, Text(0)) && m_state != Done)
        Cancel();
}

void TfrmDownloadProgress::reject()
{
    // Escape is the Cancel button.
    Button1Click();
}

void TfrmDownloadProgress::closeEvent(QCloseEvent *event)
{
    // Closing while the run goes on is asking to cancel it.
    event->ignore();
    Button1Click();
}

bool RunBackgroundDownload(const QString &listUrl, const QString &targetFolder, QWidget *parent,
                           std::function<void()> fileWritten)
{
    TfrmDownloadProgress dialog(parent);
    // The fields are set before the dialog is run, because showing it starts the timer that uses
    // them.
    dialog.ListURL = listUrl;
    // LocalPath joins folder and relative path without a separator, so the slash is added here
    // when absent.
    dialog.TargetFolder = targetFolder.endsWith(QLatin1Char('/')) ? targetFolder : targetFolder + QLatin1Char('/');
    dialog.FileWritten = std::move(fileWritten);
    Dialogs().RunModal(dialog);
    return dialog.Succeeded();
}
