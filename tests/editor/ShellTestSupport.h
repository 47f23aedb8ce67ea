// Shared by the editor shell tests: a dialog double that answers every modal window at
// once and records what was shown, and temporary user and program folders.
#pragma once

#include "editor/services/DialogServices.h"
#include "editor/startup/ProgramData.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QDialog>
#include <functional>

class RecordingDialogs : public DialogServices
{
public:
    RecordingDialogs() { SetDialogs(this); }
    ~RecordingDialogs() override { SetDialogs(nullptr); }

    int RunModal(QDialog &dialog) override
    {
        modals << dialog.objectName();
        return onModal ? onModal(dialog) : int(QDialog::Rejected);
    }
    void ShowError(QWidget *, const QString &text) override
    {
        errors << text;
        if (onError)
            onError();
    }
    void ShowInformation(QWidget *, const QString &text) override { informations << text; }
    void ShowWarning(QWidget *, const QString &text) override { warnings << text; }
    bool AskYesNo(QWidget *, const QString &text) override
    {
        questions << text;
        return answerYes;
    }
    bool WarnYesNo(QWidget *parent, const QString &text) override
    {
        warnedQuestions << text;
        return AskYesNo(parent, text);
    }
    bool AskReplace(QWidget *parent, const QString &text) override
    {
        replaceQuestions << text;
        if (realReplaceBox) {
            questions << text;
            return DialogServices::AskReplace(parent, text);
        }
        return AskYesNo(parent, text);
    }
    void ShowFatal(QWidget *, const QString &text) override { fatal << text; }
    TAnswer AskYesNoCancel(QWidget *, const QString &text) override
    {
        questions << text;
        return threeWayAnswer;
    }

    QStringList modals, errors, informations, warnings, questions, warnedQuestions, replaceQuestions, fatal;
    bool answerYes = false;
    // The replace question comes up as the real window, answered by the test's own keys.
    bool realReplaceBox = false;
    TAnswer threeWayAnswer = Cancel;
    std::function<int(QDialog &)> onModal;
    // Runs while an error message is up.
    std::function<void()> onError;
};

// Temporary XDG data and config folders and a program data folder, so that nothing a
// test starts touches the real user's files.
class TempFolders
{
public:
    TempFolders()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(Path("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path("config")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(Path("system")));
        QDir().mkpath(Path("seed"));
        SetSeedFolder(Path("seed"));
    }
    ~TempFolders() { SetSeedFolder(QString()); }

    QString Path(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    static void Write(const QString &path, const QByteArray &data)
    {
        QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(data);
    }
    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};
