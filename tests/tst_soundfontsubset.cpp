#include "fluidrendering.h"
#include "musicfixtures.h"
#include "musicplayer.h"
#include "soundfontfixtures.h"
#include "soundfontsubset.h"
#include "tuneinstruments.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <vector>

#include <sys/stat.h>

namespace {

const QString Font = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
constexpr int Rate = MusicPlayer::SampleRate;

template<size_t N>
QByteArray tune(const char (&events)[N])
{
    return midiHeader(1) + trackChunk(QByteArray(events, N - 1) + QByteArray("\x00\xff\x2f\x00", 4));
}

// Drums from another kit, a program change and a channel left on program 0.
QByteArray kitAndPrograms()
{
    return tune("\x00\xc9\x10"                 // drums: kit 16
                "\x00\xc0\x28"                 // violin
                "\x00\x99\x24\x64\x00\x26\x64" // kick, snare
                "\x00\x90\x3c\x60\x00\x48\x60" // C4, C5
                "\x00\x91\x30\x60"             // piano C3
                "\x83\x60\x89\x24\x40\x00\x26\x40\x00\x80\x3c\x40\x00\x48\x40\x00\x81\x30\x40");
}

// A bank the font lacks: FluidSynth falls back to bank 0.
QByteArray missingBank()
{
    return tune("\x00\xb0\x00\x08\x00\xc0\x19" // bank 8, program 25
                "\x00\x90\x40\x60\x00\x99\x2a\x60"
                "\x87\x40\x80\x40\x40\x00\x89\x2a\x40");
}

// A GS reset, which may change what a channel plays.
QByteArray systemExclusive()
{
    return tune("\x00\xf0\x0a\x41\x10\x42\x12\x40\x00\x7f\x00\x41\xf7"
                "\x00\xc2\x38\x00\x92\x45\x60"
                "\x87\x40\x82\x45\x40");
}

// What the tiny fonts' tests play: piano low and high, violin, a drum.
QByteArray tinyTune()
{
    return tune("\x00\xc1\x28"
                "\x00\x90\x30\x60\x00\x90\x48\x60\x00\x91\x3c\x60\x00\x99\x24\x60"
                "\x83\x60\x80\x30\x40\x00\x80\x48\x40\x00\x81\x3c\x40\x00\x89\x24\x40");
}

// The whole cut file, as FluidSynth reads it.
QByteArray readCut(const SoundFontSubset &subset)
{
    QByteArray bytes(qsizetype(subset.size()), '\0');
    return subset.read(0, bytes.data(), subset.size()) ? bytes : QByteArray();
}

} // namespace

class TestSoundFontSubset : public QObject
{
    Q_OBJECT

private slots:
    void soundsAsTheWholeFont_data();
    void soundsAsTheWholeFont();
    void fontsThatCannotBeCutAreRefused_data();
    void fontsThatCannotBeCutAreRefused();
    void damagedFontsAreLoadedWhole_data();
    void damagedFontsAreLoadedWhole();
    void oddFontsSoundAsTheWhole_data();
    void oddFontsSoundAsTheWhole();
    void overlappingSamplesAreLoadedWhole();
    void playerLoadsOnlyWhatTheTunePlays();
};

void TestSoundFontSubset::soundsAsTheWholeFont_data()
{
    QTest::addColumn<QByteArray>("midi");
    QTest::addColumn<double>("seconds");
    // clang-format off
    // Two passes and the loop point: notes hang over it, reverb and chorus run on.
    QTest::newRow("game tune") << readAll(tunePath()) << 110.0;
    QTest::newRow("another kit, programs") << kitAndPrograms() << 4.0;
    QTest::newRow("bank the font lacks") << missingBank() << 4.0;
    QTest::newRow("system exclusive") << systemExclusive() << 4.0;
    // clang-format on
}

void TestSoundFontSubset::soundsAsTheWholeFont()
{
    QFETCH(QByteArray, midi);
    QFETCH(double, seconds);
    QVERIFY(!midi.isEmpty());
    const std::optional<TuneInstruments> needs = TuneInstruments::scan(midi);
    QVERIFY(needs);
    const std::unique_ptr<SoundFontSubset> subset = SoundFontSubset::make(Font, *needs);
    QVERIFY(subset);

    const Rendering whole = renderWithFluid(midi, Font, nullptr, seconds);
    const Rendering cut = renderWithFluid(midi, Font, subset.get(), seconds);
    QVERIFY(!whole.samples.empty());
    QCOMPARE(cut.presets, subset->presets());
    QCOMPARE_LT(cut.presets, whole.presets / 4); // it really was the cut one that played
    QCOMPARE_GT(subset->presets(), 0);
    const QString differs = renderingDifference(whole, cut);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    float loudest = 0;
    for (float v : whole.samples)
        loudest = std::max(loudest, std::fabs(v));
    QCOMPARE_GT(loudest, 0.05f); // something played
}

void TestSoundFontSubset::fontsThatCannotBeCutAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    // clang-format off
    QTest::newRow("missing") << "missing";
    QTest::newRow("not a SoundFont") << "midi";
    QTest::newRow("cut short") << "short";
    QTest::newRow("compressed samples (version 3)") << "version3";
    QTest::newRow("a pipe") << "fifo";
    // clang-format on
}

void TestSoundFontSubset::fontsThatCannotBeCutAreRefused()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("font.sf2"));
    QByteArray font = readAll(Font);
    QVERIFY(!font.isEmpty());
    if (kind == QLatin1String("midi")) {
        QVERIFY(writeFile(path, kitAndPrograms()));
    } else if (kind == QLatin1String("short")) {
        QVERIFY(writeFile(path, font.left(font.size() / 2)));
    } else if (kind == QLatin1String("version3")) {
        const qsizetype at = font.indexOf("ifil");
        QVERIFY(at > 0);
        font[at + 8] = 3;
        QVERIFY(writeFile(path, font));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    const auto needs = TuneInstruments::scan(kitAndPrograms());
    QVERIFY(needs);
    QVERIFY(!SoundFontSubset::make(path, *needs));
    QVERIFY(SoundFontSubset::make(Font, *needs)); // while the real one can be
}

namespace {

// The tiny font with one list chunk's body replaced, the RIFF length kept true.
QByteArray withList(const QByteArray &font, const char *type, const QByteArray &body)
{
    const qsizetype at = font.indexOf(type) - 8;
    const qsizetype length = qsizetype(quint8(font[at + 4]) | quint8(font[at + 5]) << 8 | quint8(font[at + 6]) << 16);
    const QByteArray out = font.left(at) + TinyFont::chunk("LIST", body) + font.mid(at + 8 + length + (length & 1));
    return TinyFont::riff(out.mid(12));
}

// The tiny font ending in a list of its type that says it is shorter than the type's four letters.
QByteArray shortList(const QByteArray &font, const char *type, quint32 length)
{
    const qsizetype at = font.indexOf(type) - 8;
    return TinyFont::riff(font.mid(12, at - 12) + "LIST" + TinyFont::le32(length) + type);
}

// The tiny font with a table chunk's four-letter name changed.
QByteArray renamed(QByteArray font, const char *from, const char *to)
{
    const qsizetype at = font.indexOf(from);
    font.replace(at, 4, to);
    return font;
}

} // namespace

void TestSoundFontSubset::damagedFontsAreLoadedWhole_data()
{
    QTest::addColumn<QByteArray>("font");
    // clang-format off
    const TinyFont good = TinyFont::make();
    const QByteArray bytes = good.bytes();
    QTest::newRow("LIST pdta of 2 bytes") << shortList(bytes, "pdta", 2);
    QTest::newRow("LIST pdta of 0 bytes") << shortList(bytes, "pdta", 0);
    QTest::newRow("an empty last list") << withList(bytes, "pdta", "");
    QTest::newRow("LIST sdta of 0 bytes") << withList(bytes, "sdta", "");
    QTest::newRow("LIST INFO of 2 bytes") << withList(bytes, "INFO", "IN");
    QTest::newRow("LIST pdta without tables") << withList(bytes, "pdta", "pdta");
    QTest::newRow("RIFF length past the file") << bytes.left(bytes.size() - 2);
    QTest::newRow("bytes after the RIFF chunk") << bytes + QByteArray(2, '\0');
    QTest::newRow("tables out of order") << renamed(renamed(renamed(bytes, "pmod", "tmp_"), "pgen", "pmod"), "tmp_", "pgen");
    QTest::newRow("sm24 for the smpl chunk") << withList(bytes, "sdta", "sdta" + TinyFont::chunk("smpl", good.points)
                                                                         + TinyFont::chunk("sm24", QByteArray(good.points.size() / 2, '\0')));
    TinyFont f = good;
    f.presets[2].zones[0].generators = {TinyFont::instrument(7)};
    QTest::newRow("an unplayed preset's instrument missing") << f.bytes();
    f = good;
    f.instruments[2].zones[0].generators = {TinyFont::sample(9)};
    QTest::newRow("an unplayed instrument's sample missing") << f.bytes();
    f = good;
    f.samples[0].end = quint32(f.points.size() / 2 + 1);
    QTest::newRow("a sample past the sample data") << f.bytes();
    f = good;
    f.samples[0].loopEnd = 0xfffffff0; // moved on by the guard points before it in the cut
    QTest::newRow("a loop end its move would wrap") << f.bytes();
    f = good;
    f.version = 3;
    QTest::newRow("version 3") << f.bytes();
    // clang-format on
}

// What cannot be cut as it is or would not sound the same is loaded whole: never an end of the game.
void TestSoundFontSubset::damagedFontsAreLoadedWhole()
{
    QFETCH(QByteArray, font);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("font.sf2"));
    const auto needs = TuneInstruments::scan(tinyTune());
    QVERIFY(needs);
    QVERIFY(writeFile(path, TinyFont::make().bytes()));
    QVERIFY(SoundFontSubset::make(path, *needs)); // the font before the damage is cut
    QVERIFY(writeFile(path, font));
    QVERIFY(!SoundFontSubset::make(path, *needs));
}

void TestSoundFontSubset::oddFontsSoundAsTheWhole_data()
{
    QTest::addColumn<QByteArray>("font");
    // clang-format off
    const TinyFont good = TinyFont::make();
    QTest::newRow("the tiny font") << good.bytes();
    // The format ignores what follows a zone's instrument or sample: a bad index there is no index.
    TinyFont f = good;
    f.presets[1].zones[0].generators.append(TinyFont::instrument(0xffff));
    f.presets[3].zones[1].generators.append(TinyFont::instrument(3));
    QTest::newRow("generators after the instrument") << f.bytes();
    f = good;
    f.instruments[0].zones[1].generators.append(TinyFont::sample(0xffff));
    f.instruments[1].zones[1].generators.append(TinyFont::keys(0, 127));
    QTest::newRow("generators after the sample") << f.bytes();
    // A key range counts only as a zone's first generator: elsewhere the zone sounds every key.
    f = good;
    f.presets[1].zones[0].generators = {TinyFont::pan(20), TinyFont::keys(0, 10), TinyFont::instrument(0)};
    f.instruments[0].zones[1].generators = {TinyFont::looped(), TinyFont::keys(100, 127), TinyFont::sample(1)};
    QTest::newRow("key ranges after another generator") << f.bytes();
    // FluidSynth sets loop points outside their sample right, moved or not.
    f = good;
    f.samples[0].loopEnd = f.samples[0].end + 300;
    f.samples[1].loopStart = f.samples[1].start - 300;
    f.instruments[0].zones[1].generators = {TinyFont::keys(64, 127), TinyFont::looped(), TinyFont::sample(1)};
    QTest::newRow("loop points outside their sample") << f.bytes();
    // Where a zone names nothing, every zone of its instrument stays.
    f = good;
    f.instruments[0].zones.append({{TinyFont::pan(-50)}, {}});
    QTest::newRow("a second global zone") << f.bytes();
    // clang-format on
}

void TestSoundFontSubset::oddFontsSoundAsTheWhole()
{
    QFETCH(QByteArray, font);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("font.sf2"));
    QVERIFY(writeFile(path, font));
    const auto needs = TuneInstruments::scan(tinyTune());
    QVERIFY(needs);
    const std::unique_ptr<SoundFontSubset> subset = SoundFontSubset::make(path, *needs);
    QVERIFY(subset);
    QCOMPARE_LT(subset->size(), font.size());
    const QByteArray cut = readCut(*subset);
    QVERIFY(!cut.isEmpty());
    QVERIFY(!cut.contains(QByteArray("\x29\0\xff\xff", 4))); // no reference to what is not there
    QVERIFY(!cut.contains(QByteArray("\x35\0\xff\xff", 4)));

    const Rendering whole = renderWithFluid(tinyTune(), path, nullptr, 0.5);
    const Rendering cutSound = renderWithFluid(tinyTune(), path, subset.get(), 0.5);
    QCOMPARE(whole.presets, 4);
    QCOMPARE(cutSound.presets, 3); // the organ is left out
    const QString differs = renderingDifference(whole, cutSound);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    float loudest = 0;
    for (float v : whole.samples)
        loudest = std::max(loudest, std::fabs(v));
    QCOMPARE_GT(loudest, 0.05f);
}

// Samples that share their points would each be copied: a crafted font of 2 MB once made 419 MB.
void TestSoundFontSubset::overlappingSamplesAreLoadedWhole()
{
    TinyFont f = TinyFont::make();
    const TinyFont::Sample organ = f.samples[3];
    TinyFont::Header &piano = f.instruments[0];
    for (int i = 0; i < 50; ++i) {
        f.samples.append(organ);
        piano.zones.append({{TinyFont::sample(int(f.samples.size() - 1))}, {}});
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("font.sf2"));
    QVERIFY(writeFile(path, f.bytes()));
    const auto needs = TuneInstruments::scan(tinyTune());
    QVERIFY(needs);
    const std::unique_ptr<SoundFontSubset> subset = SoundFontSubset::make(path, *needs);
    QVERIFY2(
        !subset,
        qPrintable(QStringLiteral("a cut of %1 bytes from %2").arg(subset ? subset->size() : 0).arg(f.bytes().size())));
}

void TestSoundFontSubset::playerLoadsOnlyWhatTheTunePlays()
{
    QTemporaryDir dir;
    const QString trailing = dir.filePath(QStringLiteral("trailing.mid"));
    // FluidSynth reads the one track the header counts and stops there; so does the scan.
    QVERIFY(writeFile(trailing, readAll(tunePath()) + QByteArray("XXXX\0\0\1\0", 8)));

    MusicPlayer player(MusicPlayer::Output::Offline, {Font}, 0);
    for (const QString &tune : {tunePath(), trailing}) {
        player.setFileName(tune);
        QVERIFY(player.waitUntilIdle(5000));
        // Piano, xylophone, bass, strings, clarinet, and the drum kit.
        QCOMPARE(player.presetsLoaded(), 6);
        std::vector<float> out(size_t(Rate) * 2);
        player.render(out.data(), Rate);
        double sum = 0;
        for (float v : out)
            sum += double(v) * v;
        QCOMPARE_GT(std::sqrt(sum / double(out.size())), 0.005); // and it plays
    }
}

QTEST_GUILESS_MAIN(TestSoundFontSubset)
#include "tst_soundfontsubset.moc"
