// Entry routines of the editing dialogs. Each dialog registers its routine here when it
// is linked into the program (see the dialog's own Register… function, called once at
// start-up); the commands that open a dialog are enabled only while its routine is set,
// so a command never runs without the window it needs.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class QImage;
class QWidget;
class TCDImage;
class TCDObject;
class TCDLabel;
class TCDShape;
class TCDSide;
class TCDText;
class TfrmDoc;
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

    // The text editor on a text, circled text or spine of the window's document; true on
    // OK. OK and Apply record their own snapshot through doc.SetModified.
    std::function<bool(TfrmDoc &doc, TCDText &text)> RunTextEditor;
    // The shape dialog, as the text editor.
    std::function<bool(TfrmDoc &doc, TCDShape &shape)> RunShapeDialog;
    // The picture properties dialog, as the text editor (also for background pictures).
    std::function<bool(TfrmDoc &doc, TCDImage &image)> RunPictureProperties;
    // The large-picture question: true when the picture was larger than the side and the
    // routine placed and sized it (the caller then keeps its rectangle).
    std::function<bool(TCDImage &image, TCDSide &side)> HandleLargePicture;
    // The drive selection: edits the document's DrivePath, OnlyFolders and ContentsDepth;
    // true on OK.
    std::function<bool(QWidget *parent, TCDLabel &label)> RunSelectDrive;
    // The CDDB look-up of the audio CD in the drive: on OK, result holds "artist / album"
    // and then the track titles.
    std::function<bool(QWidget *parent, QStringList &result, const QString &server, bool useProxy,
                       const QString &proxyHost, int proxyPort)>
        CDDBLookup;
    // Label properties for a design and the index of its current side; true on OK.
    std::function<bool(TCDLabel &label, int sideIndex)> RunLabelProperties;
    // The disc-contents editor for the design of a document window; true on OK. Apply and
    // OK record their own snapshot through doc.SetModified.
    std::function<bool(TfrmDoc &doc)> EditFileList;
    // The fields editor for a design's data-merge table.
    std::function<void(TCustomFields &fields)> EditCustomFields;
    // Resamples a picture object's picture (and its alpha copy); true on OK.
    std::function<bool(TCDImage &picture)> RunPictureResize;
    // The image effects dialog on a picture's pixels; true on OK (the picture changed).
    std::function<bool(QImage &picture)> RunImageEffects;
    // The options dialog opened on a page; true on OK (the settings are applied).
    std::function<bool(int page)> ShowOptions;
    // The configuration wizard started from the menu.
    std::function<void()> ShowConfigWizard;
    // The update check; a silent one reports only a newer version.
    std::function<void(bool silent)> ShowCheckUpdates;
    // A tutorial balloon with its steps, caption and the setting that keeps it shown.
    std::function<void(const std::vector<TTip> &steps, const QString &caption, const QString &settingName)>
        ShowTutorial;
    // The new-label wizard; true when it made a new document.
    std::function<bool()> RunNewWizard;
    // The help page of a help context.
    std::function<void(int context)> ShowHelp;
    // The about box.
    std::function<void()> ShowAbout;
    // The tip of the day with the stored show flag and next index; false (values kept)
    // when there is no tip to show.
    std::function<bool(bool &showAtStart, int &nextIndex)> RunTipOfTheDay;
    // The error report window for an unhandled error, then sending when the user asks;
    // isException is false for a thrown object that is no exception (no message).
    std::function<void(const QString &message, bool isException)> ShowErrorReport;
};

// The one table of the program.
TDialogRoutines &DialogRoutines();
