#include "musicplayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include <signal.h>

namespace {

const QStringList TimGM6mb{QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2")};
const QString Stream = QStringLiteral("pulseaudio");

QString assetsDir()
{
    const QString dir = qEnvironmentVariable("TARVELOX_ASSETS");
    return dir.isEmpty() ? QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../assets") : dir;
}

// A PulseAudio server of our own with a null sink, on a socket in `dir`.
class SoundServer
{
public:
    explicit SoundServer(const QString &dir) : m_dir(dir) {}
    ~SoundServer() { kill(); }

    QString address() const { return QStringLiteral("unix:") + m_dir + QStringLiteral("/native"); }

    bool start()
    {
        QDir().mkpath(m_dir + QStringLiteral("/run"));
        QDir().mkpath(m_dir + QStringLiteral("/home"));
        QFile::remove(m_dir + QStringLiteral("/native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir + QStringLiteral("/run"));
        m_process = std::make_unique<QProcess>();
        m_process->setProcessEnvironment(env);
        m_process->setStandardOutputFile(QProcess::nullDevice());
        m_process->setStandardErrorFile(QProcess::nullDevice());
        m_process->start(QStringLiteral("pulseaudio"),
                         {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                          QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=no"),
                          QStringLiteral("--disable-shm=yes"), QStringLiteral("-L"), QStringLiteral("module-null-sink"),
                          QStringLiteral("-L"),
                          QStringLiteral("module-native-protocol-unix socket=%1/native auth-anonymous=1").arg(m_dir)});
        if (!m_process->waitForStarted(5000))
            return false;
        for (int i = 0; i < 100; ++i) {
            QProcess pactl;
            pactl.setStandardOutputFile(QProcess::nullDevice());
            pactl.setStandardErrorFile(QProcess::nullDevice());
            pactl.start(QStringLiteral("pactl"), {QStringLiteral("-s"), address(), QStringLiteral("info")});
            if (pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0)
                return true;
            QTest::qWait(100);
        }
        return false;
    }
    void signal(int number) { ::kill(pid_t(m_process->processId()), number); }
    void kill()
    {
        if (!m_process)
            return;
        signal(SIGCONT);
        m_process->kill();
        m_process->waitForFinished(5000);
        m_process.reset();
    }

private:
    QString m_dir;
    std::unique_ptr<QProcess> m_process;
};

// The null sink's monitor, recorded: whether the music is heard there yet.
class Monitor
{
public:
    explicit Monitor(const QString &server)
    {
        m_parec.setStandardErrorFile(QProcess::nullDevice());
        m_parec.start(QStringLiteral("parec"),
                      {QStringLiteral("-s"), server, QStringLiteral("-d"), QStringLiteral("null.monitor"),
                       QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=32000"),
                       QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=10")});
    }
    ~Monitor()
    {
        m_parec.kill();
        m_parec.waitForFinished(5000);
    }

    // The null sink renders far ahead until someone records it: its monitor gives sound
    // only a second or two later, and what it rendered ahead may hold another stream's.
    // Flowing is silence in each of five tenths of a second in a row.
    bool flowsInSilence()
    {
        QElapsedTimer timer;
        timer.start();
        int tenths = 0;
        while (tenths < 5 && timer.elapsed() < 5000) {
            QElapsedTimer tenth;
            tenth.start();
            QByteArray more;
            while (tenth.elapsed() < 100)
                more += m_parec.waitForReadyRead(int(100 - tenth.elapsed())) ? m_parec.readAll() : QByteArray();
            tenths = !more.isEmpty() && !loud(more) ? tenths + 1 : 0;
        }
        return tenths == 5;
    }
    // Once heard, heard: QTRY_VERIFY asks again after the first yes, and a quiet moment
    // of the tune must not take that back.
    bool heard()
    {
        m_parec.waitForReadyRead(10);
        m_heard = m_heard || loud(m_parec.readAll());
        return m_heard;
    }

private:
    static bool loud(const QByteArray &pcm)
    {
        const auto *samples = reinterpret_cast<const int16_t *>(pcm.constData());
        return std::any_of(samples, samples + pcm.size() / 2, [](int16_t v) { return v > 64 || v < -64; });
    }

    QProcess m_parec;
    bool m_heard = false;
};

} // namespace

// The player's own account of what plays, against a real sound server that dies or hangs.
class TestSoundServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_tune = QDir::cleanPath(QDir(assetsDir()).absoluteFilePath(QStringLiteral("hudba.mid")));
        QVERIFY(QFileInfo::exists(m_tune));
    }

    void reportsWhatPlaysAcrossARestart()
    {
        SoundServer server(m_dir.filePath(QStringLiteral("restart")));
        QVERIFY(server.start());
        qputenv("PULSE_SERVER", server.address().toLocal8Bit());
        MusicPlayer player(MusicPlayer::Output::SoundDevice, TimGM6mb);
        player.setFileName(m_tune);
        QTRY_COMPARE_WITH_TIMEOUT(player.driver(), Stream, 5000);
        QCOMPARE(player.file(), m_tune);

        // Nothing plays while the server is gone, and the player says so.
        server.kill();
        QTRY_COMPARE_WITH_TIMEOUT(player.driver(), QString(), 1000);
        QCOMPARE(player.file(), QString());

        // A new server: the tune goes on there of itself.
        QVERIFY(server.start());
        QTRY_COMPARE_WITH_TIMEOUT(player.driver(), Stream, 5000);
        QCOMPARE(player.file(), m_tune);
    }

    void endsAtOnceWhileTheServerHangs()
    {
        SoundServer server(m_dir.filePath(QStringLiteral("hang")));
        QVERIFY(server.start());
        qputenv("PULSE_SERVER", server.address().toLocal8Bit());
        server.signal(SIGSTOP);
        QElapsedTimer timer;
        {
            MusicPlayer player(MusicPlayer::Output::SoundDevice, TimGM6mb);
            player.setFileName(m_tune);
            QTest::qWait(300); // the worker waits for the server's answer now
            timer.start();
        }
        QCOMPARE_LT(timer.elapsed(), 250);

        // Given up on after its deadline: silence, told as such; once it answers again, a tune plays.
        MusicPlayer player(MusicPlayer::Output::SoundDevice, TimGM6mb);
        player.setFileName(m_tune);
        QVERIFY(player.waitUntilIdle(4000));
        QCOMPARE(player.driver(), QString());
        QCOMPARE(player.file(), QString());
        server.signal(SIGCONT);
        player.setFileName(m_tune);
        QTRY_COMPARE_WITH_TIMEOUT(player.driver(), Stream, 5000);
        QCOMPARE(player.file(), m_tune);
    }

    // The first pass renders far faster than it plays, so the server starts the stream on
    // its first steps, not once its 2 s buffer is full. Rendered here at some 1.3 times the
    // speed it plays, the full buffer would take 1.6 s; its first steps take 0.2 s.
    void startsOnItsFirstSteps()
    {
        SoundServer server(m_dir.filePath(QStringLiteral("start")));
        QVERIFY(server.start());
        qputenv("PULSE_SERVER", server.address().toLocal8Bit());
        Monitor monitor(server.address());
        QVERIFY(monitor.flowsInSilence());
        const auto slowly = [](MusicPlayer::Step step) {
            if (step == MusicPlayer::Step::Render)
                std::this_thread::sleep_for(std::chrono::milliseconds(100)); // for 128 ms of music
        };
        MusicPlayer player(MusicPlayer::Output::SoundDevice, TimGM6mb, MusicPlayer::DefaultMemoryCap, slowly);
        QElapsedTimer timer;
        timer.start();
        player.setFileName(m_tune);
        QTRY_VERIFY_WITH_TIMEOUT(monitor.heard(), 5000);
        QCOMPARE_LT(timer.elapsed(), 1000);
    }

private:
    QTemporaryDir m_dir;
    QString m_tune;
};

QTEST_GUILESS_MAIN(TestSoundServer)
#include "tst_soundserver.moc"
