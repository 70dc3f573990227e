/*
 * Gives MusicPlayer lists of SoundFonts, row by row from a data table, and judges the result by
 * the loudest sample it renders offline, so no sound device is needed. Each row gets its own
 * temporary folder holding a folder, an empty file and a truncated font to stand in the list.
 * Standard error is redirected before the player is built and read after it is destroyed, so
 * whatever is printed from construction to destruction counts against the test.
 */
#include "musicplayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

#include <unistd.h>

namespace {

const QString TimGM6mb = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
// Peaks are fractions of full scale, so this limit lies at -80 dB.
constexpr float SilentPeak = 1e-4f;

QString assetsDir()
{
    const QString dir = qEnvironmentVariable("TARVELOX_ASSETS");
    return dir.isEmpty() ? QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../assets") : dir;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Renders whole periods only, dropping a remainder of the seconds, with two floats for each frame.
// The player moves on as it renders, so a second call measures what follows, not the same music
// again.
float peakOfSeconds(MusicPlayer &player, double seconds)
{
    std::vector<float> period(2 * MusicPlayer::PeriodFrames);
    float most = 0;
    for (int i = 0; i < int(seconds * MusicPlayer::SampleRate / MusicPlayer::PeriodFrames); ++i) {
        player.render(period.data(), MusicPlayer::PeriodFrames);
        for (float v : period)
            most = std::max(most, std::fabs(v));
    }
    return most;
}

// Everything written to fd 2 while alive.
class StderrCapture
{
public:
    StderrCapture()
    {
        if (!m_file.open())
            return;
        // Text buffered before the capture must still go to the old fd 2, so it is flushed before
        // the switch. If the file did not open, m_saved stays -1 and fd 2 is left alone.
        fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { text(); }
    QByteArray text()
    {
        // The first call flushes into the file and then puts the old fd 2 back; -1 marks that as
        // done. Later calls, the destructor's among them, just read the file again from its start.
        if (m_saved >= 0) {
            fflush(stderr);
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
            m_saved = -1;
        }
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

// No usable SoundFont: the player stays silent and quiet, keeps taking tunes
// and goes away at once; a usable one later in the list is still found.
class TestNoSoundFont : public QObject
{
    Q_OBJECT

private slots:
    void silentWithoutUsableFont_data();
    void silentWithoutUsableFont();
};

void TestNoSoundFont::silentWithoutUsableFont_data()
{
    QTest::addColumn<QStringList>("fonts"); // names inside a temporary folder, or absolute
    QTest::addColumn<bool>("expectsSound");
    // clang-format off
    QTest::newRow("one missing") << QStringList{"missing.sf2"} << false;
    QTest::newRow("several missing") << QStringList{"a.sf2", "b/c.sf2", "/nonexistent/d.sf2"} << false;
    QTest::newRow("a folder") << QStringList{"folder.sf2"} << false;
    QTest::newRow("empty file") << QStringList{"empty.sf2"} << false;
    QTest::newRow("cut-off SoundFont") << QStringList{"cut.sf2"} << false;
    // The good font comes last, so sound here proves that the player went past both a missing and
    // an empty file.
    QTest::newRow("missing, then a good one") << QStringList{"missing.sf2", "empty.sf2", TimGM6mb} << true;
    // clang-format on
}

void TestNoSoundFont::silentWithoutUsableFont()
{
    QFETCH(QStringList, fonts);
    QFETCH(bool, expectsSound);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.sf2")));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("empty.sf2")), {}));
    QFile real(TimGM6mb);
    QVERIFY(real.open(QIODevice::ReadOnly));
    // The first 65536 bytes begin like a real font, so the damage shows only once the loader reads
    // further.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("cut.sf2")), real.read(64 * 1024)));
    for (QString &font : fonts)
        font = QDir(dir.path()).absoluteFilePath(font);

    // A failing QVERIFY returns from this function early; the destructor then restores fd 2 for
    // the rows that follow.
    StderrCapture stderrCapture;
    QElapsedTimer timer;
    {
        MusicPlayer player(MusicPlayer::Output::Offline, fonts);
        const QString tune = assetsDir() + QStringLiteral("/hudba.mid");
        player.setFileName(tune);
        QVERIFY(player.waitUntilIdle());
        QCOMPARE(player.soundFont().isEmpty(), !expectsSound);
        const float first = peakOfSeconds(player, 2.0);
        // Another tune and no tune at all are taken as calmly.
        player.setFileName(QString());
        QVERIFY(player.waitUntilIdle());
        player.setFileName(tune);
        QVERIFY(player.waitUntilIdle());
        // A row with sound is judged by the first two seconds alone, a silent one also by a second
        // rendered after the tune was taken away and set again.
        if (expectsSound)
            QCOMPARE_GT(first, 0.01f);
        else
            QCOMPARE_LT(std::max(first, peakOfSeconds(player, 1.0)), SilentPeak);
        // Started as the last statement of the block, so the time measured below is that of the
        // player's destruction.
        timer.start();
    }
    QCOMPARE_LT(timer.elapsed(), 500);
    QCOMPARE(stderrCapture.text(), QByteArray());
}

QTEST_GUILESS_MAIN(TestNoSoundFont)
#include "tst_nosoundfont.moc"
