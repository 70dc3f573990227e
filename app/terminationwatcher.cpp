/*
 * Turns a termination signal into an ordinary end of the event loop. The handler writes a byte
 * into one end of a socket pair; the notifier sees the other end become readable and calls quit()
 * from the event loop. The descriptors are global because a signal handler is given no object, so
 * only one watcher may exist at a time.
 */
#include "terminationwatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int wakeFds[2] = {-1, -1};
constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};
} // namespace

TerminationWatcher::TerminationWatcher(QObject *parent)
    : QObject(parent)
{
    // Without the pair no handler is installed, and the signals keep the effect they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeFds) != 0)
        return;
    m_notifier = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationWatcher::quit);

    struct sigaction action = {};
    action.sa_handler = &TerminationWatcher::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : Signals)
        ::sigaction(s, &action, nullptr);
}

TerminationWatcher::~TerminationWatcher()
{
    // The handlers go first, so that none can write to a descriptor that is already closed.
    for (int s : Signals)
        ::signal(s, SIG_DFL);
    for (int &fd : wakeFds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void TerminationWatcher::onSignal(int)
{
    // Only async-signal-safe work here.
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(wakeFds[0], &byte, 1);
}

void TerminationWatcher::quit()
{
    char byte;
    // Empties the socket, so several signals in a row are handled together. The sockets do not
    // block, so read() fails once nothing is left and ends the loop.
    while (::read(wakeFds[1], &byte, 1) > 0) {
    }
    QCoreApplication::quit();
}
