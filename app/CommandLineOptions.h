// The options the program answers on the command line without opening a window.
#pragma once

#include <optional>

// "--help" prints the usage text and "--version" the version on standard output; the
// result is then the exit code. Nothing when the program is to start normally.
std::optional<int> HandleInfoOptions(int argc, char *argv[]);
