// The running program's version number: major + minor / 10 + release / 100.
#pragma once

double RunningVersionNumber();
