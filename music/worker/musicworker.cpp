#include "musicworker.h"

#include "musicfile.h"
#include "pcmsamples.h"
#include "tuneinstruments.h"

#include <QFileInfo>

#include <malloc.h>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

using Player = MusicPlayer;

// Rendered per turn of the worker: it looks for a new request between turns.
constexpr int StepFrames = 64 * SynthSession::BlockFrames;
// A tune synthesised as it plays stays this far ahead of the device.
constexpr int64_t LiveLeadFrames = Player::SampleRate;
// On a sound device the second pass is rendered once no more than this is left of the first
// to play: the first one's memory is mostly freed by then, which keeps the peak low. It plays
// as it renders, far faster than it plays, so this need only outlast the worker's wake-up.
constexpr int64_t SecondPassLeadFrames = 4 * Player::SampleRate;
// After the last play the release tails and reverb still sound this long.
constexpr int64_t TailFrames = 2 * Player::SampleRate;
// While a tune plays and its server is gone, whether it is back is asked this often:
// a refused connection costs well under a millisecond.
constexpr std::chrono::seconds ServerRetry{2};

} // namespace

MusicWorker::MusicWorker(MusicPlayer::Output output, const QStringList &soundFonts, int64_t memoryCapBytes,
                         MusicPlayer::FaultHook faultHook)
    : m_output(output)
    , m_soundFonts(soundFonts)
    , m_faultHook(std::move(faultHook))
    , m_recorder(m_queue, memoryCapBytes, Player::PlayCount, TailFrames)
    , m_synth(Player::SampleRate, Player::Polyphony, Player::Gain, Player::PlayCount)
    , m_device([this](int16_t *stereo, int frames) { return pull(stereo, frames); }, [this] { deviceLost(); })
    , m_thread([this] { run(); })
{
}

MusicWorker::~MusicWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_request.reset();
    }
    m_wake.notify_all();
    m_thread.join();
}

void MusicWorker::play(const QStringList &candidates)
{
    {
        std::lock_guard lock(m_mutex);
        m_request = candidates; // only the latest request matters
        m_status.requested = candidates.value(0);
    }
    m_wake.notify_all();
}

int MusicWorker::readOffline(int16_t *stereo, int frames)
{
    int done = 0;
    if (m_output == MusicPlayer::Output::Offline) {
        std::unique_lock lock(m_mutex);
        for (;;) {
            done += m_queue.read(stereo + size_t(done) * 2, frames - done);
            if (done == frames || !m_queue.waiting())
                break;
            m_wake.notify_all();
            m_ready.wait(lock);
        }
    }
    m_wake.notify_all(); // a live tune renders on
    return done;
}

bool MusicWorker::waitUntilIdle(int timeoutMs, bool untilStored)
{
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return !m_busy && !m_request && (!untilStored || m_status.stored || !m_rendering); });
}

MusicWorker::Status MusicWorker::status() const
{
    std::lock_guard lock(m_mutex);
    return m_status;
}

bool MusicWorker::quitting() const
{
    std::lock_guard lock(m_mutex);
    return m_quit;
}

// Waiting on a server is given up for a newer request as for quitting.
bool MusicWorker::superseded() const
{
    std::lock_guard lock(m_mutex);
    return m_quit || m_request.has_value();
}

void MusicWorker::fault(MusicPlayer::Step step) const
{
    if (m_faultHook)
        m_faultHook(step);
}

// Whatever fails in setting up or rendering a tune, a library's exception or our own,
// ends in silence, never in the game's end.
template<typename Work>
void MusicWorker::guarded(Work work)
{
    try {
        work();
    } catch (...) {
        fallSilent();
    }
}

void MusicWorker::dropTune()
{
    m_synth.release();
    {
        std::lock_guard lock(m_mutex);
        m_recorder.stop();
        m_queue.clear();
        m_status.stored = false;
        m_tuneFile.clear();
        m_status.file.clear(); // with the queue: whoever hears silence reads no file
    }
    m_ready.notify_all();
    m_awaitingServer = false;
}

void MusicWorker::fallSilent()
{
    dropTune();
    m_device.close();
    publishDevice();
}

void MusicWorker::run()
{
    guarded([this] { m_canPlay = setUp(); });

    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_quit)
            break;
        if (m_request) {
            const QStringList candidates = *std::exchange(m_request, std::nullopt);
            m_busy = true;
            lock.unlock();
            guarded([&] { start(candidates); });
            lock.lock();
            continue;
        }
        m_busy = false;
        m_rendering = m_recorder.phase() != PassRecorder::Phase::Silent;
        m_idle.notify_all();
        if (m_deviceLost) {
            m_deviceLost = false;
            lock.unlock();
            dropLostDevice();
            lock.lock();
            continue;
        }
        if (wantsToRender()) {
            lock.unlock();
            guarded([this] { produce(); });
            lock.lock();
            continue;
        }
        // The last play is over, or a tune that cannot play: the device closes.
        if (m_device.isOpen() && m_queue.empty()) {
            lock.unlock();
            m_device.close();
            publishDevice();
            lock.lock();
            continue;
        }
        if (m_awaitingServer && !m_queue.empty()) {
            if (std::chrono::steady_clock::now() >= m_nextRetry) {
                lock.unlock();
                retryStream();
                lock.lock();
                continue;
            }
            m_wake.wait_until(lock, m_nextRetry);
            continue;
        }
        m_wake.wait(lock);
    }
    lock.unlock();
    m_device.close();
}

bool MusicWorker::setUp()
{
    fault(MusicPlayer::Step::SetUp);
    if (!m_synth.setUp())
        return false;
    // The game asks for its tune at once: the SoundFont then loads with the tune's presets.
    const bool asked = [this] {
        std::lock_guard lock(m_mutex);
        return m_request.has_value();
    }();
    if (!asked)
        findSoundFont();
    return true;
}

// Which SoundFont loads, found without a tune, for the about box; each tune then loads what it plays of it.
void MusicWorker::findSoundFont()
{
    if (!status().soundFont.isEmpty())
        return;
    const std::optional<SynthSession::Font> font =
        m_synth.load(m_synth.fontsToTry(m_soundFonts), TuneInstruments::initial(), [this] { return quitting(); });
    m_synth.release();
    if (font) {
        std::lock_guard lock(m_mutex);
        m_status.soundFont = font->path;
        m_status.presetsLoaded = font->presets;
    }
}

void MusicWorker::start(const QStringList &candidates)
{
    // The first that exists, else the first as asked (and silence).
    QString file;
    for (const QString &candidate : candidates) {
        const QString found = MusicFile::resolve(candidate);
        if (QFileInfo::exists(found)) {
            file = found;
            break;
        }
    }
    const QByteArray midi = file.isEmpty() ? QByteArray() : MusicFile::read(file);

    // A new synth for each tune, with that tune's presets; nothing of the old one sounds on.
    dropTune();
    // What the server still holds of the old tune goes at once; a stream whose server went
    // away is given up, and the tune opens a new one.
    if (m_device.isOpen() && m_device.alive())
        m_device.flush();
    else
        m_device.close();
    publishDevice();

    if (midi.isEmpty() || !m_canPlay) {
        m_device.close();
        publishDevice();
        if (m_canPlay && midi.isEmpty())
            findSoundFont(); // the about box names it, tune or none
        return;
    }
    // The device first: without one there is no point in loading the SoundFont.
    if (m_output == MusicPlayer::Output::SoundDevice
        && !m_device.open(Player::SampleRate, m_synth.library(), m_synth.settings(), [this] { return superseded(); })) {
        publishDevice();
        return;
    }

    fault(MusicPlayer::Step::LoadTune);
    const QString known = status().soundFont;
    const std::optional<SynthSession::Font> font =
        m_synth.load(known.isEmpty() ? m_synth.fontsToTry(m_soundFonts) : QStringList{known},
                     TuneInstruments::scan(midi).value_or(TuneInstruments::all()), [this] { return quitting(); });
    if (font) {
        std::lock_guard lock(m_mutex);
        m_status.soundFont = font->path;
        m_status.presetsLoaded = font->presets;
    }
    if (!font || !m_synth.startPlayer(midi)) {
        m_synth.release();
        m_device.close();
        publishDevice();
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_recorder.begin();
        m_tuneFile = file;
    }
    publishDevice();
}

bool MusicWorker::wantsToRender() const
{
    switch (m_recorder.phase()) {
    case PassRecorder::Phase::Silent:
        return false;
    case PassRecorder::Phase::Live:
    case PassRecorder::Phase::Tail:
        return m_queue.framesAhead() < LiveLeadFrames;
    case PassRecorder::Phase::SecondPass:
        return m_recorder.secondPassBegun() || m_output == MusicPlayer::Output::Offline
               || m_queue.framesAhead() < SecondPassLeadFrames;
    case PassRecorder::Phase::FirstPass:
        return true; // as fast as it goes: the sooner FluidSynth is done, the sooner it is freed
    }
    return false;
}

void MusicWorker::produce()
{
    fault(MusicPlayer::Step::Render);
    m_rendered.resize(size_t(StepFrames + SynthSession::BlockFrames) * 2);
    int frames = 0;
    int next = 0;
    PassRecorder::Seen seen = PassRecorder::Seen::Nothing;
    if (m_recorder.recordsPasses()) {
        const SynthSession::Pass pass = m_synth.renderPass(m_rendered.data(), StepFrames);
        frames = pass.frames;
        if (pass.wrapped) {
            seen = PassRecorder::Seen::PassEnded;
            next = SynthSession::BlockFrames;
        } else if (pass.stopped) {
            seen = PassRecorder::Seen::PlayerStopped;
        }
    } else {
        const int64_t wanted = m_recorder.stepFrames(StepFrames);
        frames = int((wanted + SynthSession::BlockFrames - 1) / SynthSession::BlockFrames) * SynthSession::BlockFrames;
        m_synth.render(m_rendered.data(), frames);
        if (!m_synth.playing())
            seen = PassRecorder::Seen::PlayerStopped;
    }

    m_converted.resize(size_t(frames + next) * 2);
    std::transform(m_rendered.begin(), m_rendered.begin() + (frames + next) * 2, m_converted.begin(),
                   PcmSamples::fromFloat);
    bool stored;
    bool done;
    {
        std::lock_guard lock(m_mutex);
        m_recorder.record(m_converted.data(), frames, seen, m_converted.data() + size_t(frames) * 2, next);
        stored = m_status.stored = m_recorder.stored();
        done = m_recorder.phase() == PassRecorder::Phase::Silent;
    }
    if (done) {
        m_synth.release();
        if (stored)
            malloc_trim(0); // the SoundFont's pages go back to the system, not only to the heap
    }
    m_ready.notify_all();
    m_device.kick();
}

int MusicWorker::pull(int16_t *stereo, int maxFrames)
{
    int got;
    bool tell;
    {
        std::lock_guard lock(m_mutex);
        got = m_queue.read(stereo, maxFrames);
        // Only when the worker may have something to do: render on, or close the device.
        tell = m_queue.empty() || m_queue.framesAhead() < std::max(LiveLeadFrames, SecondPassLeadFrames);
    }
    if (tell)
        m_wake.notify_all();
    return got;
}

// On libpulse's thread: the worker closes the stream, never the thread that runs it.
void MusicWorker::deviceLost()
{
    {
        std::lock_guard lock(m_mutex);
        m_deviceLost = true;
    }
    m_wake.notify_all();
}

void MusicWorker::dropLostDevice()
{
    if (!m_device.isOpen() || m_device.alive())
        return; // told of a stream that is gone already
    const bool stream = m_device.isStream();
    m_device.close();
    publishDevice();
    // The tune waits where it was; when the server comes back it goes on there.
    m_awaitingServer = stream;
    m_nextRetry = std::chrono::steady_clock::now() + ServerRetry;
}

void MusicWorker::retryStream()
{
    if (m_device.reopenStream(Player::SampleRate, [this] { return superseded(); })) {
        m_awaitingServer = false;
        publishDevice();
        m_device.kick();
        return;
    }
    m_nextRetry = std::chrono::steady_clock::now() + ServerRetry;
}

// What the about box shows is what plays: a tune without a device plays nowhere.
void MusicWorker::publishDevice()
{
    const QString driver = m_device.isOpen() ? m_device.name() : QString();
    std::lock_guard lock(m_mutex);
    m_status.driver = driver;
    const bool heard = m_output == MusicPlayer::Output::Offline || !driver.isEmpty();
    m_status.file = heard ? m_tuneFile : QString();
}
