// CPU cost of the background music, offline through the music player: the
// synthesis of the two passes it keeps (once per tune), then a minute played
// from memory, its CPU time against the minute, and of that the decoding of
// what is kept compressed.
//   music_bench [TUNE.mid]   (default $TARVELOX_ASSETS/hudba.mid, else ../assets/hudba.mid)
//   music_bench --pcm SECONDS [TUNE.mid]   writes that much of the music to stdout instead,
//                                          16-bit little-endian stereo at 32 kHz (bench/run streams it)

#include "musicplayer.h"
#include "pcmqueue.h"

#include <QByteArray>
#include <QFileInfo>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr double Seconds = 60.0;
constexpr double LimitPercent = 2.0;
// Well under the 0.09 % of a core the whole music may take beside streaming a recording.
constexpr double DecodeLimitPercent = 0.03;
constexpr int DecodeRepeats = 20;

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The player's next periods, back in the 16-bit samples the engine keeps.
std::vector<int16_t> renderPcm(MusicPlayer &player, int periods)
{
    constexpr int frames = MusicPlayer::PeriodFrames;
    std::vector<float> period(2 * frames);
    std::vector<int16_t> pcm;
    pcm.reserve(size_t(periods) * period.size());
    for (int i = 0; i < periods; ++i) {
        player.render(period.data(), frames);
        for (float v : period)
            pcm.push_back(int16_t(std::lrint(v * 32767.0f)));
    }
    return pcm;
}

QString defaultTune()
{
    const QByteArray assets = qgetenv("TARVELOX_ASSETS");
    return assets.isEmpty() ? QStringLiteral("../assets/hudba.mid") : QString::fromLocal8Bit(assets) + "/hudba.mid";
}

} // namespace

int main(int argc, char **argv)
{
    double pcmSeconds = 0;
    if (argc > 2 && qstrcmp(argv[1], "--pcm") == 0) {
        pcmSeconds = std::atof(argv[2]);
        argc -= 2;
        argv += 2;
    }
    const QString tune = argc > 1 ? QString::fromLocal8Bit(argv[1]) : defaultTune();
    if (!QFileInfo(tune).isFile()) {
        std::fprintf(stderr, "music_bench: no tune at %s\n", qPrintable(tune));
        return 2;
    }

    const double begin = cpuSeconds();
    MusicPlayer player(MusicPlayer::Output::Offline);
    player.setFileName(QFileInfo(tune).absoluteFilePath());
    if (!player.waitUntilIdle(10000) || player.soundFont().isEmpty()) {
        std::fprintf(stderr, "music_bench: no SoundFont could be loaded\n");
        return 2;
    }

    constexpr int frames = MusicPlayer::PeriodFrames;
    if (pcmSeconds > 0) {
        std::vector<float> period(2 * frames);
        std::vector<int16_t> pcm(2 * frames);
        for (int i = 0; i < int(pcmSeconds * MusicPlayer::SampleRate / frames); ++i) {
            player.render(period.data(), frames);
            for (size_t j = 0; j < period.size(); ++j)
                pcm[j] = int16_t(std::lrint(period[j] * 32767.0f));
            std::fwrite(pcm.data(), sizeof(int16_t), pcm.size(), stdout);
        }
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    player.waitUntilStored(60000);
    const double synthesis = cpuSeconds() - begin;
    const int periods = int(Seconds * MusicPlayer::SampleRate / frames);
    std::vector<float> period(2 * frames);
    double sum = 0;
    const double start = cpuSeconds();
    for (int i = 0; i < periods; ++i) {
        player.render(period.data(), frames);
        for (float v : period)
            sum += double(v) * v;
    }
    const double cpu = cpuSeconds() - start;
    const double rendered = double(periods) * frames / MusicPlayer::SampleRate;
    const double percent = 100.0 * cpu / rendered;

    // The next minute kept as the player keeps it, and played back from there in periods.
    const std::vector<int16_t> next = renderPcm(player, periods);
    PcmQueue queue;
    const std::shared_ptr<CompressedPcm> kept = queue.add(DecodeRepeats);
    kept->append(next.data(), int(next.size() / 2));
    kept->finish();
    const double keptMb = double(kept->bytes()) / 1e6;
    const double rawMb = double(next.size() * sizeof(int16_t)) / 1e6;
    std::vector<int16_t> out(2 * frames);
    const double decodeStart = cpuSeconds();
    int64_t decoded = 0;
    while (int got = queue.read(out.data(), frames))
        decoded += got;
    const double decodeCpu = (cpuSeconds() - decodeStart) / DecodeRepeats;
    const double decodePercent = 100.0 * decodeCpu / rendered;

    std::printf("tune:        %s\n", qPrintable(QFileInfo(tune).fileName()));
    std::printf("SoundFont:   %s\n", qPrintable(player.soundFont()));
    std::printf("settings:    %d Hz, %d-frame periods, polyphony %d, gain %.2f\n", MusicPlayer::SampleRate, frames,
                MusicPlayer::Polyphony, MusicPlayer::Gain);
    std::printf("rendered:    %.1f s, RMS %.4f\n", rendered, std::sqrt(sum / (2.0 * periods * frames)));
    std::printf("synthesis:   %.3f s of CPU once, %s\n", synthesis,
                player.playsFromMemory() ? "then played from memory" : "too long to keep: synthesised as it plays");
    std::printf("CPU:         %.3f s = %.2f %% of one core in real time (limit %.0f %%)\n", cpu, percent, LimitPercent);
    std::printf("kept:        %.2f MB for %.1f s, %.1f %% of its %.2f MB as 16-bit PCM\n", keptMb, rendered,
                100.0 * keptMb / rawMb, rawMb);
    std::printf("decoding:    %.2f ms a minute = %.4f %% of one core (limit %.2f %%)\n", 1000.0 * decodeCpu,
                decodePercent, DecodeLimitPercent);
    if (sum == 0) {
        std::fprintf(stderr, "music_bench: the tune rendered silent\n");
        return 2;
    }
    if (decoded != int64_t(DecodeRepeats) * periods * frames) {
        std::fprintf(stderr, "music_bench: the kept minute played %lld frames\n", static_cast<long long>(decoded));
        return 2;
    }
    return percent <= LimitPercent ? 0 : 1;
}
