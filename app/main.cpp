// Program start: the application object, then the main window.
#include "editor/main/VelmoraMain.h"

#include <QtGui/QImageReader>
#include <QtWidgets/QApplication>

int main(int argc, char *argv[])
{
    // Large photos are normal in label designs: allow decoding pictures up to 1 GB.
    QImageReader::setAllocationLimit(1024);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Quillark Software"));

    TfrmVelmoraMain mainWindow;
    mainWindow.show();
    return app.exec();
}
