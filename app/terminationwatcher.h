#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the program cleanly on SIGTERM, SIGINT or SIGHUP, as closing the
// window does: the handler only wakes the event loop, which then quits.
class TerminationWatcher : public QObject
{
    Q_OBJECT

public:
    explicit TerminationWatcher(QObject *parent = nullptr);
    ~TerminationWatcher() override;

private:
    static void onSignal(int signal);
    void quit();

    QSocketNotifier *m_notifier = nullptr;
};
