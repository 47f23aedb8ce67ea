// The small dialog before a scan: which scanner, at what resolution, in which mode.
#pragma once

#include "platform/scanner/Scanner.h"

#include <QtWidgets/QDialog>

class QComboBox;

class TScanDialog : public QDialog
{
public:
    explicit TScanDialog(QWidget *parent = nullptr);

    // Lists the scanners SANE finds; false (with the reason) when there is none.
    bool LoadDevices(QString *error);
    TScanOptions Options() const;

    QComboBox *DeviceBox() const { return m_device; }
    QComboBox *ResolutionBox() const { return m_resolution; }
    QComboBox *ModeBox() const { return m_mode; }

private:
    // Fills resolution and mode from the chosen device.
    void DeviceChanged();

    QComboBox *m_device;
    QComboBox *m_resolution;
    QComboBox *m_mode;
};

// The whole scan as a command runs it: the scanners listed (none is an error), the dialog
// answered, then one image acquired under the progress window, which can cancel it. A
// result without an image that was not cancelled names the cause in Error.
TScanResult RunScan(QWidget *parent);
