// The clipboard formats of the program: rich text, and its own format for copied objects
// ("QuillarkSoftware.Velmora").
#pragma once

#include <QtCore/QString>

inline const QString kClipboardRichText = QStringLiteral("text/rtf");
inline const QString kClipboardVelmora = QStringLiteral("application/x-quillarksoftware.velmora");
