// Entry routines of the editing dialogs. Each dialog registers its routine here when it
// is linked into the program (see the dialog's own Register… function, called once at
// start-up); the commands that open a dialog are enabled only while its routine is set,
// so a command never runs without the window it needs.
#pragma once

#include <QtCore/QString>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;
class TCDImage;
class TCDObject;
class TCDLabel;
class TCustomFields;

// One step of a tutorial balloon: its text (HTML), the control it points at, offsets
// added to the anchor point and the kind of placement.
struct TTip
{
    QString Text;
    QWidget *Control = nullptr; // not owned
    int X = 0;
    int Y = 0;
    uint8_t Kind = 0;
};

struct TDialogRoutines
{
    // Each member: the dialog's entry routine, or empty while the dialog is not built.
    // Members are added by the dialogs themselves; keep one line per routine.

    // Label properties for a design and the index of its current side; true on OK.
    std::function<bool(TCDLabel &label, int sideIndex)> RunLabelProperties;
    // The disc-contents editor for a design; true on OK.
    std::function<bool(TCDLabel &label)> EditFileList;
    // The fields editor for a design's data-merge table.
    std::function<void(TCustomFields &fields)> EditCustomFields;
    // The picture properties dialog for a picture object (a side's background too); true on OK.
    std::function<bool(TCDImage &picture)> RunPictureProperties;
    // Resamples a picture object's picture (and its alpha copy); true on OK.
    std::function<bool(TCDImage &picture)> RunPictureResize;
    // The options dialog opened on a page; true on OK (the settings are applied).
    std::function<bool(int page)> ShowOptions;
    // The configuration wizard started from the menu.
    std::function<void()> ShowConfigWizard;
    // The update check; a silent one reports only a newer version.
    std::function<void(bool silent)> ShowCheckUpdates;
    // A tutorial balloon with its steps, caption and the setting that keeps it shown.
    std::function<void(const std::vector<TTip> &steps, const QString &caption, const QString &settingName)>
        ShowTutorial;
};

// The one table of the program.
TDialogRoutines &DialogRoutines();
