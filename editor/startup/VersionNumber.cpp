#include "editor/startup/VersionNumber.h"

#include <QtCore/QVersionNumber>

double RunningVersionNumber()
{
    // The project's version (CMake's project() VERSION) is the program's version.
    const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(VELMORA_VERSION));
    return version.majorVersion() + version.minorVersion() / 10.0 + version.microVersion() / 100.0;
}
