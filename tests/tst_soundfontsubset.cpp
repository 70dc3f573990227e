#include "fluidlibrary.h"
#include "fluidsubsetloader.h"
#include "musicfixtures.h"
#include "musicengine.h"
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
constexpr int Rate = MusicEngine::SampleRate;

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

// Rendered as the music engine renders: its rate, voices and gain, block by block.
struct Rendering
{
    std::vector<float> samples;
    int presets = -1;
};

void quiet(int, const char *, void *) {}

Rendering render(const QByteArray &midi, const SoundFontSubset *subset, double seconds)
{
    Rendering out;
    const FluidLibrary *fl = FluidLibrary::get();
    if (!fl)
        return out;
    fl->fluid_set_log_function(FLUID_WARN, quiet, nullptr); // the fallback from a missing bank is one
    fluid_settings_t *settings = fl->new_fluid_settings();
    fl->fluid_settings_setnum(settings, "synth.sample-rate", Rate);
    fl->fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fl->fluid_settings_setint(settings, "synth.polyphony", MusicEngine::Polyphony);
    fl->fluid_settings_setnum(settings, "synth.gain", MusicEngine::Gain);
    fl->fluid_settings_setstr(settings, "player.timing-source", "sample");
    fl->fluid_settings_setint(settings, "synth.dynamic-sample-loading", 0);
    fluid_synth_t *synth = fl->new_fluid_synth(settings);
    if (subset)
        FluidSubsetLoader::install(fl, settings, synth);
    const int id = FluidSubsetLoader::load(fl, synth, Font, subset);
    if (fluid_sfont_t *sfont = id == FLUID_FAILED ? nullptr : fl->fluid_synth_get_sfont_by_id(synth, id)) {
        out.presets = 0;
        fl->fluid_sfont_iteration_start(sfont);
        while (fl->fluid_sfont_iteration_next(sfont))
            ++out.presets;
        fluid_player_t *player = fl->new_fluid_player(synth);
        fl->fluid_player_add_mem(player, midi.constData(), size_t(midi.size()));
        fl->fluid_player_set_loop(player, -1);
        fl->fluid_player_play(player);
        out.samples.resize(size_t(seconds * Rate) / 64 * 64 * 2);
        for (size_t at = 0; at < out.samples.size(); at += 128)
            fl->fluid_synth_write_float(synth, 64, out.samples.data() + at, 0, 2, out.samples.data() + at, 1, 2);
        fl->delete_fluid_player(player);
    }
    fl->delete_fluid_synth(synth);
    fl->delete_fluid_settings(settings);
    return out;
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
    void engineLoadsOnlyWhatTheTunePlays();
};

void TestSoundFontSubset::soundsAsTheWholeFont_data()
{
    QTest::addColumn<QByteArray>("midi");
    QTest::addColumn<double>("seconds");
    // Two passes and the loop point: notes hang over it, reverb and chorus run on.
    QTest::newRow("game tune") << readAll(tunePath()) << 110.0;
    QTest::newRow("another kit, programs") << kitAndPrograms() << 4.0;
    QTest::newRow("bank the font lacks") << missingBank() << 4.0;
    QTest::newRow("system exclusive") << systemExclusive() << 4.0;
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

    const Rendering whole = render(midi, nullptr, seconds);
    const Rendering cut = render(midi, subset.get(), seconds);
    QVERIFY(!whole.samples.empty());
    QCOMPARE(cut.presets, subset->presets());
    QCOMPARE_LT(cut.presets, whole.presets / 4); // it really was the cut one that played
    QCOMPARE_GT(subset->presets(), 0);
    QCOMPARE(cut.samples.size(), whole.samples.size());
    size_t first = 0;
    while (first < whole.samples.size() && std::memcmp(&whole.samples[first], &cut.samples[first], sizeof(float)) == 0)
        ++first;
    QVERIFY2(first == whole.samples.size(), qPrintable(QStringLiteral("differs from frame %1").arg(first / 2)));
    float loudest = 0;
    for (float v : whole.samples)
        loudest = std::max(loudest, std::fabs(v));
    QCOMPARE_GT(loudest, 0.05f); // something played
}

void TestSoundFontSubset::fontsThatCannotBeCutAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("not a SoundFont") << "midi";
    QTest::newRow("cut short") << "short";
    QTest::newRow("compressed samples (version 3)") << "version3";
    QTest::newRow("a pipe") << "fifo";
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

void TestSoundFontSubset::engineLoadsOnlyWhatTheTunePlays()
{
    QTemporaryDir dir;
    const QString trailing = dir.filePath(QStringLiteral("trailing.mid"));
    // FluidSynth reads the one track the header counts and stops there; so does the scan.
    QVERIFY(writeFile(trailing, readAll(tunePath()) + QByteArray("XXXX\0\0\1\0", 8)));

    MusicEngine engine(MusicEngine::Output::Offline, {Font}, 0);
    for (const QString &tune : {tunePath(), trailing}) {
        engine.play(tune);
        QVERIFY(engine.waitUntilIdle(5000));
        // Piano, xylophone, bass, strings, clarinet, and the drum kit.
        QCOMPARE(engine.presetsLoaded(), 6);
        std::vector<float> out(size_t(Rate) * 2);
        engine.render(out.data(), Rate);
        double sum = 0;
        for (float v : out)
            sum += double(v) * v;
        QCOMPARE_GT(std::sqrt(sum / double(out.size())), 0.005); // and it plays
    }
}

QTEST_GUILESS_MAIN(TestSoundFontSubset)
#include "tst_soundfontsubset.moc"
