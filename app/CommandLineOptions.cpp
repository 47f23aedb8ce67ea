/*
 * Answers the two informational options straight from argv, before main creates its application
 * object. Arguments are scanned left to right and the first match decides: its text goes to
 * standard output and 0 comes back as the exit code.
 */
#include "CommandLineOptions.h"

#include "editor/about/EXEVersionData.h"

#include <cstdio>
#include <cstring>

namespace {
const char kUsage[] =
    "Usage: velmora [options] [file ...]\n"
    "Designs and prints labels and covers for CDs, DVDs and their cases.\n"
    "\n"
    "Every file named is opened as a document in a tab of its own: designs (.vlm),\n"
    "templates (.vlt) and documents of the sibling program (.tsy). A name with blanks\n"
    "may be given without quotes. Arguments beginning with \"-\" are options.\n"
    "\n"
    "Options:\n"
    "  --help       Show this text and exit.\n"
    "  --version    Show the program's version and exit.\n"
    "\n"
    "The standard options of the Qt toolkit (such as -platform or -style) are\n"
    "accepted as well.\n";
} // namespace

std::optional<int> HandleInfoOptions(int argc, char *argv[])
{
    // Starts at 1 because argv[0] is the program's name. Only a whole argument matches, and
    // "--version --help" prints the version alone.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            std::fflush(stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            const TEXEVersionData &v = ExeVersion();
            std::printf("%s %s%s\n", qPrintable(v.ProductName), qPrintable(v.FileVersion),
                        v.PreRelease ? " (pre-release)" : "");
            std::fflush(stdout);
            return 0;
        }
    }
    // An empty result, unlike 0, tells main to go on starting.
    return std::nullopt;
}
