// The main window's way to printing: File > Print and "Get From Print Layout" open the
// print dialog over the active design, Print Setup chooses the program's printer.
#pragma once

#include <QtCore/QObject>

class QPrinter;
class TfrmDoc;
class TfrmVelmoraMain;
class TPrintLayoutForm;

class TPrintCommands : public QObject
{
    Q_OBJECT
public:
    // Takes over the main window's APrint, APrintSetup and AGetDimFromLayout.
    explicit TPrintCommands(TfrmVelmoraMain *main);

    // The printer the commands use (the program's printer unless a test sets another).
    QPrinter *Printer = nullptr;

    // Opens the print dialog; with dimensionsOnly it only chooses a layout whose label
    // sizes the design takes. Does nothing without a document.
    void APrintExecute(bool dimensionsOnly);
    void APrintSetupExecute();

Q_SIGNALS:
    // The dialog is ready to be shown (for tests and screenshots).
    void DialogOpened(TPrintLayoutForm *form);

private:
    TfrmDoc *ActiveDoc() const;

    TfrmVelmoraMain *m_main;
};
