/*
 * Turns a termination signal into an ordinary quit of the event loop. The handler writes a byte to
 * a socket pair, whose other end wakes a notifier, and quit() then runs as normal code. The write
 * end is shared through wakeFd, which also marks that a watcher is active.
 */
#include "terminationwatcher.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The one watcher's write end, for the handler; -1 while none watches.
std::atomic<int> wakeFd = -1;
// A lock here could deadlock: the handler may interrupt the very thread that holds it.
static_assert(std::atomic<int>::is_always_lock_free);
} // namespace

sigset_t TerminationWatcher::signalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : Signals)
        sigaddset(&set, signal);
    return set;
}

void TerminationWatcher::holdSignals()
{
    const sigset_t set = signalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TerminationWatcher::TerminationWatcher(QObject *parent) : QObject(parent)
{
    // Watched or not, held signals go through now: without a watcher they end the program as before.
    const auto release = qScopeGuard([] {
        const sigset_t set = signalSet();
        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    });
    // m_notifier stays null on this path, so the destructor leaves the first watcher's handlers
    // alone.
    if (wakeFd.load() >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_wake) != 0) {
        m_wake[0] = m_wake[1] = -1;
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_wake[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationWatcher::quit);
    // Set before the handlers go in, so that the first signal already finds a descriptor to write
    // to.
    wakeFd = m_wake[0];

    struct sigaction action = {};
    action.sa_handler = &TerminationWatcher::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(Signals); ++i)
        ::sigaction(Signals[i], &action, &m_previous[i]);
}

TerminationWatcher::~TerminationWatcher()
{
    if (!m_notifier)
        return;
    // Handlers go back first, then the descriptor is withdrawn, and only then are the sockets
    // closed.
    for (std::size_t i = 0; i < std::size(Signals); ++i)
        ::sigaction(Signals[i], &m_previous[i], nullptr);
    wakeFd = -1;
    m_notifier.reset();
    for (int fd : m_wake)
        ::close(fd);
}

void TerminationWatcher::ignoreFromNowOn()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        ::sigaction(Signals[i], &ignore, nullptr);
        // The destructor restores m_previous, so the old actions are replaced here to keep the
        // signals ignored afterwards.
        m_previous[i] = ignore;
    }
}

void TerminationWatcher::onSignal(int)
{
    // Only async-signal-safe work here, and errno as the interrupted code left it.
    const int savedErrno = errno;
    const char byte = 1;
    if (const int fd = wakeFd.load(); fd >= 0) {
        // The socket never blocks; if its buffer is full, the bytes already waiting wake the loop.
        [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

void TerminationWatcher::quit()
{
    char byte;
    // Empties the socket, so several signals give one quit and the notifier does not fire again
    // for old bytes.
    while (::read(m_wake[1], &byte, 1) > 0) {
    }
    QCoreApplication::quit();
}
