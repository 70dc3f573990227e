#include "musicengine.h"
#include "pcmcodec.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using Samples = std::vector<int16_t>; // interleaved stereo

constexpr int Chunk = 4096; // frames compressed at a time
constexpr int Rate = MusicEngine::SampleRate;
constexpr double TuneSeconds = 53.0; // one pass of the game's tune
// A coded block's header, and a partly used last byte in each channel's stream.
constexpr double BlockOverhead = 8;

QString tunePath()
{
    const QString dir = qEnvironmentVariable("TARVELOX_ASSETS");
    return (dir.isEmpty() ? QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../assets") : dir)
           + QStringLiteral("/hudba.mid");
}

// One pass of the game's tune as the engine plays it; rendered once a run.
const Samples &tune()
{
    static const Samples samples = [] {
        Samples out;
        MusicEngine engine(MusicEngine::Output::Offline);
        engine.play(tunePath());
        if (!engine.waitUntilIdle(10000) || engine.soundFont().isEmpty())
            return out;
        const auto frames = int64_t(TuneSeconds * Rate);
        std::vector<float> period(size_t(MusicEngine::PeriodFrames) * 2);
        for (int64_t at = 0; at < frames; at += MusicEngine::PeriodFrames) {
            const int n = int(std::min<int64_t>(MusicEngine::PeriodFrames, frames - at));
            engine.render(period.data(), n);
            for (int i = 0; i < 2 * n; ++i)
                out.push_back(int16_t(std::lrint(period[size_t(i)] * 32767.0f)));
        }
        return out;
    }();
    return samples;
}

int16_t sample(double v)
{
    return int16_t(std::lrint(std::clamp(v, -32768.0, 32767.0)));
}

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
};

void TestPcmCodec::roundTrip_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("frames");
    QTest::addColumn<double>("share"); // of the raw size the blocks may take, past their overhead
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

QTEST_MAIN(TestPcmCodec)
#include "tst_pcmcodec.moc"
