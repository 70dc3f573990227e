#include "musicfile.h"
#include "musicfixtures.h"
#include "musicplayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <numbers>
#include <stdexcept>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int Rate = MusicPlayer::SampleRate;
// The setter must never hold up the UI thread; generous so a busy machine is no failure.
constexpr qint64 SetterLimitMs = 20;
// Longer than any tune the game ships (40 to 90 s), so the tail is a repeat.
constexpr double PastAnyTuneSeconds = 95.0;
constexpr double AudibleRms = 0.005;
constexpr float SilentPeak = 1e-4f;
// The tables only ask whether and which notes sound, which any General MIDI
// font answers; the small one loads in a fifth of the default's time.
const QStringList SmallSoundFont{QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2")};
constexpr double LowHz = 82.41;   // MIDI note 40
constexpr double HighHz = 1046.5; // MIDI note 84

QString fixturesDir()
{
    const QString dir = qEnvironmentVariable("TARVELOX_FIXTURES");
    return dir.isEmpty() ? QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/fixtures") : dir;
}

// Frames of interleaved stereo, each pulled in device-sized periods.
std::vector<float> renderFrames(MusicPlayer &player, int64_t frames)
{
    std::vector<float> out(size_t(frames) * 2);
    for (int64_t at = 0; at < frames; at += MusicPlayer::PeriodFrames)
        player.render(out.data() + at * 2, int(std::min<int64_t>(MusicPlayer::PeriodFrames, frames - at)));
    return out;
}

// Whole periods, like the sound card pulls them.
std::vector<float> renderSeconds(MusicPlayer &player, double seconds)
{
    const int64_t periods = int64_t(std::ceil(seconds * Rate / MusicPlayer::PeriodFrames));
    return renderFrames(player, periods * MusicPlayer::PeriodFrames);
}

double rms(const std::vector<float> &stereo, double from, double to)
{
    const size_t begin = size_t(from * Rate) * 2;
    const size_t end = std::min(stereo.size(), size_t(to * Rate) * 2);
    double sum = 0;
    for (size_t i = begin; i < end; ++i)
        sum += double(stereo[i]) * stereo[i];
    return end > begin ? std::sqrt(sum / double(end - begin)) : 0.0;
}

float peak(const std::vector<float> &stereo)
{
    float most = 0;
    for (float v : stereo)
        most = std::max(most, std::fabs(v));
    return most;
}

// Goertzel power of the left channel at one frequency.
double tonePower(const std::vector<float> &stereo, double hz)
{
    const double coeff = 2.0 * std::cos(2.0 * std::numbers::pi * hz / Rate);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < stereo.size(); i += 2) {
        const double s0 = stereo[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// A 1.5 s tune of strings (slow release, reverb) that starts after half a second's rest and
// holds its last note to the very end: each repeat begins with the tail of the pass before.
QByteArray tailTune()
{
    const QByteArray events("\x00\xc0\x30"         // strings
                            "\x00\xb0\x5b\x7f"     // reverb full
                            "\x83\x60\x90\x3c\x70" // rest 480 ticks, C4 on
                            "\x87\x40\x80\x3c\x40" // held 960 ticks, off at the end
                            "\x00\xff\x2f\x00",
                            21);
    return midiHeader(1) + trackChunk(events);
}

// A tenth of a second of piano and nothing after: a pass shorter than one of the worker's
// steps, so the step in which its first chunk is written is the step in which it ends.
QByteArray shortTune()
{
    const QByteArray events("\x00\xc0\x00"     // piano
                            "\x00\x90\x3c\x70" // C4 on
                            "\x60\x80\x3c\x40" // off after 96 ticks: 0.1 s
                            "\x00\xff\x2f\x00",
                            15);
    return midiHeader(1) + trackChunk(events);
}

// The largest difference between two renderings, and where it is (-1: none).
std::pair<float, int64_t> largestDifference(const std::vector<float> &a, const std::vector<float> &b)
{
    float most = 0;
    int64_t where = -1;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const float d = std::fabs(a[i] - b[i]);
        if (d > most) {
            most = d;
            where = int64_t(i / 2);
        }
    }
    return {most, where};
}

// Redirects fd 2 into a file while alive; text() tells what was printed.
class StderrCapture
{
public:
    StderrCapture()
    {
        if (m_file.open()) {
            fflush(stderr);
            m_saved = dup(STDERR_FILENO);
            dup2(m_file.handle(), STDERR_FILENO);
        }
    }
    ~StderrCapture() { restore(); }
    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

class TestMusicPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsAtOnceOnOneWorker();
    void playsAndRepeats();
    void badFilesAreSilent_data();
    void badFilesAreSilent();
    void silentWithoutSoundFont_data();
    void silentWithoutSoundFont();
    void switchesTune_data();
    void switchesTune();
    void switchingWhileRendering();
    void findsNameInAnyCase_data();
    void findsNameInAnyCase();
    void relativeNameInAnyCasePlays();
    void silentWithoutSoundDevice();
    void fromMemorySoundsAsLive_data();
    void fromMemorySoundsAsLive();
    void tailsCarryOverTheLoop();
    void capCrossedAsThePassEnds();
    void failureOnTheWorkerIsSilence_data();
    void failureOnTheWorkerIsSilence();
    void switchWhileFirstTuneRenders();
    void badFileAfterStoredTuneIsSilent();
    void destroyedWhileRenderingEndsAtOnce();
    void fileNamesAskedAndPlaying();
    void specialFilesRefusedAtOnce_data();
    void specialFilesRefusedAtOnce();

private:
    QByteArray m_tune;
};

void TestMusicPlayer::initTestCase()
{
    m_tune = readAll(tunePath());
    QVERIFY2(!m_tune.isEmpty(), qPrintable(tunePath()));
    QVERIFY(QFileInfo::exists(fixturesDir() + QStringLiteral("/low.mid")));
    QVERIFY(QFileInfo::exists(fixturesDir() + QStringLiteral("/high.mid")));
}

void TestMusicPlayer::startsAtOnceOnOneWorker()
{
    const int before = threadCount();
    QElapsedTimer timer;
    timer.start();
    MusicPlayer player(MusicPlayer::Output::Offline);
    player.setFileName(tunePath());
    QCOMPARE_LT(timer.elapsed(), SetterLimitMs);

    QVERIFY(player.waitUntilIdle());
    QVERIFY(!player.soundFont().isEmpty());
    // Loading the SoundFont must not leave a pool of OpenMP threads behind.
    QCOMPARE_LE(threadCount() - before, 1);
}

void TestMusicPlayer::playsAndRepeats()
{
    MusicPlayer player(MusicPlayer::Output::Offline);
    QCOMPARE(player.fileName(), QString());
    player.setFileName(tunePath());
    QCOMPARE(player.fileName(), tunePath());
    QVERIFY(player.waitUntilIdle());

    const std::vector<float> out = renderSeconds(player, PastAnyTuneSeconds);
    // No silent second anywhere, the seam between two plays included.
    for (int second = 0; second + 1 <= int(PastAnyTuneSeconds); ++second)
        QVERIFY2(rms(out, second, second + 1) > AudibleRms, qPrintable(QStringLiteral("second %1").arg(second)));
    QVERIFY(peak(out) < 1.0f);
}

void TestMusicPlayer::badFilesAreSilent_data()
{
    QTest::addColumn<QString>("kind");
    // clang-format off
    QTest::newRow("missing") << "missing";
    QTest::newRow("unreadable") << "unreadable";
    QTest::newRow("parent is a file") << "parentIsFile";
    QTest::newRow("directory") << "directory";
    QTest::newRow("empty") << "empty";
    QTest::newRow("header only") << "headerOnly";
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("no length") << "noLength";
    QTest::newRow("random bytes") << "random";
    QTest::newRow("header then garbage") << "garbage";
    QTest::newRow("50 MB of notes") << "huge";
    // clang-format on
}

void TestMusicPlayer::badFilesAreSilent()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("hudba.mid"));

    QRandomGenerator random(1234);
    QByteArray bytes;
    if (kind == QLatin1String("empty")) {
        QVERIFY(writeFile(path, {}));
    } else if (kind == QLatin1String("headerOnly")) {
        QVERIFY(writeFile(path, midiHeader(1)));
    } else if (kind == QLatin1String("truncated")) {
        QVERIFY(writeFile(path, m_tune.left(m_tune.size() / 2)));
    } else if (kind == QLatin1String("noLength")) {
        // Everything at tick 0: FluidSynth would repeat this for ever without returning.
        QVERIFY(writeFile(path, midiHeader(1) + trackChunk(QByteArray("\0\xc0\x00\0\xff\x2f\0", 7))));
    } else if (kind == QLatin1String("random")) {
        bytes.resize(64 * 1024);
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        QVERIFY(writeFile(path, bytes));
    } else if (kind == QLatin1String("garbage")) {
        bytes.resize(4096);
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        QVERIFY(writeFile(path, midiHeader(1) + bytes));
    } else if (kind == QLatin1String("huge")) {
        // A real, playable tune, only far too big to be one of ours.
        QByteArray events;
        const QByteArray note("\x00\x90\x3c\x64\x10\x80\x3c\x40", 8);
        events.reserve(50 * 1024 * 1024);
        while (events.size() < 50 * 1024 * 1024)
            events += note;
        QVERIFY(writeFile(path, midiHeader(1) + trackChunk(events + QByteArray("\0\xff\x2f\0", 4))));
    } else if (kind == QLatin1String("directory")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("hudba.mid")));
    } else if (kind == QLatin1String("parentIsFile")) {
        QVERIFY(writeFile(path, m_tune));
        path += QStringLiteral("/hudba.mid");
    } else if (kind == QLatin1String("unreadable")) {
        QVERIFY(writeFile(path, m_tune));
        QVERIFY(QFile::setPermissions(path, {}));
        QFile probe(path);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("this user reads files whatever their permissions");
    }

    StderrCapture stderrCapture;
    MusicPlayer player(MusicPlayer::Output::Offline, SmallSoundFont);
    QElapsedTimer timer;
    timer.start();
    player.setFileName(path);
    QCOMPARE_LT(timer.elapsed(), SetterLimitMs);
    QVERIFY(player.waitUntilIdle());
    QVERIFY(!player.soundFont().isEmpty()); // else silence proves nothing

    timer.restart();
    const std::vector<float> out = renderSeconds(player, 2.0);
    QCOMPARE_LT(timer.elapsed(), 2000);
    QCOMPARE_LT(peak(out), SilentPeak);
    QCOMPARE(stderrCapture.text(), QByteArray());
}

void TestMusicPlayer::silentWithoutSoundFont_data()
{
    QTest::addColumn<bool>("exists");
    // clang-format off
    QTest::newRow("missing") << false;
    QTest::newRow("not a SoundFont") << true;
    // clang-format on
}

void TestMusicPlayer::silentWithoutSoundFont()
{
    QFETCH(bool, exists);
    QTemporaryDir dir;
    const QString font = dir.filePath(QStringLiteral("broken.sf2"));
    if (exists)
        QVERIFY(writeFile(font, QByteArray("RIFF\x10\0\0\0sfbkLIST", 16) + m_tune));

    StderrCapture stderrCapture;
    MusicPlayer player(MusicPlayer::Output::Offline, {font});
    player.setFileName(tunePath());
    QVERIFY(player.waitUntilIdle());
    QCOMPARE(player.soundFont(), QString());
    QCOMPARE_LT(peak(renderSeconds(player, 1.0)), SilentPeak);
    QCOMPARE(stderrCapture.text(), QByteArray());
}

void TestMusicPlayer::switchesTune_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<double>("expectedHz"); // 0: silence
    // clang-format off
    QTest::newRow("low to high") << "low.mid" << "high.mid" << HighHz;
    QTest::newRow("high to low") << "high.mid" << "low.mid" << LowHz;
    QTest::newRow("low to missing") << "low.mid" << "missing.mid" << 0.0;
    QTest::newRow("high to no name") << "high.mid" << "" << 0.0;
    // clang-format on
}

void TestMusicPlayer::switchesTune()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(double, expectedHz);
    const QDir fixtures(fixturesDir());

    MusicPlayer player(MusicPlayer::Output::Offline, SmallSoundFont);
    player.setFileName(fixtures.filePath(first));
    QVERIFY(player.waitUntilIdle());
    const std::vector<float> before = renderSeconds(player, 1.5);
    const bool firstIsLow = first == QLatin1String("low.mid");
    QCOMPARE_GT(tonePower(before, firstIsLow ? LowHz : HighHz), 10 * tonePower(before, firstIsLow ? HighHz : LowHz));

    player.setFileName(second.isEmpty() ? second : fixtures.filePath(second));
    QVERIFY(player.waitUntilIdle());
    renderSeconds(player, 1.0); // the old tune's reverb dies away
    const std::vector<float> after = renderSeconds(player, 1.5);
    if (expectedHz == 0.0) {
        QCOMPARE_LT(peak(after), SilentPeak); // no note left hanging
    } else {
        const double other = expectedHz == LowHz ? HighHz : LowHz;
        QCOMPARE_GT(tonePower(after, expectedHz), 10 * tonePower(after, other));
    }
}

void TestMusicPlayer::switchingWhileRendering()
{
    // The worker swaps tunes while this thread renders, as the sound card's thread does.
    const QDir fixtures(fixturesDir());
    const QStringList names{fixtures.filePath(QStringLiteral("low.mid")),
                            fixtures.filePath(QStringLiteral("missing.mid")), tunePath(),
                            fixtures.filePath(QStringLiteral("high.mid"))};
    MusicPlayer player(MusicPlayer::Output::Offline, SmallSoundFont);
    QVERIFY(player.waitUntilIdle());
    std::vector<float> period(2 * MusicPlayer::PeriodFrames);
    for (int i = 0; i < 400; ++i) {
        player.setFileName(names.at(i % names.size()));
        for (int j = 0; j < 1 + i % 3; ++j)
            player.render(period.data(), MusicPlayer::PeriodFrames);
    }
    QVERIFY(player.waitUntilIdle());
    renderSeconds(player, 1.0);
    const std::vector<float> out = renderSeconds(player, 1.0);
    QCOMPARE_GT(tonePower(out, HighHz), 10 * tonePower(out, LowHz));
}

void TestMusicPlayer::findsNameInAnyCase_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("exact") << QStringList{"hudba.mid"} << "hudba.mid" << "hudba.mid";
    QTest::newRow("capital") << QStringList{"hudba.mid"} << "Hudba.mid" << "hudba.mid";
    QTest::newRow("all upper") << QStringList{"hudba.mid"} << "HUDBA.MID" << "hudba.mid";
    QTest::newRow("folder too") << QStringList{"Hudba/hudba.mid"} << "hudba/HUDBA.mid" << "Hudba/hudba.mid";
    QTest::newRow("exact wins") << QStringList{"hudba.mid", "Hudba.mid"} << "Hudba.mid" << "Hudba.mid";
    QTest::newRow("missing stays") << QStringList{"hudba.mid"} << "hudba2.mid" << "hudba2.mid";
    // clang-format on
}

void TestMusicPlayer::findsNameInAnyCase()
{
    QFETCH(QStringList, files);
    QFETCH(QString, asked);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    for (const QString &file : files) {
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(file).path()));
        QVERIFY(writeFile(dir.filePath(file), m_tune));
    }
    QCOMPARE(MusicFile::resolve(dir.filePath(asked)), dir.filePath(expected));
}

void TestMusicPlayer::relativeNameInAnyCasePlays()
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("hudba.mid")), m_tune));
    const QString start = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));

    MusicPlayer player(MusicPlayer::Output::Offline);
    player.setFileName(QStringLiteral("Hudba.mid"));
    // The name means the folder current when it was set, not one chosen later.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const bool idle = player.waitUntilIdle();
    QVERIFY(QDir::setCurrent(start));
    QVERIFY(idle);
    QCOMPARE(player.fileName(), QStringLiteral("Hudba.mid"));
    QCOMPARE_GT(rms(renderSeconds(player, 2.0), 0.0, 2.0), AudibleRms);
}

void TestMusicPlayer::silentWithoutSoundDevice()
{
    // Run where a "file" driver would leave fluidsynth.wav behind.
    QTemporaryDir dir;
    const QString start = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    QVERIFY(writeFile(QStringLiteral("hudba.mid"), m_tune));

    StderrCapture stderrCapture;
    QElapsedTimer timer;
    {
        auto player = std::make_unique<MusicPlayer>();
        player->setObjectName(QStringLiteral("music"));
        timer.start();
        player->setFileName(QStringLiteral("hudba.mid"));
        QCOMPARE_LT(timer.elapsed(), SetterLimitMs);
        QVERIFY(player->waitUntilIdle());
        QTest::qWait(200); // let a device, if any, play a little
        timer.restart();
    }
    const qint64 destroyMs = timer.elapsed();
    const QByteArray printed = stderrCapture.text();
    const QStringList left = QDir().entryList(QDir::Files);
    QVERIFY(QDir::setCurrent(start));

    QCOMPARE_LT(destroyMs, 500);
    QCOMPARE(printed, QByteArray());
    QCOMPARE(left, QStringList{QStringLiteral("hudba.mid")});
}

void TestMusicPlayer::fromMemorySoundsAsLive_data()
{
    QTest::addColumn<QString>("tune");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("stored");
    // clang-format off
    // Three passes and a half: two loop points played from memory, and the stretches between.
    QTest::newRow("tail fixture") << "tail" << qint64(MusicPlayer::DefaultMemoryCap) << 5.25 << true;
    // The first pass, the loop point into the second (at 53 s), and most of the second.
    QTest::newRow("game tune") << "game" << qint64(MusicPlayer::DefaultMemoryCap) << 100.0 << true;
    // 1.5 s take 192 kB, about 80 kB compressed: longer than this cap already in the first
    // pass, so it goes on being synthesised, and repeats.
    QTest::newRow("longer than the cap") << "tail" << qint64(48 * 1024) << 5.25 << false;
    // clang-format on
}

void TestMusicPlayer::fromMemorySoundsAsLive()
{
    QFETCH(QString, tune);
    QFETCH(qint64, cap);
    QFETCH(double, seconds);
    QFETCH(bool, stored);
    QTemporaryDir dir;
    const bool fixture = tune != QLatin1String("game");
    const QString path = fixture ? dir.filePath(QStringLiteral("tail.mid")) : tunePath();
    if (fixture)
        QVERIFY(writeFile(path, tailTune()));

    // Nothing kept: every pass synthesised as it plays, FluidSynth's own loop.
    MusicPlayer live(MusicPlayer::Output::Offline, SmallSoundFont, 0);
    MusicPlayer player(MusicPlayer::Output::Offline, SmallSoundFont, cap);
    live.setFileName(path);
    player.setFileName(path);
    QVERIFY(live.waitUntilIdle(5000));
    QVERIFY(stored ? player.waitUntilStored(20000) : player.waitUntilIdle(5000));
    QCOMPARE(player.playsFromMemory(), stored);
    QVERIFY(!live.playsFromMemory());

    const int64_t frames = int64_t(seconds * Rate);
    const std::vector<float> out = renderFrames(player, frames);
    std::vector<float> expected = renderFrames(live, frames);
    // Both pass through 16-bit samples: the same rendering gives the same numbers.
    constexpr float Rounding = 1.0f / 32767;
    if (fixture && stored) {
        // FluidSynth's chorus and reverb modulate on their own clock, so its third pass is
        // not sample for sample its second; every repeat from memory is that second pass.
        constexpr int64_t Pass = 48000; // 1440 ticks at 120 beats a minute: 1.5 s, 750 blocks
        for (int64_t at = 2 * Pass; at < int64_t(expected.size()) / 2; ++at) {
            const int64_t from = Pass + (at - 2 * Pass) % Pass;
            expected[size_t(at) * 2] = expected[size_t(from) * 2];
            expected[size_t(at) * 2 + 1] = expected[size_t(from) * 2 + 1];
        }
    }
    const auto [difference, at] = largestDifference(out, expected);
    QVERIFY2(difference <= Rounding, qPrintable(QStringLiteral("%1 at frame %2").arg(difference).arg(at)));
    QCOMPARE_GT(rms(out, seconds - 1.5, seconds), AudibleRms); // still playing, repeated
}

void TestMusicPlayer::tailsCarryOverTheLoop()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tail.mid"));
    QVERIFY(writeFile(path, tailTune()));
    MusicPlayer player(MusicPlayer::Output::Offline, SmallSoundFont);
    player.setFileName(path);
    QVERIFY(player.waitUntilStored(5000));
    QVERIFY(player.playsFromMemory());

    const std::vector<float> out = renderFrames(player, 6 * Rate);
    constexpr double Pass = 1.5;
    // The first pass starts in silence; every later one in the tail of the pass before,
    // the stored pass and its repeats from memory alike.
    QCOMPARE_LT(rms(out, 0.0, 0.1), 1e-5);
    for (int pass = 1; pass < 4; ++pass) {
        const double start = pass * Pass + 0.01; // past the block the loop point may fall in
        QVERIFY2(rms(out, start, start + 0.1) > 0.3 * rms(out, start - 0.1, start - 0.01),
                 qPrintable(QStringLiteral("pass %1").arg(pass + 1)));
    }
}

void TestMusicPlayer::capCrossedAsThePassEnds()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.mid"));
    QVERIFY(writeFile(path, shortTune()));
    // Kept in memory; and a cap below the one raw chunk the first step writes, crossed in
    // the step where the first pass ends and the second one's first block is rendered.
    MusicPlayer stored(MusicPlayer::Output::Offline, SmallSoundFont);
    MusicPlayer capped(MusicPlayer::Output::Offline, SmallSoundFont, 8 * 1024);
    stored.setFileName(path);
    capped.setFileName(path);
    QVERIFY(stored.waitUntilStored(5000));
    QVERIFY(stored.playsFromMemory());
    QVERIFY(capped.waitUntilIdle(5000));

    // Two passes of at most 3,264 frames (0.1 s and the block the player ends in): from
    // memory or synthesised, the same rendering, with nothing left out at the loop point.
    const int64_t frames = 2 * 3200;
    const std::vector<float> expected = renderFrames(stored, frames);
    const std::vector<float> out = renderFrames(capped, frames);
    QVERIFY(!capped.playsFromMemory());
    QCOMPARE_GT(rms(expected, 0.0, 0.05), AudibleRms);
    const auto [difference, at] = largestDifference(out, expected);
    QVERIFY2(difference <= 1.0f / 32767, qPrintable(QStringLiteral("%1 at frame %2").arg(difference).arg(at)));
}

void TestMusicPlayer::failureOnTheWorkerIsSilence_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("recovers");
    // clang-format off
    const auto step = [](MusicPlayer::Step s) { return int(s); };
    // The library's set-up failing leaves no synthesizer to try again with.
    QTest::newRow("setting up FluidSynth") << step(MusicPlayer::Step::SetUp) << "length" << false;
    // As a damaged SoundFont's table made the cutter throw.
    QTest::newRow("loading the tune, length_error") << step(MusicPlayer::Step::LoadTune) << "length" << true;
    QTest::newRow("loading the tune, bad_alloc") << step(MusicPlayer::Step::LoadTune) << "alloc" << true;
    QTest::newRow("rendering, length_error") << step(MusicPlayer::Step::Render) << "length" << true;
    QTest::newRow("rendering, bad_alloc") << step(MusicPlayer::Step::Render) << "alloc" << true;
    // clang-format on
}

void TestMusicPlayer::failureOnTheWorkerIsSilence()
{
    QFETCH(int, step);
    QFETCH(QString, kind);
    QFETCH(bool, recovers);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tail.mid"));
    QVERIFY(writeFile(path, tailTune()));

    // Throws on the worker the first time it gets there, as a library or a broken file would.
    std::atomic<int> thrown = 0;
    const auto hook = [&](MusicPlayer::Step at) {
        if (int(at) != step || thrown.fetch_add(1) > 0)
            return;
        if (kind == QLatin1String("alloc"))
            throw std::bad_alloc();
        throw std::length_error("vector::_M_default_append");
    };
    MusicPlayer player(MusicPlayer::Output::Offline, SmallSoundFont, MusicPlayer::DefaultMemoryCap, hook);
    player.setFileName(path);
    QVERIFY(player.waitUntilIdle(5000));
    const std::vector<float> silence = renderFrames(player, Rate);
    QCOMPARE(thrown.load(), 1);
    QCOMPARE_LT(peak(silence), SilentPeak);
    QVERIFY(player.waitUntilIdle(5000));
    // The about box tells the silence as it is.
    QCOMPARE(player.file(), QString());
    QCOMPARE(player.driver(), QString());

    // The next tune plays, or stays silent where FluidSynth never set up; the player answers either way.
    player.setFileName(path);
    QVERIFY(player.waitUntilIdle(5000));
    const std::vector<float> after = renderFrames(player, 2 * Rate);
    QCOMPARE(rms(after, 0.5, 2.0) > AudibleRms, recovers);
    QCOMPARE(player.file(), recovers ? path : QString());
}

void TestMusicPlayer::switchWhileFirstTuneRenders()
{
    const QString high = QDir(fixturesDir()).filePath(QStringLiteral("high.mid"));
    MusicPlayer player(MusicPlayer::Output::Offline, SmallSoundFont);
    player.setFileName(tunePath());
    QVERIFY(player.waitUntilIdle(5000));
    renderFrames(player, Rate / 2);
    QVERIFY(!player.playsFromMemory()); // the game's tune is still rendering
    player.setFileName(high);
    QVERIFY(player.waitUntilStored(5000));
    QVERIFY(player.playsFromMemory());
    QCOMPARE(player.file(), high);

    // The new tune at once, nothing of the old one left.
    const std::vector<float> out = renderFrames(player, 3 * Rate);
    QCOMPARE_GT(tonePower(out, HighHz), 10 * tonePower(out, LowHz));
    QCOMPARE_GT(rms(out, 0.0, 0.5), AudibleRms);
}

void TestMusicPlayer::badFileAfterStoredTuneIsSilent()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tail.mid"));
    const QString bad = dir.filePath(QStringLiteral("bad.mid"));
    QVERIFY(writeFile(path, tailTune()));
    QVERIFY(writeFile(bad, midiHeader(1) + QByteArray(64, '\x90')));
    MusicPlayer player(MusicPlayer::Output::Offline, SmallSoundFont);
    player.setFileName(path);
    QVERIFY(player.waitUntilStored(5000));
    QVERIFY(player.playsFromMemory());
    QCOMPARE_GT(rms(renderFrames(player, 2 * Rate), 0.0, 2.0), AudibleRms);

    player.setFileName(bad);
    QVERIFY(player.waitUntilStored(5000));
    QCOMPARE_LT(peak(renderFrames(player, 2 * Rate)), SilentPeak);
    QCOMPARE(player.file(), QString());

    // FluidSynth was freed with the stored tune: it loads again for the next one.
    player.setFileName(path);
    QVERIFY(player.waitUntilStored(5000));
    QVERIFY(player.playsFromMemory());
    QCOMPARE_GT(rms(renderFrames(player, 2 * Rate), 0.0, 2.0), AudibleRms);
}

void TestMusicPlayer::destroyedWhileRenderingEndsAtOnce()
{
    QElapsedTimer timer;
    {
        MusicPlayer player(MusicPlayer::Output::Offline, SmallSoundFont);
        player.setFileName(tunePath());
        QVERIFY(player.waitUntilIdle(5000));
        QVERIFY(!player.playsFromMemory());
        timer.start();
    }
    // The worker looks for quitting between blocks of a few milliseconds' work.
    QCOMPARE_LT(timer.elapsed(), 250);
}

void TestMusicPlayer::fileNamesAskedAndPlaying()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("a.mid")), tailTune()));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("b.mid")), tailTune()));
    const QString a = dir.filePath(QStringLiteral("A.MID"));
    const QString b = dir.filePath(QStringLiteral("B.MID"));
    MusicPlayer player(MusicPlayer::Output::Offline, SmallSoundFont);
    QVERIFY(player.waitUntilIdle(5000));
    // Each name has its one writer: what was asked at once, what plays once the worker found it.
    for (int i = 0; i < 20; ++i) {
        player.setFileName(a);
        QCOMPARE(player.requested(), a);
        QVERIFY(player.file() != a);
        player.setFileName(b);
        QCOMPARE(player.requested(), b);
        QVERIFY(player.file() != b);
        QVERIFY(player.waitUntilIdle(5000));
        QCOMPARE(player.file(), dir.filePath(QStringLiteral("b.mid")));
        QCOMPARE(player.requested(), b);
    }
}

void TestMusicPlayer::specialFilesRefusedAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    // clang-format off
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("device") << "device";
    // clang-format on
}

void TestMusicPlayer::specialFilesRefusedAtOnce()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = QStringLiteral("/dev/zero");
    if (kind == QLatin1String("fifo")) {
        path = dir.filePath(QStringLiteral("hudba.mid"));
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(MusicFile::read(path), QByteArray()); // a FIFO nobody writes would block a plain open
    QCOMPARE_LT(timer.elapsed(), 100);

    MusicPlayer player(MusicPlayer::Output::Offline, SmallSoundFont);
    player.setFileName(path);
    QVERIFY(player.waitUntilIdle(2000));
    QCOMPARE_LT(peak(renderSeconds(player, 1.0)), SilentPeak);
}

QTEST_GUILESS_MAIN(TestMusicPlayer)
#include "tst_musicplayer.moc"
