// Writes the data files that ship with the program into a folder (normally data/):
//     velmora-datagen <folder>
#include "tools/datagen/ShippedData.h"

#include <QtCore/QTextStream>
#include <QtGui/QGuiApplication>
#include <exception>

int main(int argc, char *argv[])
{
    // Texts are laid out by Qt's font machinery; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        err << "usage: velmora-datagen <data folder>\n";
        return 2;
    }
    try {
        const QStringList written = WriteShippedData(args.at(1));
        QTextStream(stdout) << written.size() << " files written to " << args.at(1) << "\n";
    } catch (const std::exception &error) {
        err << error.what() << "\n";
        return 1;
    }
    return 0;
}
