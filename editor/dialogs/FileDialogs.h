// The program's file dialogs: Qt's own file dialog (never the platform's), prepared from
// a title, a "description|patterns|..." filter, a default extension and a starting folder.
// Titles, filters and the dialog's own captions are shown in the active language.
#pragma once

class QFileInfo;

#include <QtCore/QString>
#include <QtCore/QStringList>

class QFileDialog;

// What a window keeps for one of its dialogs: texts in English, the last chosen name
// and, for picture dialogs, the chosen filter (1-based).
struct TFileDialogSetup
{
    QString Title;
    QString Filter;
    QString DefaultExt;
    QString FileName;
    QString InitialDir;
    int FilterIndex = 1;
    // The window and the dialog's name in language files ("frmVelmoraMain", "OD"): the
    // texts "OD.Title" and "OD.Filter" of that window replace Title and Filter when the
    // dialog is shown. Empty: Title and Filter are shown as they are.
    QString Window;
    QString Name;
};

// One of the windows' designed dialogs (window and name as in language files: the main
// window's "OD", "OTD", "SD", "OPD" and "SPD", the print dialog's "OD" and "SD"), in
// English; an unknown pair gives a setup with only Window and Name set.
TFileDialogSetup DesignedFileDialog(const QString &window, const QString &name);

// "desc|pat;pat|desc|pat" as Qt name filters ("desc (pat pat)"); an empty filter gives
// the single entry "All files (*.*)". The dialog shows only the descriptions.
QStringList FileDialogNameFilters(const QString &filter);
// A folder without its trailing slash (the root keeps it).
QString TrimInitialDir(const QString &dir);
// The title and the filter a setup shows in the active language.
QString ShownTitle(const TFileDialogSetup &dialog);
QString ShownFilter(const TFileDialogSetup &dialog);

// A name whose file part holds a wildcard ("*.vlm"): a starting pattern, never a file.
bool IsFileNamePattern(const QString &name);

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
bool ExecuteSavePictureDialog(QString &fileName, TFileDialogSetup &dialog);

// The main window's open-picture dialog ("OPD"), one for the whole program: inserting
// and replacing pictures, background pictures and the picture properties all start
// where the last picture was taken from, with the filter last chosen.
TFileDialogSetup &OpenPictureSetup();

// The type name the file dialogs show for a file or folder ("PNG image", "Folder"), in
// the active language; the image browser's details show the same.
QString FileTypeName(const QFileInfo &info);
