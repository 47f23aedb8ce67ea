// The program's file dialogs: Qt's own file dialog (never the platform's), prepared from
// a title, a "description|patterns|..." filter, a default extension and a starting folder,
// with the translated OK caption of save dialogs.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class QFileDialog;

// What a window keeps for one of its dialogs: texts in the active language, the last
// chosen name and, for picture dialogs, the chosen filter (1-based).
struct TFileDialogSetup
{
    QString Title;
    QString Filter;
    QString DefaultExt;
    QString FileName;
    QString InitialDir;
    int FilterIndex = 1;
};

// "desc|pat;pat|desc|pat" as Qt name filters ("desc (pat pat)"); an empty filter gives
// the single entry "All files (*.*)".
QStringList FileDialogNameFilters(const QString &filter);
// A folder without its trailing slash (the root keeps it).
QString TrimInitialDir(const QString &dir);

// Builds the dialog the routines show (exposed for tests).
void PrepareFileDialog(QFileDialog &dialog, const QString &fileName, const QString &filter,
                       const QString &defaultExt, const QString &title, const QString &initialDir, bool save,
                       int filterIndex);

// true on OK, with fileName the chosen full path; Cancel leaves it unchanged.
bool ExecuteFileDialog(QString &fileName, const QString &filter, const QString &defaultExt, const QString &title,
                       const QString &initialDir, bool save);
// As above; a filterIndex of 0 or more preselects that filter (0 and 1 the first), and OK
// returns the chosen one.
bool ExecutePictureFileDialog(QString &fileName, int &filterIndex, const QString &filter, const QString &defaultExt,
                              const QString &title, const QString &initialDir, bool save);
bool ExecuteOpenDialog(QString &fileName, const TFileDialogSetup &dialog);
bool ExecuteSaveDialog(QString &fileName, const TFileDialogSetup &dialog);
bool ExecuteOpenPictureDialog(QString &fileName, TFileDialogSetup &dialog);
// The open-picture dialog's setup shared by every window that opens pictures, so that it
// starts where the last picture was taken from.
TFileDialogSetup &OpenPictureSetup();
bool ExecuteSavePictureDialog(QString &fileName, TFileDialogSetup &dialog);
