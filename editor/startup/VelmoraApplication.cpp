/*
 * Catches exceptions at the two last places they can be seen: event delivery and std::terminate.
 * notify turns a caught exception into text through Describe and passes it to
 * ReportUnhandledException, after which the event loop continues. The terminate handler uses
 * Describe too, but only logs before aborting.
 */
#include "editor/startup/VelmoraApplication.h"

#include "editor/dialogs/DialogRoutines.h"
#include "editor/services/DialogServices.h"

#include <QtCore/QtGlobal>
#include <exception>
#include <new>

namespace {
bool g_reporting = false;

// The message of a thrown object; false when it is no exception.
bool Describe(std::exception_ptr error, QString &message)
{
    try {
        // Rethrowing is how the type behind an exception_ptr is found out.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
        return true;
    } catch (...) {
        message = QStringLiteral("unknown exception");
        return false;
    }
}
} // namespace

TVelmoraApplication::TVelmoraApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TVelmoraApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        QString message;
        const bool isException = Describe(std::current_exception(), message);
        ReportUnhandledException(message, isException);
    }
    // Reached only after an exception; the event then counts as not handled.
    return false;
}

void ReportUnhandledException(const QString &what, bool isException)
{
    qCritical("Unhandled exception: %s", qUtf8Printable(what));
    // An exception thrown while the message is up is only logged, so reports never nest.
    if (g_reporting)
        return;
    // Set before the message opens, since a modal dialog runs its own event loop and can bring
    // another exception back here.
    g_reporting = true;
    // Swallowing a failure of the report itself makes sure the flag is cleared below.
    try {
        if (DialogRoutines().ShowErrorReport)
            DialogRoutines().ShowErrorReport(what, isException);
        else
            Dialogs().ShowFatal(QApplication::activeWindow(), QStringLiteral("An error occurred:\n\n%1").arg(what));
    } catch (...) {
    }
    g_reporting = false;
}

void InstallTerminateHandler()
{
    std::set_terminate([] {
        // Null when terminate was called with no exception in flight, for example by destroying a
        // joinable std::thread.
        if (std::exception_ptr error = std::current_exception()) {
            QString message;
            Describe(error, message);
            qCritical("Terminating on an unhandled exception: %s", qUtf8Printable(message));
        } else {
            qCritical("Terminating.");
        }
        // A terminate handler must not return.
        std::abort();
    });
}
