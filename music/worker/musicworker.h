#pragma once

#include "deviceoutput.h"
#include "musicplayer.h"
#include "passrecorder.h"
#include "pcmqueue.h"
#include "synthsession.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The music's one thread: it takes the latest request, sets up FluidSynth for the tune,
// renders it ahead of the device and hands what is rendered to whoever plays it.
// Callers never wait on it but where they ask to.
class MusicWorker
{
public:
    // What the player's callers see of the music now.
    struct Status
    {
        QString soundFont;
        int presetsLoaded = 0;
        QString requested;
        QString file;   // what plays now: empty in silence, or while no device plays it
        QString driver; // the device it plays on
        bool stored = false;
    };

    MusicWorker(MusicPlayer::Output output, const QStringList &soundFonts, int64_t memoryCapBytes,
                MusicPlayer::FaultHook faultHook);
    ~MusicWorker(); // the worker quits at once, whatever it was waiting for

    MusicWorker(const MusicWorker &) = delete;
    MusicWorker &operator=(const MusicWorker &) = delete;

    void play(const QStringList &candidates);
    // Offline output only: the next frames, waiting for the worker while it renders them; returns how many.
    int readOffline(int16_t *stereo, int frames);
    bool waitUntilIdle(int timeoutMs, bool untilStored);
    Status status() const;

private:
    void run();
    bool setUp();
    void start(const QStringList &candidates);
    void produce();
    void findSoundFont();
    bool wantsToRender() const; // under mutex
    int pull(int16_t *stereo, int maxFrames);
    void deviceLost();
    void dropLostDevice();
    void retryStream();
    void dropTune(); // the synth, the queue and what is said to play
    void fallSilent();
    void publishDevice();
    bool quitting() const;
    bool superseded() const;
    void fault(MusicPlayer::Step step) const;
    template<typename Work>
    void guarded(Work work);

    const MusicPlayer::Output m_output;
    const QStringList m_soundFonts;
    const MusicPlayer::FaultHook m_faultHook;

    // Everything from here to the worker's own part is guarded by this.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;  // the worker: a request, quitting, the device wants more or was lost
    std::condition_variable m_idle;  // callers of waitUntilIdle()
    std::condition_variable m_ready; // the offline reader: frames rendered or the tune dropped
    std::optional<QStringList> m_request;
    bool m_quit = false;
    bool m_busy = true;
    bool m_rendering = false;
    bool m_deviceLost = false;
    Status m_status;
    PcmQueue m_queue;
    PassRecorder m_recorder;

    // The worker's own.
    SynthSession m_synth;
    DeviceOutput m_device;
    bool m_canPlay = false;
    QString m_tuneFile;
    bool m_awaitingServer = false; // our stream's server went away while a tune plays
    std::chrono::steady_clock::time_point m_nextRetry;
    std::vector<float> m_rendered;
    std::vector<int16_t> m_converted;

    std::thread m_thread; // last: it starts once everything above is there
};
