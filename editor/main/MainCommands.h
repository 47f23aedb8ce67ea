// The main window's own commands on the active design: zoom and the zoom box, arranging
// and aligning, order, grouping, select all, the size toolbar with the arrow-key
// nudges, picture sizes, booklet pages and the page box, export, the commands that open
// other windows, tutorials and web links.
#pragma once

#include "editor/dialogs/FileDialogs.h"
#include "editor/main/ActionTable.h"
#include "model/document/CDLabel.h"
#include "platform/GdiRect.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <functional>

class QAction;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class TBooklet;
class TfrmDoc;
class TfrmVelmoraMain;

class TMainCommands : public QObject
{
    Q_OBJECT
public:
    // Takes over the main window's commands, its zoom box, page box and size edits.
    explicit TMainCommands(TfrmVelmoraMain *main);

    TfrmDoc *ActiveDoc() const;

    // Zoom: tags 1 out, 2 in, 3 the selection, 4 the page.
    void AZoomInExecute(int tag);
    // A typed or chosen zoom, applied to the active document; the box shows the result.
    void ZoomBoxAccept(const QString &text);
    // Puts the percent into the zoom box and applies it as if typed.
    void SetZoomText(int percent);
    // The zoom box shows the active document's zoom.
    void ShowZoom();

    // Arranging by tag: 1, 2 centre; 3 to 6 align; 7, 8 centre on the page.
    void ACenterHorizExecute(int tag);
    // Order of the first selected object: one step, or to the top or bottom.
    void AMoveUpExecute(bool oneStep);
    void AMoveDownExecute(bool oneStep);
    void ChangeOrderOfFirstSelected(const std::function<void(TCDObject &)> &move);
    void AGroupExecute();
    void AUngroupExecute();
    void ASelectAllExecute();

    // The size toolbar: tag 1 left, 2 top, 3 width, 4 height, value in the display unit.
    void ObjXValueChange(int tag, double value);
    // The same with the value in pixels at 100%.
    void ApplyPositionEdit(int tag, int pixels);
    // Arrow keys while the canvas has the focus: move (Shift: resize) the selection by
    // 10 px, by 1 px with Alt. True when the key was one of the four arrows.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The four edits show the selection bounds in the display unit.
    void UpdatePositionEdits();
    // The edits' step: 10 screen pixels at 100% in the display unit.
    void UpdateSpinIncrements();

    // Mode 0 the picture's own size, 1 keeps the width, 2 keeps the height.
    void AResetSizeExecute(int mode);
    void AResizeImageExecute();
    void ABkPropertiesExecute();

    // Booklet pages of the active design.
    void ABookAddExecute();
    void ABookPrevExecute(int tag);
    void ABookDeleteExecute();
    void ABookPageLeftExecute(int tag);
    void PageBoxAccept(const QString &text);

    // Export of a side as pictures, through the options dialog and the file dialog.
    void AExportCurrentExecute();
    void AExportSideExecute(TSideIndex side);

    void ALabelPropertiesExecute();
    void AFileListExecute();
    void ACustomFieldsExecute();
    void AConfigExecute();
    void ATutorialExecute();
    // The tip of the day, with the settings "ShowTipOfTheDay" and "NextTipIndex".
    void ATipOfTheDayExecute();
    void AResetTutorialsExecute();
    void ASendMailExecute();

    // The export dialog (filters of every picture type the export writes) and the
    // program's open-picture dialog; both start from the setting "LastImgFilter".
    TFileDialogSetup SPD;
    TFileDialogSetup &OPD = OpenPictureSetup();
    // "LastImgFilter" at close: the open-picture dialog's filter when it was changed,
    // else the export dialog's.
    void StoreLastImgFilter();

Q_SIGNALS:
    // A side was exported to this file (the first of its files).
    void Exported(const QString &fileName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *Action(TActionId id) const;
    void On(TActionId id, std::function<void()> handler);
    void ConnectDocument(TfrmDoc *doc);
    // The selection bounds of the current side (pixels at 100%); empty without selection.
    TRect SelectionBounds() const;
    TCDSide *CurrentSide() const;
    TBooklet *CurrentBooklet() const;
    // A change of the current booklet page (with an undo step when snapshot).
    void ChangeBooklet(bool snapshot, const std::function<void(TBooklet &)> &change);

    TfrmVelmoraMain *m_main;
    QComboBox *m_zoomBox = nullptr;
    // The user has typed in the zoom box since its text was last taken.
    bool m_zoomTyped = false;
    QLineEdit *m_pageBox = nullptr;
    QDoubleSpinBox *m_edits[4] = {nullptr, nullptr, nullptr, nullptr};
    QPointer<TfrmDoc> m_connectedDoc;
};
