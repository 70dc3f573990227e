#pragma once

#include <QObject>

#include <csignal>
#include <memory>

class QSocketNotifier;

// Ends the program cleanly on SIGTERM, SIGINT or SIGHUP, as closing the
// window does: the handler only wakes the event loop, which then quits.
// A process has one: a second watcher while the first lives stays idle.
class TerminationWatcher : public QObject
{
    Q_OBJECT

public:
    // Holds the signals back on the calling thread until a watcher is constructed on it, and for
    // good on the threads it starts meanwhile. First thing in main: a signal while the window is
    // still being built then waits for the watcher instead of ending the program, and the threads
    // Qt starts at start-up never run the handler.
    static void holdSignals();

    // Takes the signals and lets through, on this thread, any that were held.
    explicit TerminationWatcher(QObject *parent = nullptr);
    ~TerminationWatcher() override;

    // Whether this watcher has the signals.
    bool isWatching() const { return m_notifier != nullptr; }

    // For once the event loop is over and the program is ending: from now on, and once the
    // watcher is gone too, the signals are ignored, so that another one (a second SIGTERM) on
    // any thread during the teardown cannot end the program with the signal's status.
    void ignoreFromNowOn();

private:
    static sigset_t signalSet();
    static void onSignal(int signal);
    void quit();

    static constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};
    // The handler writes to m_wake[0]; the event loop reads m_wake[1].
    int m_wake[2] = {-1, -1};
    struct sigaction m_previous[std::size(Signals)] = {};
    // Not a child: it must be gone before its descriptor is closed.
    std::unique_ptr<QSocketNotifier> m_notifier;
};
