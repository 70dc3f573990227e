// CPU cost of the background music: renders a minute of the tune offline
// through the player itself and compares the CPU time with the minute.
//   music_bench [TUNE.mid]   (default $TARVELOX_ASSETS/hudba.mid, else ../assets/hudba.mid)

#include "mediaplayer.h"

#include <QByteArray>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr double Seconds = 60.0;
constexpr double LimitPercent = 2.0;

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QString defaultTune()
{
    const QByteArray assets = qgetenv("TARVELOX_ASSETS");
    return assets.isEmpty() ? QStringLiteral("../assets/hudba.mid") : QString::fromLocal8Bit(assets) + "/hudba.mid";
}

} // namespace

int main(int argc, char **argv)
{
    const QString tune = argc > 1 ? QString::fromLocal8Bit(argv[1]) : defaultTune();
    if (!QFileInfo(tune).isFile()) {
        std::fprintf(stderr, "music_bench: no tune at %s\n", qPrintable(tune));
        return 2;
    }

    MediaPlayer player(MediaPlayer::Output::Offline);
    player.setFileName(tune);
    if (!player.waitUntilIdle(10000) || player.soundFont().isEmpty()) {
        std::fprintf(stderr, "music_bench: no SoundFont could be loaded\n");
        return 2;
    }

    constexpr int frames = MusicEngine::PeriodFrames;
    const int periods = int(Seconds * MusicEngine::SampleRate / frames);
    std::vector<float> period(2 * frames);
    double sum = 0;
    const double start = cpuSeconds();
    for (int i = 0; i < periods; ++i) {
        player.render(period.data(), frames);
        for (float v : period)
            sum += double(v) * v;
    }
    const double cpu = cpuSeconds() - start;
    const double rendered = double(periods) * frames / MusicEngine::SampleRate;
    const double percent = 100.0 * cpu / rendered;

    std::printf("tune:        %s\n", qPrintable(QFileInfo(tune).fileName()));
    std::printf("SoundFont:   %s\n", qPrintable(player.soundFont()));
    std::printf("settings:    %d Hz, %d-frame periods, polyphony %d, gain %.2f\n", MusicEngine::SampleRate, frames,
                MusicEngine::Polyphony, MusicEngine::Gain);
    std::printf("rendered:    %.1f s, RMS %.4f\n", rendered, std::sqrt(sum / (2.0 * periods * frames)));
    std::printf("CPU:         %.3f s = %.2f %% of one core in real time (limit %.0f %%)\n", cpu, percent, LimitPercent);
    if (sum == 0) {
        std::fprintf(stderr, "music_bench: the tune rendered silent\n");
        return 2;
    }
    return percent <= LimitPercent ? 0 : 1;
}
