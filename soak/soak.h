#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

class MainWindow;
class QAbstractButton;

// Plays the real window for a given time with random keys, pauses, give-ups,
// new games and settings with good and bad files, and checks the game's
// invariants after every event.
class Soak : public QObject
{
    Q_OBJECT

public:
    static constexpr int EventIntervalMs = 20; // about 50 events a second
    static constexpr int FirstRssMinute = 5;
    static constexpr qint64 AllowedGrowthKb = 2048;
    static constexpr int StuckModalMs = 5000;

    Soak(MainWindow &window, int minutes, quint32 seed);

    void start();
    // Zero when every invariant held and memory stayed flat.
    int exitCode() const;

private:
    void step();
    void playStep();
    void settingsStep();
    void newGame();
    void key(int qtKey);
    void click(QAbstractButton *button);
    void whenModal(int delayMs, std::function<void(QWidget *)> action);
    void watchModal();
    void check(const char *after);
    void fail(const QString &what);
    void makeFiles();
    void report();
    void finish();
    static qint64 residentKb();
    static qint64 heapInUseKb();

    MainWindow &m_window;
    int m_minutes;
    QRandomGenerator m_random;
    QTemporaryDir m_dir;
    QStringList m_pictures;
    QStringList m_music;
    QTimer m_driver;
    QTimer m_watchdog;
    QElapsedTimer m_clock;
    QElapsedTimer m_modalSince;

    bool m_started = false;    // a game has been started at least once
    bool m_escOutside = false; // Esc on another screen turned the game timers on
    int m_lastScore = 0;
    qint64 m_events = 0;
    qint64 m_checks = 0;
    int m_games = 0;
    int m_settingsSaved = 0;
    int m_failures = 0;
    int m_minute = 0;
    qint64 m_rssAtFirst = 0;
    qint64 m_rssAtEnd = 0;
};
