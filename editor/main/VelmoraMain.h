// The program's main window.
#pragma once

#include <QtWidgets/QMainWindow>

class TfrmVelmoraMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmVelmoraMain(QWidget *parent = nullptr);
};
