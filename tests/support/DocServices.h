// Test services whose active document zoom is that of one document window.
#pragma once

#include "editor/document/Doc.h"
#include "support/TestServices.h"

class DocServices : public TestServices
{
public:
    int ActiveDocumentZoom() override { return doc ? doc->Zoom() : 100; }
    TfrmDoc *doc = nullptr;
};
