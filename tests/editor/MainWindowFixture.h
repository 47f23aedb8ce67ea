// A main window with one new, unmodified document in temporary folders, answering its
// dialogs through a recording double. Tests of commands and dialogs that work on the
// active design derive their fixtures from it.
#pragma once

#include "ShellTestSupport.h"
#include "editor/document/Doc.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/VelmoraMain.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDObjectList.h"
#include "model/sides/CDSide.h"

#include <memory>

struct TMainWindowFixture
{
    TMainWindowFixture()
    {
        main = std::make_unique<TfrmVelmoraMain>();
        mgr = new TDocumentManager(main.get());
        mgr->ANewExecute();
        doc = dynamic_cast<TfrmDoc *>(main->ActiveDocument());
        doc->ResetUndo();
    }
    TCDLabel *label() const { return doc->Label(); }
    TCDSide *side() const { return doc->Label()->CurrentSide(); }
    // Adds an object of class T at r to the end of the current side's objects.
    template <class T> T *add(const TRect &r, bool selected = true)
    {
        auto o = std::make_unique<T>(side());
        o->SetRect(r);
        o->SetSelected(selected);
        T *raw = o.get();
        side()->Objects->Insert(side()->Objects->Count(), std::move(o));
        return raw;
    }

    TempFolders folders;
    RecordingDialogs dialogs;
    std::unique_ptr<TfrmVelmoraMain> main;
    TDocumentManager *mgr = nullptr;
    TfrmDoc *doc = nullptr;
};
