// Documents in the main window's tabs: new, open (reusing the untouched start document),
// save through a temporary file, close, the recent-file list and its menu.
#pragma once

#include "editor/dialogs/FileDialogs.h"

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QStringList>

class TfrmDoc;
class TPrintLayout;
class TfrmVelmoraMain;

class TDocumentManager : public QObject
{
    Q_OBJECT
public:
    // Takes over the main window's document commands and its open requests.
    explicit TDocumentManager(TfrmVelmoraMain *main);

    TfrmDoc *ActiveDoc() const;
    // mode 0 opens the file as the document's file, 1 makes an untitled copy of it.
    bool OpenDocument(const QString &fileName, int mode);
    void ANewExecute();
    void AOpenExecute();
    void ANewFromTemplateExecute();
    // Save writes to the document's file (Save As when it has none or is of the old
    // format); both return false when nothing was written.
    bool Save(TfrmDoc *doc);
    bool SaveAs(TfrmDoc *doc);
    // Shows the view and export actions of the sides the active design uses; a disabled
    // current side gives way to the first enabled one.
    void UpdateSideActions();
    // Gives the document the label sizes of a print layout, shows the sides it now uses and
    // views the side of the layout's first placed label; remembered as "LastPrintLayout".
    // markModified is false when the layout only starts a new design.
    void ApplyPrintLayout(TfrmDoc *doc, const TPrintLayout &layout, bool markModified);
    // Closes the document of a tab after its close question.
    void CloseTab(int index);

    const QStringList &RecentFiles() const { return m_recent; }
    void AddRecentFile(const QString &name);
    void RemoveRecentFile(const QString &name, bool rebuild);
    void LoadRecentFiles();
    void SaveRecentFiles();
    void UpdateRecentMenus();
    void AClearRecentExecute();

    // Dropped files, in order: documents open, pictures give the active document its
    // insertion point, anything else is refused with a message (the others still follow).
    void DropFiles(const QStringList &names, const QPoint &globalPos);

    TFileDialogSetup OD, OTD, SD;

Q_SIGNALS:
    // A picture file dropped on a document; inserting it is the picture command's work.
    void PictureDropped(TfrmDoc *doc, const QString &fileName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AddDocumentTab(TfrmDoc *doc);
    bool WriteDocument(TfrmDoc *doc, const QString &fileName);
    void ShowFirstUsedSide(TfrmDoc *doc);
    void FocusCanvas(TfrmDoc *doc);
    void SettleLayout();

    TfrmVelmoraMain *m_main;
    QStringList m_recent;
};
