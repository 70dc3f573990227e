#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// The synthesizer behind the music; one worker thread owns it, so callers never wait.
class MusicEngine
{
public:
    enum class Output { SoundDevice, Offline };

    // Enough for the SoundFont's own samples, and a third less work than 44.1 kHz.
    static constexpr int SampleRate = 32000;
    // Large periods: background music needs no low latency, and each period wakes the sound server.
    static constexpr int PeriodFrames = 4096;
    static constexpr int Periods = 4;
    static constexpr int Polyphony = 96; // the tune peaks near 90 voices on TimGM6mb
    // FluidSynth's default of 0.2 leaves the tune near -33 dBFS RMS, too quiet to hear well.
    static constexpr double Gain = 0.5;
    // A tune that loads is played this many times in a row.
    static constexpr int PlayCount = 1000;

    // soundFonts: files to try in turn; empty means TimGM6mb, then FluidSynth's default.
    explicit MusicEngine(Output output, const QStringList &soundFonts = {});
    ~MusicEngine();

    MusicEngine(const MusicEngine &) = delete;
    MusicEngine &operator=(const MusicEngine &) = delete;

    // Returns at once; an empty path, or a file that cannot be played, means silence.
    void play(const QString &absolutePath);

    // Offline output only: the next frames as interleaved stereo at SampleRate.
    void render(float *stereo, int frames);

    // Until the SoundFont is loaded and every play() so far has been handled.
    bool waitUntilIdle(int timeoutMs);

    QString soundFont() const; // empty while none is loaded
    QString file() const;      // the file last asked for, after the case lookup
    QString driver() const;    // empty offline or without a sound device
    static QString synthVersion();

private:
    struct State;
    std::unique_ptr<State> s;
};
