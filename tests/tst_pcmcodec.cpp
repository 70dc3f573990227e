#include "musicfixtures.h"
#include "musicplayer.h"
#include "pcmcodec.h"
#include "pcmqueue.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using Samples = std::vector<int16_t>; // interleaved stereo

constexpr int Chunk = CompressedPcm::ChunkFrames;
constexpr int Rate = MusicPlayer::SampleRate;
constexpr double TuneSeconds = 53.0; // one pass of the game's tune
// A coded block's header, and a partly used last byte in each channel's stream.
constexpr double BlockOverhead = 8;

// One pass of the game's tune as the player plays it; rendered once a run.
const Samples &tune()
{
    static const Samples samples = [] {
        Samples out;
        MusicPlayer player(MusicPlayer::Output::Offline);
        player.setFileName(tunePath());
        if (!player.waitUntilIdle(10000) || player.soundFont().isEmpty())
            return out;
        const auto frames = int64_t(TuneSeconds * Rate);
        std::vector<float> period(size_t(MusicPlayer::PeriodFrames) * 2);
        for (int64_t at = 0; at < frames; at += MusicPlayer::PeriodFrames) {
            const int n = int(std::min<int64_t>(MusicPlayer::PeriodFrames, frames - at));
            player.render(period.data(), n);
            for (int i = 0; i < 2 * n; ++i)
                out.push_back(int16_t(std::lrint(period[size_t(i)] * 32767.0f)));
        }
        return out;
    }();
    return samples;
}

int16_t sample(double v) { return int16_t(std::lrint(std::clamp(v, -32768.0, 32767.0))); }

Samples signal(const QString &kind, int frames)
{
    if (kind == QLatin1String("tune"))
        return Samples(tune().begin(), tune().begin() + std::min<qsizetype>(tune().size(), qsizetype(frames) * 2));
    Samples out(size_t(frames) * 2);
    QRandomGenerator random(4321);
    constexpr double Pi = std::numbers::pi;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / Rate;
        double left = 0, right = 0;
        if (kind == QLatin1String("sine")) {
            left = 16000 * std::sin(2 * Pi * 440 * t);
            right = 12000 * std::sin(2 * Pi * 660 * t + 1);
        } else if (kind == QLatin1String("extremes")) {
            left = right = i % 2 ? 32767 : -32768; // mid and side overflow 16 bits on the way
        } else if (kind == QLatin1String("opposite extremes")) {
            left = i % 2 ? 32767 : -32768;
            right = i % 2 ? -32768 : 32767;
        } else if (kind == QLatin1String("clicks")) {
            // A loud tone in side only, clicking from one extreme to the other once a block:
            // the third difference of side at a click takes all of 20 bits.
            const int click = i % Chunk - 2000;
            left = click >= 0 && click < 4 ? (click % 2 ? 32767 : -32767) : 32767 * std::sin(2 * Pi * 1000 * t);
            right = -left - 1;
        } else if (kind == QLatin1String("left square")) {
            left = i / 37 % 2 ? 32767 : -32768;
        } else if (kind == QLatin1String("noise")) {
            left = random.bounded(-32768, 32768);
            right = random.bounded(-32768, 32768);
        } else if (kind == QLatin1String("sweep")) {
            // 20 Hz to 16 kHz, exponentially, over the whole signal.
            const double length = double(frames) / Rate;
            const double rise = std::log(16000.0 / 20.0);
            const double phase = 2 * Pi * 20 * length / rise * (std::exp(t / length * rise) - 1);
            left = 20000 * std::sin(phase);
            right = -0.5 * left;
        }
        out[size_t(i) * 2] = sample(left);
        out[size_t(i) * 2 + 1] = sample(right);
    }
    return out;
}

// Tones, with a stretch of noise long enough for a whole chunk that does not compress.
Samples mixed(int frames)
{
    Samples out(size_t(frames) * 2);
    QRandomGenerator random(99);
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / Rate;
        const bool noisy = i / 9000 % 2 == 1;
        out[size_t(i) * 2] = noisy ? int16_t(random.bounded(-32768, 32768))
                                   : sample(9000 * std::sin(2 * std::numbers::pi * 220 * t)
                                            + 3000 * std::sin(2 * std::numbers::pi * 1760 * t));
        out[size_t(i) * 2 + 1] =
            noisy ? int16_t(random.bounded(-32768, 32768)) : sample(7000 * std::sin(2 * std::numbers::pi * 330 * t));
    }
    return out;
}

qsizetype firstDifference(const Samples &a, const Samples &b)
{
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return ia == a.end() && ib == b.end() ? -1 : qsizetype(ia - a.begin()) / 2;
}

} // namespace

class TestPcmCodec : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void queueGivesBackWhatWentIn_data();
    void queueGivesBackWhatWentIn();
    void playedOnceIsFreed_data();
    void playedOnceIsFreed();
};

void TestPcmCodec::roundTrip_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("frames");
    QTest::addColumn<double>("share"); // of the raw size the blocks may take, past their overhead
    // clang-format off
    QTest::newRow("silence") << "silence" << Chunk << 0.07; // a bit a sample
    QTest::newRow("one frame") << "sine" << 1 << 1.0;
    QTest::newRow("a block and a frame") << "sine" << Chunk + 1 << 0.45;
    QTest::newRow("full-scale extremes") << "extremes" << 3 * Chunk << 0.65;
    QTest::newRow("opposite full-scale extremes") << "opposite extremes" << 3 * Chunk << 0.65;
    QTest::newRow("full-scale clicks in a tone") << "clicks" << 3 * Chunk << 0.45;
    QTest::newRow("full-scale square, left only") << "left square" << 3 * Chunk << 0.1;
    QTest::newRow("white noise") << "noise" << 3 * Chunk + 5 << 1.0; // kept as it is
    QTest::newRow("sine sweep") << "sweep" << 8 * Chunk << 0.55;
    QTest::newRow("the game's tune") << "tune" << int(TuneSeconds * Rate) << 0.62;
    // clang-format on
}

void TestPcmCodec::roundTrip()
{
    QFETCH(QString, kind);
    QFETCH(int, frames);
    QFETCH(double, share);
    const Samples in = signal(kind, frames);
    QCOMPARE(qsizetype(in.size()), qsizetype(frames) * 2);

    constexpr int16_t Untouched = 0x5a5a;
    size_t total = 0;
    int blocks = 0;
    for (int at = 0; at < frames; at += Chunk, ++blocks) {
        const int n = std::min(Chunk, frames - at);
        const std::vector<uint8_t> bytes = PcmCodec::encode(in.data() + size_t(at) * 2, n);
        QVERIFY2(bytes.size() <= PcmCodec::maxBytes(n), qPrintable(QStringLiteral("block at %1").arg(at)));
        total += bytes.size();
        // Decoded in place of something else, with room after it that must stay as it was.
        Samples out(size_t(n + 1) * 2, Untouched);
        PcmCodec::decode(bytes.data(), bytes.size(), n, out.data());
        const Samples expected(in.begin() + qsizetype(at) * 2, in.begin() + qsizetype(at + n) * 2);
        const qsizetype where = firstDifference(Samples(out.begin(), out.end() - 2), expected);
        QVERIFY2(where < 0, qPrintable(QStringLiteral("frame %1").arg(at + where)));
        QCOMPARE(out[size_t(n) * 2], Untouched);
        QCOMPARE(out[size_t(n) * 2 + 1], Untouched);
    }
    const double raw = double(frames) * 2 * sizeof(int16_t);
    QVERIFY2(double(total) <= share * raw + blocks * BlockOverhead,
             qPrintable(QStringLiteral("%1 of %2 bytes: %3 %").arg(total).arg(raw).arg(100.0 * double(total) / raw)));
}

void TestPcmCodec::queueGivesBackWhatWentIn_data()
{
    QTest::addColumn<int>("plays");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QList<int>>("writes"); // sizes of the pieces, over and over
    QTest::addColumn<QList<int>>("reads");
    QTest::addColumn<bool>("asWritten"); // right behind the writer, or once it is all there
    // clang-format off
    const QList<int> oddWrites{1, 333, 4095, 7, 8200};
    const QList<int> oddReads{5, 1000, 2, 4097};
    QTest::newRow("once, as written") << 1 << 6 * Chunk + 17 << oddWrites << oddReads << true;
    QTest::newRow("once, after writing") << 1 << 6 * Chunk + 17 << oddWrites << oddReads << false;
    QTest::newRow("three times, as written") << 3 << 6 * Chunk + 17 << oddWrites << oddReads << true;
    QTest::newRow("three times, after writing") << 3 << 6 * Chunk + 17 << oddWrites << oddReads << false;
    QTest::newRow("three times, whole chunks") << 3 << 4 * Chunk << QList<int>{Chunk} << QList<int>{Chunk} << true;
    QTest::newRow("three times, within a chunk") << 3 << 1000 << QList<int>{100} << QList<int>{77} << true;
    // The sound server's large reads: whole chunks between a part of one and the next.
    const QList<int> largeReads{Chunk + 3, 3 * Chunk, 2 * Chunk - 3, 5 * Chunk};
    QTest::newRow("once, large reads") << 1 << 6 * Chunk + 17 << oddWrites << largeReads << false;
    QTest::newRow("three times, large reads") << 3 << 6 * Chunk + 17 << oddWrites << largeReads << false;
    // clang-format on
}

void TestPcmCodec::queueGivesBackWhatWentIn()
{
    QFETCH(int, plays);
    QFETCH(int, frames);
    QFETCH(QList<int>, writes);
    QFETCH(QList<int>, reads);
    QFETCH(bool, asWritten);

    // As the player does: a part played once as it is written, then one that repeats.
    const Samples once = mixed(Chunk + 1);
    const Samples repeated = mixed(frames);
    PcmQueue queue;
    const std::shared_ptr<CompressedPcm> first = queue.add(1);
    first->append(once.data(), int(once.size() / 2));
    first->finish();
    const std::shared_ptr<CompressedPcm> second = queue.add(plays);

    Samples out;
    qsizetype nextRead = 0;
    // Reads until less is ready than asked for; a read may span both parts.
    const auto readReady = [&] {
        for (;;) {
            const int want = reads.at(nextRead++ % reads.size());
            Samples piece(size_t(want) * 2);
            const int got = queue.read(piece.data(), want);
            out.insert(out.end(), piece.begin(), piece.begin() + qsizetype(got) * 2);
            if (got < want)
                return;
        }
    };

    int written = 0;
    for (qsizetype w = 0; written < frames; ++w) {
        const int n = std::min(writes.at(w % writes.size()), frames - written);
        second->append(repeated.data() + size_t(written) * 2, n);
        written += n;
        if (asWritten) {
            readReady();
            QVERIFY(queue.waiting());
            QCOMPARE(queue.framesAhead(), int64_t(0));
        } else {
            QCOMPARE(queue.framesAhead(), int64_t(once.size() / 2) + written);
        }
    }
    second->finish();
    QVERIFY(!queue.waiting());
    for (int turn = 0; !queue.empty(); ++turn) {
        QVERIFY(turn < 10 * plays * (frames + int(once.size() / 2)));
        readReady();
    }

    const qsizetype onceSamples = qsizetype(once.size());
    const qsizetype passSamples = qsizetype(repeated.size());
    QCOMPARE(qsizetype(out.size()), onceSamples + plays * passSamples);
    const Samples played(out.begin(), out.begin() + onceSamples);
    QCOMPARE(firstDifference(played, once), qsizetype(-1));
    const Samples firstPlay(out.begin() + onceSamples, out.begin() + onceSamples + passSamples);
    QCOMPARE(firstDifference(firstPlay, repeated), qsizetype(-1));
    for (int play = 1; play < plays; ++play) {
        const auto begin = out.begin() + onceSamples + play * passSamples;
        QVERIFY2(firstDifference(Samples(begin, begin + passSamples), firstPlay) < 0,
                 qPrintable(QStringLiteral("play %1").arg(play + 1)));
    }
}

void TestPcmCodec::playedOnceIsFreed_data()
{
    QTest::addColumn<int>("plays");
    // clang-format off
    QTest::newRow("played once") << 1;
    QTest::newRow("played twice") << 2;
    // clang-format on
}

void TestPcmCodec::playedOnceIsFreed()
{
    QFETCH(int, plays);
    constexpr int Chunks = 8;
    constexpr int Frames = Chunks * Chunk + 100;
    const Samples in = mixed(Frames);
    // What each chunk takes compressed: the queue may hold these and little else.
    std::vector<int64_t> sizes;
    for (int at = 0; at < Frames; at += Chunk)
        sizes.push_back(int64_t(PcmCodec::encode(in.data() + size_t(at) * 2, std::min(Chunk, Frames - at)).size()));
    const auto heldFrom = [&](int64_t chunk) {
        int64_t sum = 0;
        for (size_t i = size_t(chunk); i < sizes.size(); ++i)
            sum += sizes[i];
        return sum;
    };
    // Once finished: the chunks' own bookkeeping, and the one being played, decoded.
    const int64_t bookkeeping = int64_t(sizes.size()) * 64;
    const int64_t slack = bookkeeping + int64_t(Chunk) * 2 * int64_t(sizeof(int16_t));

    PcmQueue queue;
    const std::shared_ptr<CompressedPcm> pcm = queue.add(plays);
    pcm->append(in.data(), Frames);
    pcm->finish();
    QCOMPARE(pcm->frames(), int64_t(Frames));
    const int64_t stored = pcm->bytes();
    QVERIFY(stored >= heldFrom(0) && stored <= heldFrom(0) + bookkeeping); // no raw frames left

    Samples piece(1500 * 2);
    int64_t played = 0;
    int64_t last = -1; // the first read decodes a chunk, into memory it keeps
    while (!queue.empty()) {
        played += queue.read(piece.data(), 1500);
        const int64_t position = played - (plays - 1) * int64_t(Frames);
        const int64_t held = position <= 0 ? heldFrom(0) : heldFrom(position / Chunk);
        const QString where =
            QStringLiteral("after %1 frames: %2 bytes, %3 compressed").arg(played).arg(pcm->bytes()).arg(held);
        QVERIFY2(pcm->bytes() >= held && pcm->bytes() <= held + slack, qPrintable(where));
        QVERIFY2(last < 0 || position <= 0 || pcm->bytes() <= last, qPrintable(where));
        last = pcm->bytes();
    }
    QCOMPARE(played, int64_t(plays) * Frames);
    QCOMPARE_LT(pcm->bytes(), stored / 4); // all but the last, short chunk gone
}

QTEST_GUILESS_MAIN(TestPcmCodec)
#include "tst_pcmcodec.moc"
