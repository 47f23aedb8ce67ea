#include "editor/main/VelmoraMain.h"

TfrmVelmoraMain::TfrmVelmoraMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmVelmoraMain"));
    setWindowTitle(QStringLiteral("Velmora"));
    resize(1024, 720);
}
