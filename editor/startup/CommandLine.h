// Files named on the command line. Every absolute path begins with "/", so only
// arguments beginning with "-" are options. A name with blanks that the caller did not
// quote arrives split into several arguments: the remaining arguments joined by blanks
// are tried as one name first, then each argument as a name of its own.
#pragma once

#include <QtCore/QStringList>

// The names to open, in order (missing ones included, so the caller can report them).
QStringList FilesToOpen(const QStringList &arguments);
