#include "terminationwatcher.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <thread>

// SIGTERM, SIGINT and SIGHUP end the event loop as closing the window does.
class TestTerminationWatcher : public QObject
{
    Q_OBJECT

private:
    static void ignore(int) {}

    static void (*handlerOf(int signal))(int)
    {
        struct sigaction now = {};
        ::sigaction(signal, nullptr, &now);
        return now.sa_handler;
    }

    static bool held(int signal)
    {
        sigset_t now;
        ::pthread_sigmask(SIG_BLOCK, nullptr, &now);
        return sigismember(&now, signal) == 1;
    }

    // Runs the application's event loop until the watcher ends it; false after two seconds.
    static bool loopEndsAfter(int signal)
    {
        QTimer::singleShot(0, [signal] { ::raise(signal); });
        return loopEnds();
    }
    static bool loopEnds()
    {
        QTimer late;
        late.setSingleShot(true);
        QObject::connect(&late, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        late.start(2000);
        return QCoreApplication::exec() == 0;
    }

private slots:
    void signalEndsTheLoop_data()
    {
        QTest::addColumn<int>("signal");
        // clang-format off
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        // clang-format on
    }
    void signalEndsTheLoop()
    {
        QFETCH(int, signal);
        struct sigaction mine = {};
        mine.sa_handler = &ignore;
        sigemptyset(&mine.sa_mask);
        struct sigaction before = {};
        QCOMPARE(::sigaction(signal, &mine, &before), 0);
        {
            // One after another, each watcher has the signals while it lives.
            for (int round = 0; round < 2; ++round) {
                const TerminationWatcher watcher;
                QVERIFY(watcher.isWatching());
                QVERIFY(loopEndsAfter(signal));
            }
        }
        // What was there before comes back.
        QVERIFY(handlerOf(signal) == &ignore);
        ::sigaction(signal, &before, nullptr);
    }

    void secondWatcherStaysIdle()
    {
        const TerminationWatcher first;
        {
            const TerminationWatcher second;
            QVERIFY(!second.isWatching());
        }
        // The second one's end leaves the first one's descriptors and handler alone.
        QVERIFY(first.isWatching());
        QVERIFY(loopEndsAfter(SIGTERM));
    }

    // A signal that comes while the program is still being built waits for the watcher, which then
    // ends the loop; the threads started meanwhile never take it.
    void heldSignalWaitsForTheWatcher_data() { signalEndsTheLoop_data(); }
    void heldSignalWaitsForTheWatcher()
    {
        QFETCH(int, signal);
        TerminationWatcher::holdSignals();
        ::raise(signal); // not held, it would end this test
        bool heldOnThread = false;
        std::thread([&heldOnThread] { heldOnThread = held(SIGTERM) && held(SIGINT) && held(SIGHUP); }).join();
        QVERIFY(heldOnThread);
        {
            const TerminationWatcher watcher;
            QVERIFY(!held(signal));
            QVERIFY(loopEnds());
        }
        QVERIFY(!held(SIGTERM) && !held(SIGINT) && !held(SIGHUP));
    }

    // Once the loop is over the program is ending: another signal, on any thread and after the
    // watcher is gone too, must not end it with the signal's status.
    void ignoredOnceTheLoopIsOver()
    {
        constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};
        struct sigaction before[3] = {};
        for (int i = 0; i < 3; ++i)
            ::sigaction(Signals[i], nullptr, &before[i]);
        {
            TerminationWatcher watcher;
            QVERIFY(loopEndsAfter(SIGTERM));
            watcher.ignoreFromNowOn();
            for (int signal : Signals) {
                std::thread([signal] { ::raise(signal); }).join();
                ::raise(signal);
            }
        }
        for (int i = 0; i < 3; ++i) {
            QVERIFY(handlerOf(Signals[i]) == SIG_IGN);
            ::raise(Signals[i]);
            ::sigaction(Signals[i], &before[i], nullptr);
        }
    }

    // A signal may interrupt code between a failing call and its errno check.
    void handlerKeepsErrno()
    {
        const TerminationWatcher watcher;
        // Enough signals, unread, to fill the socket: the handler's writes then fail.
        for (int i = 0; i < 100000; ++i) {
            errno = EDOM;
            ::raise(SIGTERM);
            QCOMPARE(errno, EDOM);
        }
        QVERIFY(loopEndsAfter(SIGTERM));
    }
};

QTEST_GUILESS_MAIN(TestTerminationWatcher)
#include "tst_terminationwatcher.moc"
