/*
 * Hands a player's calls on to one MusicWorker, which the engine owns from construction to
 * destruction. File candidates go in through play() and finished frames come back through
 * render(). The getters keep nothing of their own: each asks the worker's status() afresh and
 * picks one field.
 */
#include "musicengine.h"

#include "musicworker.h"
#include "pcmsamples.h"
#include "synthsession.h"

#include <algorithm>
#include <vector>

MusicEngine::MusicEngine(Output output, const QStringList &soundFonts, int64_t memoryCapBytes, FaultHook faultHook)
    : m_worker(std::make_unique<MusicWorker>(output, soundFonts, memoryCapBytes, std::move(faultHook)))
{
}

MusicEngine::~MusicEngine() = default;

void MusicEngine::play(const QStringList &candidates)
{
    m_worker->play(candidates);
}

void MusicEngine::render(float *stereo, int frames)
{
    // A frame is two samples, left then right: 512 frames need 1024 values. They are read as
    // integers first because the caller's buffer holds floats.
    std::vector<int16_t> pcm(size_t(frames) * 2);
    const int done = m_worker->readOffline(pcm.data(), frames);
    std::transform(pcm.begin(), pcm.begin() + 2 * done, stereo, PcmSamples::toFloat);
    // A short read is padded with silence: with 300 of 512 frames done, floats 600 to 1023 become
    // zero.
    std::fill(stereo + 2 * done, stereo + 2 * frames, 0.0f);
}

bool MusicEngine::waitUntilIdle(int timeoutMs)
{
    return m_worker->waitUntilIdle(timeoutMs, false);
}

bool MusicEngine::waitUntilStored(int timeoutMs)
{
    return m_worker->waitUntilIdle(timeoutMs, true);
}

bool MusicEngine::playsFromMemory() const
{
    return m_worker->status().stored;
}

QString MusicEngine::soundFont() const
{
    return m_worker->status().soundFont;
}

int MusicEngine::presetsLoaded() const
{
    return m_worker->status().presetsLoaded;
}

QString MusicEngine::requested() const
{
    return m_worker->status().requested;
}

QString MusicEngine::file() const
{
    return m_worker->status().file;
}

QString MusicEngine::driver() const
{
    return m_worker->status().driver;
}

QString MusicEngine::synthVersion()
{
    return SynthSession::version();
}
