#include "editor/startup/VersionNumber.h"

#include "editor/about/EXEVersionData.h"

double RunningVersionNumber()
{
    return ExeVersion().VersionNumber;
}
