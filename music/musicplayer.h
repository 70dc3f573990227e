#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class MusicWorker;

// The invisible background-music player. Naming a file starts it playing at once and repeats it;
// a file that cannot be played leaves it silent. One worker thread owns the synthesiser
// (worker/musicworker.h), so callers never wait.
// A tune is synthesised twice, ahead of the device: the first pass plays as it is
// rendered, the second (holding the first one's reverb and release tails) is kept in
// memory and repeated from there, and FluidSynth's synth and SoundFont are freed.
class MusicPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName)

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
    // One pass kept in memory, losslessly compressed (passes/pcmcodec.h): the game's tune takes
    // 53 s, 3.6 MB (6.8 MB as 16-bit stereo at 32 kHz), so 12 MiB hold about 180 s of music
    // like it, where raw they held 98 s. While the second pass renders the first waits to
    // be played, so up to twice this is held for a moment. A longer tune is synthesised as it plays.
    static constexpr int64_t DefaultMemoryCap = 12 * 1024 * 1024;

    // Where the worker sets up FluidSynth, loads a tune, and renders a step of it. A test's
    // hook may throw there, as a broken library or file would: the music falls silent.
    enum class Step { SetUp, LoadTune, Render };
    using FaultHook = std::function<void(Step)>;

    // The game's: on the sound device, with the usual SoundFont.
    explicit MusicPlayer(QObject *parent = nullptr);
    // Offline output renders through render().
    // soundFonts: files to try in turn; empty means TimGM6mb, then FluidSynth's default.
    explicit MusicPlayer(Output output, const QStringList &soundFonts = {}, int64_t memoryCapBytes = DefaultMemoryCap,
                         FaultHook faultHook = {}, QObject *parent = nullptr);
    ~MusicPlayer() override;

    QString fileName() const;
    // Returns at once; reading, parsing and playing happen off the UI thread. An empty name,
    // or a file that cannot be played, means silence. A relative name is looked for in the
    // current folder, then among the installed data; names in any case.
    void setFileName(const QString &name);

    // Offline output only: the next frames as interleaved stereo at SampleRate.
    // Waits for the worker while it has not rendered them yet.
    void render(float *stereo, int frames);

    // Until the SoundFont is loaded and every file name so far has been handled (the tune
    // may still be rendering).
    bool waitUntilIdle(int timeoutMs = 5000);
    // Offline output only: until the tune is in memory or no pass will ever be (a test's view).
    bool waitUntilStored(int timeoutMs);
    bool playsFromMemory() const;

    // What plays now, for the about box.
    QString soundFont() const; // the SoundFont the music is made with; empty when none loads
    int presetsLoaded() const; // of it, for the tune last started: only those it plays
    QString requested() const; // the first place looked in for the last file name, as asked
    QString file() const;      // the file playing now, its name as found on disk; empty in silence
    QString driver() const;    // the device it plays on; empty offline, or while none plays it
    static QString synthVersion();

private:
    QString m_fileName;
    QString m_dataDir;
    std::unique_ptr<MusicWorker> m_worker;
};
