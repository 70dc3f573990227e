#include "musicengine.h"

#include "fluidlibrary.h"
#include "musicfile.h"

#include <QFile>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

// The small General MIDI font is preferred: the distribution's default may be a
// 148 MB one that costs five times the game's memory for background music.
constexpr const char *PreferredSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// Desktop sound servers first, the bare device last; never a driver that writes files.
constexpr std::array<const char *, 3> Drivers{"pipewire", "pulseaudio", "alsa"};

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
    });
}

// Samples load in an OpenMP loop, a thread per core; libgomp reads OMP_NUM_THREADS too early to set it.
void limitOpenMp(const FluidLibrary *fl)
{
    using SetThreads = void (*)(int);
    if (auto setThreads = reinterpret_cast<SetThreads>(fl->symbol("omp_set_num_threads")))
        setThreads(1);
}

void clear(float *samples, int frames, int step)
{
    for (int i = 0; i < frames; ++i)
        samples[i * step] = 0.0f;
}

} // namespace

struct MusicEngine::State
{
    Output output;
    QStringList soundFonts;
    std::thread worker;

    // Requests from the caller's thread and what the about box reads.
    mutable std::mutex queueMutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::optional<QString> request;
    bool quit = false;
    bool busy = true;
    QString loadedFont;
    QString requestedFile;
    QString driverName;

    // Held while rendering and while swapping tunes: deleting a player mid-render breaks the heap.
    std::mutex renderMutex;
    bool ready = false;
    bool accepted = false;
    const FluidLibrary *fl = nullptr; // null until loaded on the worker
    fluid_settings_t *settings = nullptr;
    fluid_synth_t *synth = nullptr;
    fluid_player_t *player = nullptr;
    fluid_audio_driver_t *audio = nullptr;

    void run();
    bool setUp();
    void tearDown();
    void start(const QString &path);
    bool openDevice();
    void closeDevice();
    void renderBlock(int frames, float *left, float *right, int step);
    bool quitting() const;
    QStringList fontsToTry() const;
    static int deviceCallback(void *data, int len, int nfx, float *fx[], int nout, float *out[]);
};

MusicEngine::MusicEngine(Output output, const QStringList &soundFonts)
    : s(std::make_unique<State>())
{
    s->output = output;
    s->soundFonts = soundFonts;
    s->worker = std::thread([state = s.get()] { state->run(); });
}

MusicEngine::~MusicEngine()
{
    {
        std::lock_guard lock(s->queueMutex);
        s->quit = true;
        s->request.reset();
    }
    s->wake.notify_all();
    s->worker.join();
}

void MusicEngine::play(const QString &absolutePath)
{
    {
        std::lock_guard lock(s->queueMutex);
        s->request = absolutePath; // only the latest request matters
        s->requestedFile = absolutePath;
    }
    s->wake.notify_all();
}

void MusicEngine::render(float *stereo, int frames)
{
    if (s->output != Output::Offline) {
        clear(stereo, 2 * frames, 1);
        return;
    }
    s->renderBlock(frames, stereo, stereo + 1, 2);
}

bool MusicEngine::waitUntilIdle(int timeoutMs)
{
    std::unique_lock lock(s->queueMutex);
    return s->idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [this] { return !s->busy && !s->request; });
}

QString MusicEngine::soundFont() const
{
    std::lock_guard lock(s->queueMutex);
    return s->loadedFont;
}

QString MusicEngine::file() const
{
    std::lock_guard lock(s->queueMutex);
    return s->requestedFile;
}

QString MusicEngine::driver() const
{
    std::lock_guard lock(s->queueMutex);
    return s->driverName;
}

QString MusicEngine::synthVersion()
{
    const FluidLibrary *fl = FluidLibrary::get();
    return fl ? QString::fromLatin1(fl->fluid_version_str()) : QString();
}

void MusicEngine::State::run()
{
    if (!setUp())
        tearDown();

    std::unique_lock lock(queueMutex);
    for (;;) {
        busy = false;
        idle.notify_all();
        wake.wait(lock, [this] { return quit || request; });
        if (quit)
            break;
        const QString path = *std::exchange(request, std::nullopt);
        busy = true;
        lock.unlock();
        start(path);
        lock.lock();
    }
    lock.unlock();
    tearDown();
}

bool MusicEngine::State::quitting() const
{
    std::lock_guard lock(queueMutex);
    return quit;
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
    // Tune time follows the rendered samples, so offline rendering plays the same.
    fl->fluid_settings_setstr(settings, "player.timing-source", "sample");
    fl->fluid_settings_setint(settings, "audio.period-size", PeriodFrames);
    fl->fluid_settings_setint(settings, "audio.periods", Periods);
    fl->fluid_settings_setstr(settings, "audio.sample-format", "float");
    synth = fl->new_fluid_synth(settings);
    if (!synth)
        return false;

    // The device first: without one there is no point in loading the SoundFont.
    // It is closed again until a tune plays, so silence costs no wake-ups.
    if (output == Output::SoundDevice) {
        if (!openDevice())
            return false;
        closeDevice();
    }

    limitOpenMp(fl);
    bool loaded = false;
    for (const QString &font : fontsToTry()) {
        if (quitting())
            return false;
        if (fl->fluid_synth_sfload(synth, QFile::encodeName(font).constData(), 1) != FLUID_FAILED) {
            std::lock_guard lock(queueMutex);
            loadedFont = font;
            loaded = true;
            break;
        }
    }
    if (!loaded)
        return false;

    std::lock_guard lock(renderMutex);
    ready = true;
    return true;
}

bool MusicEngine::State::openDevice()
{
    const QString known = [this] {
        std::lock_guard lock(queueMutex);
        return driverName;
    }();
    for (const char *name : Drivers) {
        if (!known.isEmpty() && known != QLatin1String(name))
            continue;
        fl->fluid_settings_setstr(settings, "audio.driver", name);
        audio = fl->new_fluid_audio_driver2(settings, deviceCallback, this);
        if (audio) {
            std::lock_guard lock(queueMutex);
            driverName = QLatin1String(name);
            return true;
        }
    }
    return false;
}

// Never under renderMutex: the device's callback takes it.
void MusicEngine::State::closeDevice()
{
    if (audio)
        fl->delete_fluid_audio_driver(audio);
    audio = nullptr;
}

void MusicEngine::State::tearDown()
{
    {
        std::lock_guard lock(renderMutex);
        ready = false; // the device's last periods stay silent
    }
    closeDevice();
    std::lock_guard lock(renderMutex);
    if (player)
        fl->delete_fluid_player(player);
    player = nullptr;
    if (synth)
        fl->delete_fluid_synth(synth);
    synth = nullptr;
    if (settings)
        fl->delete_fluid_settings(settings);
    settings = nullptr;
}

void MusicEngine::State::start(const QString &path)
{
    const QString file = path.isEmpty() ? QString() : MusicFile::resolve(path);
    const QByteArray midi = file.isEmpty() ? QByteArray() : MusicFile::read(file);
    {
        std::lock_guard lock(queueMutex);
        requestedFile = file;
    }

    if (output == Output::SoundDevice)
        closeDevice();
    {
        std::lock_guard lock(renderMutex);
        if (!ready)
            return;
        if (player) {
            fl->fluid_player_stop(player);
            fl->delete_fluid_player(player);
            player = nullptr;
            fl->fluid_synth_system_reset(synth); // or the old tune's notes hang
        }
        accepted = false;
        if (midi.isEmpty())
            return;
        player = fl->new_fluid_player(synth);
        if (!player)
            return;
        // Played once until it proves to load; see renderBlock().
        if (fl->fluid_player_add_mem(player, midi.constData(), size_t(midi.size())) != FLUID_OK
            || fl->fluid_player_set_loop(player, 1) != FLUID_OK || fl->fluid_player_play(player) != FLUID_OK) {
            fl->delete_fluid_player(player);
            player = nullptr;
            return;
        }
    }
    if (output == Output::SoundDevice)
        openDevice();
}

void MusicEngine::State::renderBlock(int frames, float *left, float *right, int step)
{
    std::lock_guard lock(renderMutex);
    if (!ready) {
        clear(left, frames, step);
        clear(right, frames, step);
        return;
    }
    fl->fluid_synth_write_float(synth, frames, left, 0, step, right, 0, step);
    // A tune that failed to load or has no length would replay in a busy loop: only real ones repeat.
    if (player && !accepted && fl->fluid_player_get_status(player) == FLUID_PLAYER_PLAYING
        && fl->fluid_player_get_total_ticks(player) > 0) {
        fl->fluid_player_set_loop(player, PlayCount - 1);
        accepted = true;
    }
}

int MusicEngine::State::deviceCallback(void *data, int len, int nfx, float *fx[], int nout, float *out[])
{
    for (int i = 0; i < nfx; ++i)
        clear(fx[i], len, 1);
    for (int i = 2; i < nout; ++i)
        clear(out[i], len, 1);
    if (nout >= 2)
        static_cast<State *>(data)->renderBlock(len, out[0], out[1], 1);
    else if (nout == 1)
        clear(out[0], len, 1);
    return FLUID_OK;
}
