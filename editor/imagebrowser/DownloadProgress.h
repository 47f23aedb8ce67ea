// The window that downloads the background pictures of the maker's list into the
// backgrounds folder: the list first, the sizes of files the list gives none for, files
// already present skipped, then one file after the other with progress and Cancel. A file
// of the user's own under a listed name is replaced only when the user says so.
// Transfers run asynchronously in the window's own event handling; nothing waits in a
// nested loop, so closing the window cancels the transfer instead of pulling the window
// away under it.
#pragma once

#include "editor/imagebrowser/DownloadList.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <functional>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;

class TfrmDownloadProgress : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDownloadProgress(QWidget *parent = nullptr);
    ~TfrmDownloadProgress() override;

    enum TState { Waiting, Listing, Checking, Downloading, Done };

    QString ListURL;
    // The folder that receives the files, with a trailing "/".
    QString TargetFolder;
    // The files still to fetch.
    QList<TDownloadEntry> Files;
    // List lines refused, each with its reason: names that would leave the target folder
    // or are not pictures, sizes beyond kMaxDownloadBytes. They are told; the run goes on.
    QStringList Refused;
    qint64 TotalBytes = 0;
    qint64 DoneBytes = 0;
    qint64 DoneBefore = 0;
    bool Cancelled = false;
    // Called after each file written (the image browser lists its folder again).
    std::function<void()> FileWritten;

    TState State() const { return m_state; }
    // The path below TargetFolder of a file address, empty when refused.
    QString RelativePath(const QString &url) const;
    QString LocalPath(const QString &url) const;
    // The local file's size; -1 when it cannot be read.
    static qint64 LocalFileSize(const QString &path);
    // The run came to its end without being cancelled (a file that failed and was passed
    // over with OK does not make it fail).
    bool Succeeded() const;

    // Starts the run (the timer does this 100 ms after the window is shown).
    void RunDownload();
    // Cancel, or Close once the run is over.
    void Button1Click();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QProgressBar *AdvProgressBar1 = nullptr;
    QPushButton *Button1 = nullptr;
    QTimer Timer1;
    QNetworkAccessManager *IdHTTP1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void FetchFileList();
    void FileListReceived(QNetworkReply *reply);
    void CheckFiles();
    void CheckNext();
    void SizeReceived(QNetworkReply *reply);
    void StartDownloads();
    void DownloadNext();
    void DownloadProgress(qint64 received);
    void FileReceived(QNetworkReply *reply);
    // A download failed: asks whether to go on; false stops the run.
    bool AskContinue(const QString &message);
    // Whether the local file of an address is a sample the program installed, unchanged.
    bool IsInstalledSample(const QString &url) const;
    enum TReplace { Replace, ReplaceAll, Skip, Stop };
    TReplace AskReplace(const QString &url);
    void Finish();
    void Cancel();
    void ShowAmounts();
    QNetworkReply *Send(const QString &url, bool head);
    // The reply's failure in words, empty when it succeeded (redirects count as failures).
    static QString ReplyFailure(QNetworkReply *reply);

    TState m_state = Waiting;
    QPointer<QNetworkReply> m_reply;
    int m_check = -1;   // entry being checked (from the last to the first)
    int m_current = -1; // entry being downloaded
    int m_count = 0;    // entries to download in this run
    bool m_tooLarge = false; // the transfer was stopped for passing its bound
    bool m_replaceAll = false; // the user's files under the list's names are replaced
};

// Downloads the files of the list at listUrl into targetFolder under the window; true
// when the run came to its end without being cancelled.
// fileWritten is called after each file written.
bool RunBackgroundDownload(const QString &listUrl, const QString &targetFolder, QWidget *parent = nullptr,
                           std::function<void()> fileWritten = {});
