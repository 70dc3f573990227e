#include "musicengine.h"

#include "fluidlibrary.h"
#include "fluidsubsetloader.h"
#include "musicfile.h"
#include "pcmqueue.h"
#include "pulseoutput.h"
#include "soundfontsubset.h"
#include "tuneinstruments.h"

#include <QFile>
#include <QFileInfo>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The small General MIDI font is preferred: the distribution's default may be a
// 148 MB one that costs five times the game's memory for background music.
constexpr const char *PreferredSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// Our own stream comes first (PulseAudio, or PipeWire speaking its protocol);
// these are FluidSynth's, where no such server answers. Never a driver that writes files.
constexpr std::array<const char *, 2> FluidDrivers{"pipewire", "alsa"};
constexpr const char *PulseDriver = "pulseaudio";

// FluidSynth's player moves on at the start of each block of this many frames,
// so a pass ends on such a boundary.
constexpr int BlockFrames = 64;
// Rendered per turn of the worker: it looks for a new request between turns.
constexpr int StepFrames = 64 * BlockFrames;
// A tune synthesised as it plays stays this far ahead of the device.
constexpr int64_t LiveLeadFrames = MusicEngine::SampleRate;
// On a sound device the second pass is rendered once no more than this is left of the first
// to play: the first one's memory is mostly freed by then, which keeps the peak low. It plays
// as it renders, far faster than it plays, so this need only outlast the worker's wake-up.
constexpr int64_t SecondPassLeadFrames = 4 * MusicEngine::SampleRate;
// After the last play the release tails and reverb still sound this long.
constexpr int64_t TailFrames = 2 * MusicEngine::SampleRate;

void quietFluid(int, const char *, void *) {}
void quietAlsa(const char *, int, const char *, int, const char *, ...) {}
void quietGlib(const char *, int, const char *, void *) {}

// The game prints nothing, yet without a sound device or SoundFont these libraries would.
void silenceLibraries(const FluidLibrary *fl)
{
    static std::once_flag once;
    std::call_once(once, [fl] {
        for (int level = 0; level < LAST_LOG_LEVEL; ++level)
            fl->fluid_set_log_function(level, quietFluid, nullptr);
        // ALSA and GLib came in with FluidSynth; each has its own printing.
        using AlsaHandler = void (*)(const char *, int, const char *, int, const char *, ...);
        using SetAlsaHandler = int (*)(AlsaHandler);
        if (auto setAlsa = reinterpret_cast<SetAlsaHandler>(fl->symbol("snd_lib_error_set_handler")))
            setAlsa(quietAlsa);
        // libinstpatch, FluidSynth's second SoundFont loader, complains through GLib.
        using LogFunc = void (*)(const char *, int, const char *, void *);
        using SetDefaultHandler = LogFunc (*)(LogFunc, void *);
        if (auto setHandler = reinterpret_cast<SetDefaultHandler>(fl->symbol("g_log_set_default_handler")))
            setHandler(quietGlib, nullptr);
        // FluidSynth's pipewire driver starts PipeWire, which logs to stderr from its first
        // start (no plugins, no server). Started here first and for good, it keeps the level
        // set now: the driver's own starts and stops only count.
        using PwInit = void (*)(int *, char ***);
        using PwSetLogLevel = void (*)(int);
        const auto pwInit = reinterpret_cast<PwInit>(fl->symbol("pw_init"));
        const auto pwSetLogLevel = reinterpret_cast<PwSetLogLevel>(fl->symbol("pw_log_set_level"));
        if (pwInit && pwSetLogLevel) {
            pwSetLogLevel(0); // SPA_LOG_LEVEL_NONE, also for the logger pw_init makes
            pwInit(nullptr, nullptr);
            pwSetLogLevel(0); // over PIPEWIRE_DEBUG
        }
    });
}

// Samples load in an OpenMP loop, a thread per core; libgomp reads OMP_NUM_THREADS too early to set it.
void limitOpenMp(const FluidLibrary *fl)
{
    using SetThreads = void (*)(int);
    if (auto setThreads = reinterpret_cast<SetThreads>(fl->symbol("omp_set_num_threads")))
        setThreads(1);
}

int16_t toPcm(float v)
{
    return int16_t(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

float fromPcm(int16_t v)
{
    return float(v) / 32767.0f;
}

} // namespace

struct MusicEngine::State
{
    enum class Phase {
        Silent,     // nothing to render
        FirstPass,  // played as it renders, and the warm-up of the next pass
        SecondPass, // stored: it repeats from memory
        Live,       // too long to store: rendered just ahead of the device
        Tail,       // the last play is over; its tails die away
    };

    Output output;
    QStringList soundFonts;
    int64_t memoryCap;
    std::thread worker;

    // Everything below up to the worker's own part is guarded by this.
    mutable std::mutex mutex;
    std::condition_variable wake;  // the worker: a request, quitting, or the device wants more
    std::condition_variable idle;  // callers of waitUntil...()
    std::condition_variable ready; // the offline reader: frames rendered or the tune dropped
    std::optional<QStringList> request;
    bool quit = false;
    bool busy = true;
    bool rendering = false;
    QString loadedFont;
    int presetsLoaded = 0;
    QString requestedFile;
    QString playingFile;
    QString driverName;
    PcmQueue queue;
    bool stored = false;

    // The worker's own.
    const FluidLibrary *fl = nullptr; // null until loaded on the worker
    fluid_settings_t *settings = nullptr;
    fluid_synth_t *synth = nullptr;
    fluid_player_t *player = nullptr;
    fluid_audio_driver_t *audio = nullptr;
    std::unique_ptr<PulseOutput> pulse;
    bool canPlay = false;
    Phase phase = Phase::Silent;
    std::shared_ptr<PcmQueue::Pcm> current;
    bool accepted = false;
    bool secondPassBegun = false;
    int lastTick = -1;
    int64_t tailLeft = 0;
    std::vector<float> rendered;
    std::vector<int16_t> converted;

    void run();
    bool setUp();
    bool loadSynth(const TuneInstruments &needs);
    bool findSoundFont();
    void releaseSynth();
    void tearDown();
    void start(const QStringList &candidates);
    void produce();
    void append(const int16_t *stereo, int frames);
    bool probeDevice();
    bool openDevice();
    void closeDevice();
    bool deviceOpen() const { return pulse || audio; }
    bool wantsToRender() const; // under mutex
    int pull(int16_t *stereo, int maxFrames);
    QStringList fontsToTry() const;
    static int deviceCallback(void *data, int len, int nfx, float *fx[], int nout, float *out[]);
};

MusicEngine::MusicEngine(Output output, const QStringList &soundFonts, int64_t memoryCapBytes)
    : s(std::make_unique<State>())
{
    s->output = output;
    s->soundFonts = soundFonts;
    s->memoryCap = memoryCapBytes;
    s->worker = std::thread([state = s.get()] { state->run(); });
}

MusicEngine::~MusicEngine()
{
    {
        std::lock_guard lock(s->mutex);
        s->quit = true;
        s->request.reset();
    }
    s->wake.notify_all();
    s->worker.join();
}

void MusicEngine::play(const QStringList &candidates)
{
    {
        std::lock_guard lock(s->mutex);
        s->request = candidates; // only the latest request matters
        s->requestedFile = candidates.value(0);
    }
    s->wake.notify_all();
}

void MusicEngine::render(float *stereo, int frames)
{
    std::vector<int16_t> pcm(size_t(frames) * 2);
    int done = 0;
    if (s->output == Output::Offline) {
        std::unique_lock lock(s->mutex);
        for (;;) {
            done += s->queue.read(pcm.data() + size_t(done) * 2, frames - done);
            if (done == frames || !s->queue.waiting())
                break;
            s->wake.notify_all();
            s->ready.wait(lock);
        }
    }
    s->wake.notify_all(); // a live tune renders on
    for (int i = 0; i < 2 * done; ++i)
        stereo[i] = fromPcm(pcm[size_t(i)]);
    std::fill(stereo + 2 * done, stereo + 2 * frames, 0.0f);
}

bool MusicEngine::waitUntilIdle(int timeoutMs)
{
    std::unique_lock lock(s->mutex);
    return s->idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [this] { return !s->busy && !s->request; });
}

bool MusicEngine::waitUntilStored(int timeoutMs)
{
    std::unique_lock lock(s->mutex);
    return s->idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [this] { return !s->busy && !s->request && (s->stored || !s->rendering); });
}

bool MusicEngine::playsFromMemory() const
{
    std::lock_guard lock(s->mutex);
    return s->stored;
}

QString MusicEngine::soundFont() const
{
    std::lock_guard lock(s->mutex);
    return s->loadedFont;
}

int MusicEngine::presetsLoaded() const
{
    std::lock_guard lock(s->mutex);
    return s->presetsLoaded;
}

QString MusicEngine::requested() const
{
    std::lock_guard lock(s->mutex);
    return s->requestedFile;
}

QString MusicEngine::file() const
{
    std::lock_guard lock(s->mutex);
    return s->playingFile;
}

QString MusicEngine::driver() const
{
    std::lock_guard lock(s->mutex);
    return s->driverName;
}

QString MusicEngine::synthVersion()
{
    const FluidLibrary *fl = FluidLibrary::get();
    return fl ? QString::fromLatin1(fl->fluid_version_str()) : QString();
}

void MusicEngine::State::run()
{
    canPlay = setUp();

    std::unique_lock lock(mutex);
    for (;;) {
        if (quit)
            break;
        if (request) {
            const QStringList candidates = *std::exchange(request, std::nullopt);
            busy = true;
            lock.unlock();
            start(candidates);
            lock.lock();
            continue;
        }
        busy = false;
        rendering = phase != Phase::Silent;
        idle.notify_all();
        if (wantsToRender()) {
            lock.unlock();
            produce();
            lock.lock();
            continue;
        }
        // The last play is over, or a tune that cannot play: the device closes.
        if (deviceOpen() && queue.empty()) {
            lock.unlock();
            closeDevice();
            lock.lock();
            continue;
        }
        wake.wait(lock);
    }
    lock.unlock();
    tearDown();
}

bool MusicEngine::State::wantsToRender() const
{
    switch (phase) {
    case Phase::Silent:
        return false;
    case Phase::Live:
    case Phase::Tail:
        return queue.framesAhead() < LiveLeadFrames;
    case Phase::SecondPass:
        return secondPassBegun || output == Output::Offline || queue.framesAhead() < SecondPassLeadFrames;
    case Phase::FirstPass:
        return true; // as fast as it goes: the sooner FluidSynth is done, the sooner it is freed
    }
    return false;
}

QStringList MusicEngine::State::fontsToTry() const
{
    if (!soundFonts.isEmpty())
        return soundFonts;
    QStringList fonts{QLatin1String(PreferredSoundFont)};
    char *preset = nullptr;
    if (fl->fluid_settings_dupstr(settings, "synth.default-soundfont", &preset) == FLUID_OK && preset) {
        const QString fallback = QString::fromLocal8Bit(preset);
        if (!fonts.contains(fallback))
            fonts << fallback;
        fl->fluid_free(preset);
    }
    return fonts;
}

bool MusicEngine::State::setUp()
{
    fl = FluidLibrary::get();
    if (!fl)
        return false;
    silenceLibraries(fl);
    settings = fl->new_fluid_settings();
    if (!settings)
        return false;
    fl->fluid_settings_setnum(settings, "synth.sample-rate", SampleRate);
    fl->fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fl->fluid_settings_setint(settings, "synth.polyphony", Polyphony);
    fl->fluid_settings_setnum(settings, "synth.gain", Gain);
    // Tune time follows the rendered samples, so rendering ahead plays the same.
    fl->fluid_settings_setstr(settings, "player.timing-source", "sample");
    fl->fluid_settings_setint(settings, "audio.period-size", PeriodFrames);
    fl->fluid_settings_setint(settings, "audio.periods", Periods);
    fl->fluid_settings_setstr(settings, "audio.sample-format", "float");
    // Every sample is read while the SoundFont loads, none later: the file it is read from
    // is only there for that moment (see loadSynth()).
    fl->fluid_settings_setint(settings, "synth.dynamic-sample-loading", 0);

    // A tune is asked for already (the game asks at once): the device it plays on is the
    // test, and the SoundFont loads with the tune's presets. Nothing is tried twice
    // before the first note.
    const bool asked = [this] {
        std::lock_guard lock(mutex);
        return request.has_value();
    }();
    // The device first: without one there is no point in loading the SoundFont.
    // It is closed again until a tune plays, so silence costs no wake-ups.
    if (output == Output::SoundDevice && !(asked ? openDevice() : probeDevice()))
        return false;
    return asked || findSoundFont();
}

// Which SoundFont loads, found without a tune; each tune then loads what it plays of it.
bool MusicEngine::State::findSoundFont()
{
    {
        std::lock_guard lock(mutex);
        if (!loadedFont.isEmpty())
            return true;
    }
    const bool loaded = loadSynth(TuneInstruments::initial());
    releaseSynth();
    return loaded;
}

// A synth with the presets the tune needs from the first SoundFont that loads: a
// tune plays only a few of a General MIDI font's instruments, and FluidSynth keeps
// every preset it loads in memory, with its samples, until the synth goes.
bool MusicEngine::State::loadSynth(const TuneInstruments &needs)
{
    synth = fl->new_fluid_synth(settings);
    if (!synth)
        return false;
    limitOpenMp(fl);
    FluidSubsetLoader::install(fl, settings, synth);
    const QStringList fonts = [this] {
        std::lock_guard lock(mutex);
        return loadedFont.isEmpty() ? fontsToTry() : QStringList{loadedFont};
    }();
    for (const QString &font : fonts) {
        {
            std::lock_guard lock(mutex);
            if (quit)
                break;
        }
        const std::unique_ptr<SoundFontSubset> subset = SoundFontSubset::make(font, needs);
        const int id = FluidSubsetLoader::load(fl, synth, font, subset.get());
        if (id != FLUID_FAILED) {
            int presets = 0;
            if (fluid_sfont_t *sfont = fl->fluid_synth_get_sfont_by_id(synth, id)) {
                fl->fluid_sfont_iteration_start(sfont);
                while (fl->fluid_sfont_iteration_next(sfont))
                    ++presets;
            }
            std::lock_guard lock(mutex);
            loadedFont = font;
            presetsLoaded = presets;
            return true;
        }
    }
    releaseSynth();
    return false;
}

// The tune is in memory: FluidSynth's synth and its SoundFont are no longer needed.
void MusicEngine::State::releaseSynth()
{
    if (player)
        fl->delete_fluid_player(player);
    player = nullptr;
    if (synth)
        fl->delete_fluid_synth(synth);
    synth = nullptr;
}

bool MusicEngine::State::probeDevice()
{
    if (PulseOutput::serverAnswers()) {
        std::lock_guard lock(mutex);
        driverName = QLatin1String(PulseDriver);
        return true;
    }
    if (!openDevice())
        return false;
    closeDevice();
    return true;
}

bool MusicEngine::State::openDevice()
{
    if (output != Output::SoundDevice)
        return false;
    if (deviceOpen())
        return true;
    const QString known = [this] {
        std::lock_guard lock(mutex);
        return driverName;
    }();
    if (known.isEmpty() || known == QLatin1String(PulseDriver)) {
        pulse = PulseOutput::open(SampleRate, [this](int16_t *stereo, int frames) { return pull(stereo, frames); });
        if (pulse) {
            std::lock_guard lock(mutex);
            driverName = QLatin1String(PulseDriver);
            return true;
        }
    }
    for (const char *name : FluidDrivers) {
        if (!known.isEmpty() && known != QLatin1String(name))
            continue;
        fl->fluid_settings_setstr(settings, "audio.driver", name);
        audio = fl->new_fluid_audio_driver2(settings, deviceCallback, this);
        if (audio) {
            std::lock_guard lock(mutex);
            driverName = QLatin1String(name);
            return true;
        }
    }
    return false;
}

// Never under the mutex: the device's thread takes it to pull frames.
void MusicEngine::State::closeDevice()
{
    pulse.reset();
    if (audio)
        fl->delete_fluid_audio_driver(audio);
    audio = nullptr;
}

void MusicEngine::State::tearDown()
{
    closeDevice();
    if (!fl)
        return;
    releaseSynth();
    if (settings)
        fl->delete_fluid_settings(settings);
    settings = nullptr;
}

void MusicEngine::State::start(const QStringList &candidates)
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
    if (player)
        fl->fluid_player_stop(player);
    releaseSynth();
    phase = Phase::Silent;
    current.reset();
    {
        std::lock_guard lock(mutex);
        queue.clear();
        stored = false;
        playingFile.clear();
    }
    ready.notify_all();
    // What the server still holds of the old tune goes at once.
    if (pulse)
        pulse->flush();
    else
        closeDevice();

    if (midi.isEmpty() || !canPlay || !loadSynth(TuneInstruments::scan(midi).value_or(TuneInstruments::all()))) {
        closeDevice();
        if (canPlay && midi.isEmpty())
            findSoundFont(); // the about box names it, tune or none
        return;
    }
    player = fl->new_fluid_player(synth);
    if (!player)
        return;
    // Played once until it proves to load; see produce().
    if (fl->fluid_player_add_mem(player, midi.constData(), size_t(midi.size())) != FLUID_OK
        || fl->fluid_player_set_loop(player, 1) != FLUID_OK || fl->fluid_player_play(player) != FLUID_OK) {
        fl->delete_fluid_player(player);
        player = nullptr;
        return;
    }
    accepted = false;
    lastTick = -1;
    phase = Phase::FirstPass;
    {
        std::lock_guard lock(mutex);
        current = queue.add(1);
        playingFile = file;
    }
    openDevice();
}

void MusicEngine::State::produce()
{
    rendered.resize(size_t(StepFrames) * 2);
    int frames = 0;
    bool passEnded = false;
    if (phase == Phase::SecondPass)
        secondPassBegun = true;
    if (phase == Phase::FirstPass || phase == Phase::SecondPass) {
        // Block by block, to find the block where the player starts the tune again.
        while (frames < StepFrames) {
            float *out = rendered.data() + size_t(frames) * 2;
            fl->fluid_synth_write_float(synth, BlockFrames, out, 0, 2, out, 1, 2);
            // A tune that failed to load or has no length would replay in a busy loop: only real ones repeat.
            if (!accepted && fl->fluid_player_get_status(player) == FLUID_PLAYER_PLAYING
                && fl->fluid_player_get_total_ticks(player) > 0) {
                fl->fluid_player_set_loop(player, PlayCount - 1);
                accepted = true;
            }
            const int tick = fl->fluid_player_get_current_tick(player);
            const bool wrapped = tick < lastTick;
            lastTick = tick;
            if (wrapped) {
                passEnded = true; // this block is the next pass's first
                break;
            }
            frames += BlockFrames;
            if (fl->fluid_player_get_status(player) != FLUID_PLAYER_PLAYING) {
                phase = Phase::Tail; // a tune that never repeats: no pass to store
                tailLeft = TailFrames;
                break;
            }
        }
    } else {
        // Block by block here too: FluidSynth's output depends a little on how much it renders at once.
        const int wanted = phase == Phase::Tail ? int(std::min<int64_t>(StepFrames, tailLeft)) : StepFrames;
        for (; frames < wanted; frames += BlockFrames) {
            float *out = rendered.data() + size_t(frames) * 2;
            fl->fluid_synth_write_float(synth, BlockFrames, out, 0, 2, out, 1, 2);
        }
        if (phase == Phase::Live && fl->fluid_player_get_status(player) != FLUID_PLAYER_PLAYING) {
            phase = Phase::Tail;
            tailLeft = TailFrames;
        } else if (phase == Phase::Tail) {
            tailLeft -= frames;
        }
    }

    converted.resize(size_t(frames) * 2);
    std::transform(rendered.begin(), rendered.begin() + frames * 2, converted.begin(), toPcm);
    append(converted.data(), frames);

    if (passEnded && phase == Phase::FirstPass) {
        // The block in which the player started over is the second pass's first.
        const float *next = rendered.data() + size_t(frames) * 2;
        std::vector<int16_t> first(size_t(BlockFrames) * 2);
        std::transform(next, next + BlockFrames * 2, first.begin(), toPcm);
        {
            std::lock_guard lock(mutex);
            current->finish();
            current = queue.add(PlayCount - 1);
        }
        phase = Phase::SecondPass;
        secondPassBegun = false;
        append(first.data(), BlockFrames);
    } else if (passEnded && phase == Phase::SecondPass) {
        {
            std::lock_guard lock(mutex);
            current->finish();
            current.reset();
            stored = true;
        }
        phase = Phase::Silent;
        releaseSynth();
        malloc_trim(0); // the SoundFont's pages go back to the system, not only to the heap
    } else if (phase == Phase::Tail && tailLeft <= 0) {
        {
            std::lock_guard lock(mutex);
            current->finish();
            current.reset();
        }
        phase = Phase::Silent;
        releaseSynth();
    }
    ready.notify_all();
    if (pulse)
        pulse->kick();
}

void MusicEngine::State::append(const int16_t *stereo, int frames)
{
    std::lock_guard lock(mutex);
    current->append(stereo, frames);
    // Too long to keep: this pass and the rest are synthesised as they play.
    if ((phase == Phase::FirstPass || phase == Phase::SecondPass) && current->bytes() > memoryCap) {
        queue.playOnce(current);
        phase = Phase::Live;
    }
}

int MusicEngine::State::pull(int16_t *stereo, int maxFrames)
{
    int got;
    bool tell;
    {
        std::lock_guard lock(mutex);
        got = queue.read(stereo, maxFrames);
        // Only when the worker may have something to do: render on, or close the device.
        tell = queue.empty() || queue.framesAhead() < std::max(LiveLeadFrames, SecondPassLeadFrames);
    }
    if (tell)
        wake.notify_all();
    return got;
}

int MusicEngine::State::deviceCallback(void *data, int len, int nfx, float *fx[], int nout, float *out[])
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
    thread_local std::vector<int16_t> pcm;
    pcm.resize(size_t(len) * 2);
    const int got = static_cast<State *>(data)->pull(pcm.data(), len);
    for (int i = 0; i < len; ++i) {
        out[0][i] = i < got ? fromPcm(pcm[size_t(i) * 2]) : 0.0f;
        out[1][i] = i < got ? fromPcm(pcm[size_t(i) * 2 + 1]) : 0.0f;
    }
    return FLUID_OK;
}
