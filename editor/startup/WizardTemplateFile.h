// The new-label wizard remembers the template it started from. Templates installed with
// the program are copied into the user's templates folder, so a remembered template of
// the program's own folder is taken from there from now on.
#pragma once

#include <QtCore/QString>

class TRegistryCenter;

// path with its leading oldFolder replaced by newFolder, cut to 255 characters; path
// itself when it does not begin with oldFolder (folders end with "/").
QString MovedTemplatePath(const QString &path, const QString &oldFolder, const QString &newFolder);

// Rewrites the stored wizard record ("NewWizardData") when its template file lies in the
// program's templates folder. A record that is missing, of the wrong size or whose new
// path cannot be stored is left alone.
void MoveWizardTemplateFile(TRegistryCenter &store);
