// What the enabled states of all commands are computed from: the active document, its
// selection, side, history, clipboard and booklet page, and the dialogs the program has.
// Filled once per refresh; every row of the action table states its rule over it.
#pragma once

struct TDialogRoutines;

struct TCommandContext
{
    // An active document window, and the side it shows.
    bool Document = false;
    bool Side = false;
    // Objects of the current side (its current page on the booklet), and the selected ones
    // by kind; texts are those that are not circled texts.
    int Objects = 0;
    int Selected = 0;
    int Pictures = 0;
    int CircledTexts = 0;
    int Texts = 0;
    int Shapes = 0;
    int Groups = 0;
    // How deep groups nest in the deepest selected object (0 without a selected group).
    int GroupNesting = 0;
    // The first selected object is locked.
    bool FirstLocked = false;
    int SideIndex = 0;
    bool Background = false; // the current side has a background picture
    int Columns = 3;         // of the disc-contents listing
    int Zoom = 100;
    bool CanUndo = false;
    bool CanRedo = false;
    bool CanPaste = false; // the clipboard holds something that pastes
    // Properties has a window to open for the selection (or the last click).
    bool Properties = false;
    bool Fields = false; // the design has a data-merge table
    bool OnBooklet = false;
    int Page = 0;
    int Pages = 1;
    int RecentFiles = 0;
    const TDialogRoutines *Routines = nullptr; // never null once filled
};
