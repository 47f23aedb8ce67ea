// Entry routines of the editing dialogs. Each dialog registers its routine here when it
// is linked into the program (see the dialog's own Register… function, called once at
// start-up); the commands that open a dialog are enabled only while its routine is set,
// so a command never runs without the window it needs.
#pragma once

#include <QtCore/QStringList>
#include <functional>

class QWidget;
class TCDObject;
class TCDLabel;
class TCDImage;
class TCDShape;
class TCDSide;
class TCDText;
class TfrmDoc;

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
};

// The one table of the program.
TDialogRoutines &DialogRoutines();
