// The update check: reads the maker's update page, compares its version with the
// program's, and on the user's word downloads the new package into the user's data
// folder ("Update/") and opens that folder. Nothing downloaded is ever run. A silent
// check (the daily one at start) says nothing when there is no update or no network.
#pragma once

#include "editor/about/UpdatePage.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtWidgets/QDialog>
#include <memory>

class QCheckBox;
class QFile;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class TWindowTranslator;

// The information window shown before a download: what is new, "Download" or "Cancel",
// and "Check for updates in the future".
class TfrmUpdateInfo : public QDialog
{
    Q_OBJECT
public:
    TfrmUpdateInfo(const TUpdateInfo &info, bool checkInFuture, QWidget *parent = nullptr);
    QCheckBox *CheckInFuture() const { return m_check; }

private:
    QCheckBox *m_check;
};

class TfrmCheckUpdates : public QDialog
{
    Q_OBJECT
public:
    enum class TState { Waiting, Checking, Latest, Asking, Downloading, Downloaded, Failed, Closed };

    explicit TfrmCheckUpdates(bool silent, QWidget *parent = nullptr);
    ~TfrmCheckUpdates() override;

    // The update page (the maker's by default).
    QUrl UpdatePage;

    // Starts the check now (the start timer does it 500 ms after the window opens).
    void StartCheck();
    TState State() const { return m_state; }
    // The file the download went to (after a download).
    QString DownloadedFile() const { return m_fileName; }

    QLabel *Label2() const { return m_label2; }
    QLabel *Label3() const { return m_label3; }
    QLabel *Label4() const { return m_label4; }
    QLabel *Label5() const { return m_label5; }
    QLabel *Label6() const { return m_label6; }
    QProgressBar *ProgressBar1() const { return m_bar; }
    QPushButton *CloseBtn() const { return m_closeBtn; }
    QTimer *Timer1() { return &m_timer1; }

    void CloseBtnClick();
    // Escape and the window's own close act as the Cancel button: a running download is
    // stopped only when the user confirms.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QString Text(const char *id) const;
    void PageRead();
    void NoUpdate();
    void UpdateAvailable(const TUpdateInfo &info);
    void StartDownload(const TUpdateInfo &info);
    void DownloadProgress(qint64 received, qint64 total);
    void DownloadFinished();
    void ReadError();
    void Abort();
    void CloseWindow();
    void SetShortened(QLabel *label, const QString &text);

    bool m_silent;
    TState m_state = TState::Waiting;
    bool m_errorReported = false;
    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QFile> m_file;
    QString m_fileName;
    QLabel *m_label2, *m_label3, *m_label4, *m_label5, *m_label6;
    QProgressBar *m_animation;
    QProgressBar *m_bar;
    QPushButton *m_closeBtn;
    QTimer m_timer1;
    TWindowTranslator *m_translator;
};

// Opens the update check window modally.
void ShowCheckUpdates(bool silent);
