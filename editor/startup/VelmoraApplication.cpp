#include "editor/startup/VelmoraApplication.h"

#include "editor/dialogs/DialogRoutines.h"
#include "editor/services/DialogServices.h"

#include <QtCore/QtGlobal>
#include <exception>
#include <new>

namespace {
bool g_reporting = false;

QString Describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}
} // namespace

TVelmoraApplication::TVelmoraApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TVelmoraApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportUnhandledException(Describe(std::current_exception()));
    }
    return false;
}

void ReportUnhandledException(const QString &what)
{
    qCritical("Unhandled exception: %s", qUtf8Printable(what));
    // An exception thrown while the message is up is only logged, so reports never nest.
    if (g_reporting)
        return;
    g_reporting = true;
    try {
        if (DialogRoutines().ShowErrorReport)
            DialogRoutines().ShowErrorReport(what);
        else
            Dialogs().ShowFatal(QApplication::activeWindow(), QStringLiteral("An error occurred:\n\n%1").arg(what));
    } catch (...) {
    }
    g_reporting = false;
}

void InstallTerminateHandler()
{
    std::set_terminate([] {
        if (std::exception_ptr error = std::current_exception())
            qCritical("Terminating on an unhandled exception: %s", qUtf8Printable(Describe(error)));
        else
            qCritical("Terminating.");
        std::abort();
    });
}
