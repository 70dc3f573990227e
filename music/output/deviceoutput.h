#pragma once

#include "pulseoutput.h"

#include <fluidsynth.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class FluidLibrary;

// The sound device the music plays on: our own PulseAudio stream first, else one of
// FluidSynth's drivers. Either pulls rendered frames on a thread of its own.
class DeviceOutput
{
public:
    using Pull = PulseOutput::Pull;
    using Lost = PulseOutput::Lost;
    using GiveUp = PulseOutput::GiveUp;

    DeviceOutput(Pull pull, Lost lost);
    ~DeviceOutput();

    DeviceOutput(const DeviceOutput &) = delete;
    DeviceOutput &operator=(const DeviceOutput &) = delete;

    // Opens the first output that plays; FluidSynth's drivers use its settings.
    bool open(int sampleRate, const FluidLibrary *fl, fluid_settings_t *settings, const GiveUp &giveUp);
    // Our own stream only: where the server went away, whether it is back.
    bool reopenStream(int sampleRate, const GiveUp &giveUp);
    void close(); // never under a lock the pulling thread takes

    bool isOpen() const { return m_pulse || m_driver; }
    // Open, and still connected: false once the server went away.
    bool alive() const;
    // Whether the stream on a sound server is what is open (and may come back when lost).
    bool isStream() const { return bool(m_pulse); }
    QString name() const { return m_name; } // empty when closed

    // New frames are ready.
    void kick();
    // What the device still holds of the old tune goes at once.
    void flush();

private:
    bool openFallbackDriver(const FluidLibrary *fl, fluid_settings_t *settings);
    static int driverCallback(void *data, int len, int nfx, float *fx[], int nout, float *out[]);

    Pull m_pull;
    Lost m_lost;
    std::unique_ptr<PulseOutput> m_pulse;
    const FluidLibrary *m_fl = nullptr;
    fluid_audio_driver_t *m_driver = nullptr;
    QString m_name;
};
