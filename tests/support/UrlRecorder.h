// The program's services with the addresses it would open recorded instead of opened.
#pragma once

#include "editor/services/EditorServices.h"

#include <QtCore/QStringList>

class UrlRecorder : public TEditorServices
{
public:
    using TEditorServices::TEditorServices;
    bool OpenUrl(const QString &url) override
    {
        urls << url;
        return opens;
    }
    QStringList urls;
    bool opens = true; // false: as on a machine with no web browser
};
