/*
 * Keeps at most one output open: a PulseAudio stream, or else a FluidSynth driver. Both draw
 * 16-bit stereo frames through the same m_pull on their own thread, and the driver's callback
 * turns them into floats. After a loss the owner calls close() before it opens again, because a
 * lost stream still counts as open.
 */
#include "deviceoutput.h"

#include "fluidlibrary.h"
#include "pcmsamples.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Only the name reported for our own stream; it is not handed to FluidSynth.
constexpr const char *StreamDriver = "pulseaudio";
// FluidSynth's own drivers, where no PulseAudio server answers. Never a driver that writes files.
constexpr std::array<const char *, 2> FallbackDrivers{"pipewire", "alsa"};

} // namespace

DeviceOutput::DeviceOutput(Pull pull, Lost lost) : m_pull(std::move(pull)), m_lost(std::move(lost)) {}

// The driver is a raw pointer whose thread calls back into this object, so it must be gone before
// the members are.
DeviceOutput::~DeviceOutput() { close(); }

bool DeviceOutput::open(int sampleRate, const FluidLibrary *fl, fluid_settings_t *settings, const GiveUp &giveUp)
{
    // This asks whether an output exists, not whether it is alive(): a stream whose server went
    // away returns true here too.
    if (isOpen())
        return true;
    PulseOutput::Failure failure = PulseOutput::Failure::None;
    m_pulse = PulseOutput::open(sampleRate, m_pull, m_lost, giveUp, &failure);
    if (m_pulse) {
        m_name = QLatin1String(StreamDriver);
        return true;
    }
    // A server that listens but does not answer would hang the fallback too: ALSA's
    // default device and PipeWire's both lead to it on a desktop.
    if (failure == PulseOutput::Failure::NoAnswer)
        return false;
    return openFallbackDriver(fl, settings);
}

// Where no PulseAudio server answers: FluidSynth's own drivers, in turn.
bool DeviceOutput::openFallbackDriver(const FluidLibrary *fl, fluid_settings_t *settings)
{
    if (!fl || !settings)
        return false;
    for (const char *name : FallbackDrivers) {
        fl->fluid_settings_setstr(settings, "audio.driver", name);
        // The callback may run before this returns. It uses only m_pull, set in the constructor,
        // so the fields assigned below need no lock against it.
        m_driver = fl->new_fluid_audio_driver2(settings, driverCallback, this);
        if (m_driver) {
            // close() must delete the driver through the library that made it.
            m_fl = fl;
            m_name = QLatin1String(name);
            return true;
        }
    }
    return false;
}

bool DeviceOutput::reopenStream(int sampleRate, const GiveUp &giveUp)
{
    if (isOpen())
        return true;
    m_pulse = PulseOutput::open(sampleRate, m_pull, m_lost, giveUp);
    if (m_pulse)
        m_name = QLatin1String(StreamDriver);
    return bool(m_pulse);
}

void DeviceOutput::close()
{
    // Destroying the stream stops libpulse's thread and waits for it, so a pull in progress ends
    // first. With both pointers cleared, a second close() does nothing.
    m_pulse.reset();
    if (m_driver)
        m_fl->delete_fluid_audio_driver(m_driver);
    m_driver = nullptr;
    m_name.clear();
}

bool DeviceOutput::alive() const
{
    if (m_pulse)
        return m_pulse->alive();
    // A fallback driver is not asked about its connection: it counts as alive until closed.
    return m_driver != nullptr;
}

void DeviceOutput::kick()
{
    if (m_pulse)
        m_pulse->kick();
}

void DeviceOutput::flush()
{
    if (m_pulse)
        m_pulse->flush();
}

int DeviceOutput::driverCallback(void *data, int len, int nfx, float *fx[], int nout, float *out[])
{
    for (int i = 0; i < nfx; ++i)
        std::fill(fx[i], fx[i] + len, 0.0f);
    for (int i = 2; i < nout; ++i)
        std::fill(out[i], out[i] + len, 0.0f);
    if (nout < 2) {
        if (nout == 1)
            std::fill(out[0], out[0] + len, 0.0f);
        return FLUID_OK;
    }
    // Kept between calls, so the audio thread allocates only when len outgrows earlier calls.
    thread_local std::vector<int16_t> pcm;
    pcm.resize(size_t(len) * 2);
    const int got = static_cast<DeviceOutput *>(data)->m_pull(pcm.data(), len);
    // Splits the interleaved pairs: frame 3 is pcm[6] on the left and pcm[7] on the right. Past
    // got the buffer may hold an earlier call's samples, hence the zeros.
    for (int i = 0; i < len; ++i) {
        out[0][i] = i < got ? PcmSamples::toFloat(pcm[size_t(i) * 2]) : 0.0f;
        out[1][i] = i < got ? PcmSamples::toFloat(pcm[size_t(i) * 2 + 1]) : 0.0f;
    }
    return FLUID_OK;
}
