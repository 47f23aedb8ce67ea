#include "editor/startup/EndSignals.h"

#include <QtCore/QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr std::array<int, 3> kEndSignals{SIGTERM, SIGHUP, SIGINT};

// [0] is written by the handler, [1] read by the event loop; -1 while not in use.
int g_pipe[2] = {-1, -1};
std::array<struct sigaction, kEndSignals.size()> g_previous{};

extern "C" void EndSignalHandler(int signal)
{
    // Nothing but a write may happen here; errno is kept for the code interrupted.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &number, 1);
    errno = saved;
}
} // namespace

TEndSignals::TEndSignals(QObject *parent) : QObject(parent)
{
    if (g_pipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    // The handler must never wait for the reader.
    ::fcntl(g_pipe[0], F_SETFL, ::fcntl(g_pipe[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(g_pipe[1], F_SETFL, ::fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TEndSignals::ReadPipe);
    struct sigaction action {};
    action.sa_handler = EndSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kEndSignals.size(); ++i)
        ::sigaction(kEndSignals[i], &action, &g_previous[i]);
    m_installed = true;
}

TEndSignals::~TEndSignals()
{
    if (!m_installed)
        return;
    Restore();
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TEndSignals::Restore()
{
    for (size_t i = 0; i < kEndSignals.size(); ++i)
        ::sigaction(kEndSignals[i], &g_previous[i], nullptr);
}

void TEndSignals::ReadPipe()
{
    unsigned char number = 0;
    int first = 0;
    while (::read(g_pipe[1], &number, 1) == 1)
        if (first == 0)
            first = number;
    if (first == 0 || m_received != 0)
        return;
    m_received = first;
    // A second signal ends the program at once, as it would have without this object.
    Restore();
    Q_EMIT EndRequested(first);
}
