#include "fluidrendering.h"
#include "musicfile.h"
#include "musicfixtures.h"
#include "musicplayer.h"
#include "soundfontsubset.h"
#include "tuneinstruments.h"
#include "tunewalk.h"

#include <QElapsedTimer>
#include <QVersionNumber>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const QString Font = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
const QByteArray EndOfTrack("\x00\xff\x2f\x00", 4);

QByteArray bytes(const char *data, size_t size) { return QByteArray(data, qsizetype(size)); }
#define B(literal) bytes(literal, sizeof(literal) - 1)

QByteArray tune(const QByteArray &events) { return midiHeader(1) + trackChunk(events + EndOfTrack); }

QByteArray vlq(quint32 n)
{
    QByteArray out(1, char(n & 0x7f));
    while (n >>= 7)
        out.prepend(char(0x80 | (n & 0x7f)));
    return out;
}

// A guitar's E4, held a beat.
const QByteArray Guitar = B("\x00\xc0\x19\x00\x90\x40\x60\x83\x60\x80\x40\x40");
// A piano's C4.
const QByteArray Piano = B("\x00\x90\x3c\x60\x83\x60\x80\x3c\x40");

// Drums from another kit, a program change and a channel left on program 0.
QByteArray kitAndPrograms()
{
    return tune(B("\x00\xc9\x10"                 // drums: kit 16
                  "\x00\xc0\x28"                 // violin
                  "\x00\x99\x24\x64\x00\x26\x64" // kick, snare
                  "\x00\x90\x3c\x60\x00\x48\x60" // C4, C5
                  "\x00\x91\x30\x60"             // piano C3
                  "\x83\x60\x89\x24\x40\x00\x26\x40\x00\x80\x3c\x40\x00\x48\x40\x00\x81\x30\x40"));
}

// The header's length says 262, but FluidSynth looks at its last byte only and reads
// the guitar's track at byte 14; a reader that skips 262 bytes finds a piano's.
QByteArray longHeader()
{
    QByteArray file = B("MThd\x00\x00\x01\x06\x00\x01\x00\x01\x01\xe0") + trackChunk(Guitar + EndOfTrack);
    file.append(QByteArray(8 + 0x106 - file.size(), '\0'));
    return file + trackChunk(Piano + EndOfTrack);
}

// After a system exclusive event, and in FluidSynth 2.3 after a meta event too, a data
// byte continues that event's kind, not the last note's. Read as notes, the bytes after
// it turn into a meta event that hides the guitar; there FluidSynth plays the guitar.
QByteArray runningStatusAfter(const QByteArray &event, const QByteArray &continued)
{
    // Long enough that a wrong reader's hiding meta event (8217 bytes) ends with this one.
    const int text = 8217 - 9 - 3 - 2;
    return tune(B("\x00\xc0\x05\x00\x90\x3c\x60") + event + continued + Guitar + B("\x00\xff\x01") + vlq(text)
                + QByteArray(text, 't'));
}
QByteArray runningStatusAfterMeta()
{
    // FluidSynth: text meta event of 2 bytes.
    return runningStatusAfter(B("\x00\xff\x01\x01h"), B("\x00\x01\x02\x00\xff"));
}
QByteArray runningStatusAfterSysex()
{
    // FluidSynth: a system exclusive message of 3 bytes.
    return runningStatusAfter(B("\x00\xf0\x01\xf7"), B("\x00\x03\x00\x00\xff"));
}

// Days of silence before the note: more than a walk may take.
QByteArray endless()
{
    return B("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x01")
           + trackChunk(B("\x00\xff\x51\x03\xff\xff\xff\xff\xff\xff\x7f") + Guitar.mid(1) + EndOfTrack);
}

// The FluidSynth the music is made with, from its own word.
bool fluidSynthAtLeast(int major, int minor)
{
    const FluidLibrary *fl = FluidLibrary::get();
    const QVersionNumber version =
        fl ? QVersionNumber::fromString(QString::fromLatin1(fl->fluid_version_str())) : QVersionNumber();
    return version >= QVersionNumber(major, minor);
}

// A copy on the heap of exactly these bytes, so that a read past them is seen (under ASan).
struct Exact
{
    explicit Exact(const QByteArray &from) : data(new char[size_t(from.size())]), size(from.size())
    {
        std::memcpy(data.get(), from.constData(), size_t(size));
    }
    QByteArray bytes() const { return QByteArray::fromRawData(data.get(), size); }
    std::unique_ptr<char[]> data;
    qsizetype size;
};

} // namespace

class TestTuneInstruments : public QObject
{
    Q_OBJECT

private slots:
    void soundsAsTheWholeFont_data();
    void soundsAsTheWholeFont();
    void scansWhatATuneNeeds_data();
    void scansWhatATuneNeeds();
    void unreadableTunesGetNoAnswer_data();
    void unreadableTunesGetNoAnswer();
    void aLongTuneGetsNoAnswerInTime();
    void fileCheckReadsWhereFluidSynthReads_data();
    void fileCheckReadsWhereFluidSynthReads();
};

void TestTuneInstruments::soundsAsTheWholeFont_data()
{
    QTest::addColumn<QByteArray>("midi");
    // clang-format off
    QTest::newRow("header length not 6") << longHeader();
    QTest::newRow("running status after a meta event") << runningStatusAfterMeta();
    QTest::newRow("running status after system exclusive") << runningStatusAfterSysex();
    // clang-format on
}

// Tunes that a reader of the bytes of our own read otherwise than FluidSynth: the cut
// font must still play them as the whole font does, guitar and all.
void TestTuneInstruments::soundsAsTheWholeFont()
{
    QFETCH(QByteArray, midi);
    QVERIFY(MusicFile::isCompleteMidi(midi));
    const std::optional<TuneInstruments> needs = TuneInstruments::scan(midi);
    QVERIFY(needs);
    const std::unique_ptr<SoundFontSubset> subset = SoundFontSubset::make(Font, *needs);
    QVERIFY(subset);
    const Rendering whole = renderWithFluid(midi, Font, nullptr, 2.0, false);
    const Rendering cut = renderWithFluid(midi, Font, subset.get(), 2.0, false);
    QVERIFY(!whole.samples.empty());
    QCOMPARE(cut.presets, subset->presets());
    QCOMPARE_LT(cut.presets, whole.presets / 4); // the cut font played
    const QString differs = renderingDifference(whole, cut);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    float loudest = 0;
    for (float v : whole.samples)
        loudest = std::max(loudest, std::fabs(v));
    QCOMPARE_GT(loudest, 0.05f);
}

void TestTuneInstruments::scansWhatATuneNeeds_data()
{
    QTest::addColumn<QByteArray>("midi");
    QTest::addColumn<QStringList>("needed"); // bank:program:key
    QTest::addColumn<QStringList>("notNeeded");
    // clang-format off
    QTest::newRow("programs and drums")
        << kitAndPrograms() << QStringList{"128:16:36", "128:16:38", "128:0:38", "0:40:60", "0:40:72", "0:0:48", "0:0:60"}
        << QStringList{"128:16:60", "0:40:48", "0:16:36", "8:40:60", "128:40:60", "0:1:60", "0:0:36"};
    QTest::newRow("bank select: any bank")
        << tune(B("\x00\xb0\x00\x08\x00\xc0\x19\x00\x90\x40\x60\x00\x99\x2a\x60\x87\x40\x80\x40\x40\x00\x89\x2a\x40"))
        << QStringList{"8:25:64", "0:25:64", "3:25:64", "0:0:64", "128:0:42"} << QStringList{"0:26:64", "8:25:65"};
    QTest::newRow("system exclusive: any bank")
        << tune(B("\x00\xf0\x0a\x41\x10\x42\x12\x40\x00\x7f\x00\x41\xf7\x00\xc2\x38\x00\x92\x45\x60\x87\x40\x82\x45\x40"))
        << QStringList{"128:56:69", "0:56:69", "0:0:69"} << QStringList{"0:57:69", "0:56:70"};
    QTest::newRow("junk after the last track")
        << kitAndPrograms() + B("MTrk\0\0\1\0\x00\xc0\x07") << QStringList{"0:40:60"} << QStringList{"0:7:60"};
    // Running status across notes; after the meta event the next bytes are a meta event
    // of FluidSynth's, no note: key 64 never sounds.
    QTest::newRow("running status")
        << tune(B("\x00\xc3\x05\x00\x93\x3c\x60\x10\x3e\x60\x00\xff\x01\x02hi\x10\x40\x00"))
        << QStringList{"0:5:60", "0:5:62"} << QStringList{"0:5:61", "0:5:64", "0:6:60"};
    // After the meta event FluidSynth 2.3 takes the data bytes for more of it and plays the
    // guitar; 2.4 takes them for a note of the last status, and the guitar's bytes for a meta
    // event that hides it. Either way the walk loads what that FluidSynth plays.
    if (fluidSynthAtLeast(2, 4))
        QTest::newRow("running status after a meta event") << runningStatusAfterMeta()
            << QStringList{"0:5:60", "0:5:1", "0:0:1"} << QStringList{"0:25:64", "0:0:64"};
    else
        QTest::newRow("running status after a meta event") << runningStatusAfterMeta()
            << QStringList{"0:25:64", "0:5:60", "0:0:64"} << QStringList{"0:5:1", "0:25:1"};
    QTest::newRow("header length not 6") << longHeader() << QStringList{"0:25:64", "0:0:64"}
                                         << QStringList{"0:0:60", "0:25:60"};
    // FluidSynth takes the data byte for one.
    QTest::newRow("a status where data belongs") << tune(B("\x00\x90\x3c\x90")) << QStringList{"0:0:60"}
                                                 << QStringList{"0:0:16"};
    // clang-format on
}

void TestTuneInstruments::scansWhatATuneNeeds()
{
    QFETCH(QByteArray, midi);
    QFETCH(QStringList, needed);
    QFETCH(QStringList, notNeeded);
    const std::optional<TuneInstruments> needs = TuneInstruments::scan(midi);
    QVERIFY(needs);
    const auto check = [&](const QStringList &cases, bool expected) {
        for (const QString &c : cases) {
            const QStringList parts = c.split(QLatin1Char(':'));
            const bool got = needs->keys(parts[0].toInt(), parts[1].toInt()).test(size_t(parts[2].toInt()));
            QVERIFY2(got == expected, qPrintable(c));
        }
    };
    check(needed, true);
    check(notNeeded, false);
}

void TestTuneInstruments::unreadableTunesGetNoAnswer_data()
{
    QTest::addColumn<QByteArray>("midi");
    // clang-format off
    const QByteArray good = kitAndPrograms();
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header alone, 8 bytes") << B("MThd\0\0\0\6");
    QTest::newRow("not MIDI") << B("RIFF\x10\0\0\0RMIDdata");
    QTest::newRow("no track") << midiHeader(1);
    QTest::newRow("track cut short") << good.left(good.size() - 3);
    QTest::newRow("second track missing") << midiHeader(2) + good.mid(14);
    QTest::newRow("data without a status") << tune(B("\x00\x3c\x60"));
    QTest::newRow("real-time byte") << tune(B("\x00\xf8"));
    QTest::newRow("endless length") << tune(B("\x00\xff\x01\xff\xff\xff\xff\x7f"));
    // Files FluidSynth will not play: whatever a reader makes of them, nothing is known.
    QTest::newRow("a chunk before the track") << midiHeader(1) + trackChunk(Piano).replace(0, 4, "Junk")
                                                     + trackChunk(Guitar + EndOfTrack);
    QTest::newRow("SMPTE time") << B("MThd\0\0\0\6\0\1\0\1\xe7\x28") + trackChunk(Guitar + EndOfTrack);
    // clang-format on
}

void TestTuneInstruments::unreadableTunesGetNoAnswer()
{
    QFETCH(QByteArray, midi);
    const Exact exact(midi);
    QVERIFY(!TuneInstruments::scan(exact.bytes()));
}

void TestTuneInstruments::aLongTuneGetsNoAnswerInTime()
{
    const QByteArray midi = endless();
    QVERIFY(MusicFile::isCompleteMidi(midi));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!TuneInstruments::scan(midi)); // then the whole font
    QCOMPARE_LT(timer.elapsed(), 2 * TuneWalk::Deadline.count());
    // The same tune without its silence is walked to the end.
    QCOMPARE(TuneWalk::walk(tune(Guitar), [](const TuneWalk::Event &) {}), TuneWalk::Result::Finished);
    QCOMPARE(TuneWalk::walk(
                 midi, [](const TuneWalk::Event &) {}, std::chrono::milliseconds(20)),
             TuneWalk::Result::TimedOut);
}

void TestTuneInstruments::fileCheckReadsWhereFluidSynthReads_data()
{
    QTest::addColumn<QByteArray>("midi");
    QTest::addColumn<bool>("complete");
    // clang-format off
    QTest::newRow("a tune") << tune(Guitar) << true;
    QTest::newRow("header alone, 8 bytes") << B("MThd\0\0\0\6") << false;
    QTest::newRow("header alone, 14 bytes") << midiHeader(1) << false;
    // FluidSynth reads the tracks from byte 14 when the length ends in 6, and refuses any other.
    QTest::newRow("length 0x106, track at 14") << B("MThd\0\0\1\6\0\0\0\1\1\xe0") + trackChunk(Guitar + EndOfTrack)
                                               << true;
    QTest::newRow("length 8, padded") << B("MThd\0\0\0\x08\0\0\0\1\1\xe0\0\0") + trackChunk(Guitar + EndOfTrack)
                                      << false;
    QTest::newRow("track length past the end") << tune(Guitar).chopped(1) << false;
    // Found by fuzz_musicfile: FluidSynth 2.3 plays any format, 2.4 only 0 and 1.
    QTest::newRow("format 0xf8ff") << B("MThd\0\0\0\6\xf8\xff\0\1\1\xe0") + trackChunk(Guitar + EndOfTrack) << false;
    QTest::newRow("format 2") << B("MThd\0\0\0\6\0\2\0\1\1\xe0") + trackChunk(Guitar + EndOfTrack) << false;
    QTest::newRow("format 1") << B("MThd\0\0\0\6\0\1\0\1\1\xe0") + trackChunk(Guitar + EndOfTrack) << true;
    // clang-format on
}

void TestTuneInstruments::fileCheckReadsWhereFluidSynthReads()
{
    QFETCH(QByteArray, midi);
    QFETCH(bool, complete);
    const Exact exact(midi);
    QCOMPARE(MusicFile::isCompleteMidi(exact.bytes()), complete);
    // What passes, FluidSynth plays: its notes come through.
    bool noteOn = false;
    const TuneWalk::Result walked = TuneWalk::walk(
        midi, [&](const TuneWalk::Event &event) { noteOn = noteOn || event.type == TuneWalk::Event::NoteOn; });
    QCOMPARE(walked, TuneWalk::Result::Finished);
    if (complete)
        QVERIFY(noteOn);
}

QTEST_GUILESS_MAIN(TestTuneInstruments)
#include "tst_tuneinstruments.moc"
