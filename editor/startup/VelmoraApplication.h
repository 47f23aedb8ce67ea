// The application object. No exception may cross Qt's event loop: one that reaches it
// is logged and shown as a plain message, and the program goes on.
#pragma once

#include <QtCore/QString>
#include <QtWidgets/QApplication>

class TVelmoraApplication : public QApplication
{
    Q_OBJECT
public:
    TVelmoraApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

// Logs an exception that reached the top and shows it; used by the event loop guard
// and by the handler of exceptions thrown where nothing can catch them. isException is
// false for a thrown object that is no exception, which carries no message.
void ReportUnhandledException(const QString &what, bool isException = true);
// Installs the std::terminate handler that reports before the process ends.
void InstallTerminateHandler();
