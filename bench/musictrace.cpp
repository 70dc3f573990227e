// The music's start-up, step by step, from outside the game: preloaded into the real
// binary by bench/run (LD_PRELOAD), never built into it. It stands between the game and
// the calls it makes into FluidSynth and libpulse (the game looks them up with dlsym(),
// so that is where it steps in; FluidSynth's own sound drivers call libpulse directly)
// and into the C library's open(), and writes the first time of each step, on the wall
// clock in nanoseconds, to the file named by MUSICTRACE:
//   <ns> <step>
// Steps: fluid-load, fluid-loaded, tune-opened, pulse-loaded, stream-asked, stream-ready,
// walk-begun, walked, font-opened, font-cut, font-loaded, synth-ready, first-rendered,
// first-written, stream-started. Each is taken once, as soon as it happens; the game is
// otherwise untouched, and reads no environment: only the tracer reads MUSICTRACE.

// Our open() stands in for the C library's: neither fortified nor renamed to open64().
#undef _FORTIFY_SOURCE
#undef _FILE_OFFSET_BITS

#include <fluidsynth.h>
#include <pulse/pulseaudio.h>
#include <pulse/simple.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <type_traits>

namespace {

enum Step {
    FluidLoad,
    FluidLoaded,
    TuneOpened,
    PulseLoaded,
    StreamAsked,
    StreamReady,
    WalkBegun,
    Walked,
    FontOpened,
    FontCut,
    FontLoaded,
    SynthReady,
    FirstRendered,
    FirstWritten,
    StreamStarted,
    Steps
};
constexpr const char *Names[Steps] = {
    "fluid-load",   "fluid-loaded", "tune-opened",    "pulse-loaded",  "stream-asked",
    "stream-ready", "walk-begun",   "walked",         "font-opened",   "font-cut",
    "font-loaded",  "synth-ready",  "first-rendered", "first-written", "stream-started",
};

std::atomic<bool> seen[Steps];
int out = -1;

__attribute__((constructor)) void openTrace()
{
    if (const char *path = std::getenv("MUSICTRACE"))
        out = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // Not for the programs the game starts (dbus-launch and the like).
    unsetenv("LD_PRELOAD");
    unsetenv("MUSICTRACE");
}

void mark(Step step)
{
    if (out < 0 || seen[step].exchange(true))
        return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%lld %s\n",
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, Names[step]);
    if (::write(out, line, size_t(n)) != n)
        return; // a lost line only leaves a step out
}

bool endsWith(const char *s, const char *end)
{
    const size_t n = std::strlen(s);
    const size_t m = std::strlen(end);
    return n >= m && strcasecmp(s + n - m, end) == 0;
}

void sawOpen(const char *path)
{
    if (!path)
        return;
    if (endsWith(path, ".mid"))
        mark(TuneOpened);
    else if (endsWith(path, ".sf2"))
        mark(FontOpened);
}

using DlsymFn = void *(*)(void *, const char *);
DlsymFn realDlsym()
{
    static const auto real = reinterpret_cast<DlsymFn>(dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34"));
    static const auto old = real ? real : reinterpret_cast<DlsymFn>(dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5"));
    return old;
}

// The real function: after us in the global scope, or in a library loaded for its own
// use only (FluidSynth's libpulse), which is where its callers found it.
template<typename F>
F next(const char *name, const char *library = nullptr)
{
    void *found = realDlsym()(RTLD_NEXT, name);
    if (!found && library) {
        if (void *handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD))
            found = realDlsym()(handle, name);
    }
    return reinterpret_cast<F>(found);
}

// What the game's own lookups found, called on from the stand-ins below.
decltype(&::fluid_synth_sfload) realSfload;
decltype(&::fluid_synth_write_float) realWriteFloat;
decltype(&::fluid_player_play) realPlayerPlay;
decltype(&::fluid_player_set_playback_callback) realSetPlaybackCallback;
decltype(&::delete_fluid_player) realDeletePlayer;
decltype(&::pa_stream_connect_playback) realConnectPlayback;
decltype(&::pa_stream_get_state) realStreamGetState;
decltype(&::pa_stream_write) realStreamWrite;

std::atomic<fluid_player_t *> walker{nullptr};
std::atomic<fluid_synth_t *> sounding{nullptr};

int sfload(fluid_synth_t *synth, const char *filename, int resetPresets)
{
    mark(FontCut); // the cut, where there is one, is made before FluidSynth is asked
    const int id = realSfload(synth, filename, resetPresets);
    if (id != FLUID_FAILED) {
        sounding = synth;
        mark(FontLoaded);
    }
    return id;
}

int writeFloat(fluid_synth_t *synth, int len, void *lout, int loff, int lincr, void *rout, int roff, int rincr)
{
    const int result = realWriteFloat(synth, len, lout, loff, lincr, rout, roff, rincr);
    if (synth == sounding)
        mark(FirstRendered);
    return result;
}

int setPlaybackCallback(fluid_player_t *player, handle_midi_event_func_t handler, void *data)
{
    walker = player;
    mark(WalkBegun);
    return realSetPlaybackCallback(player, handler, data);
}

int playerPlay(fluid_player_t *player)
{
    const int result = realPlayerPlay(player);
    if (player != walker)
        mark(SynthReady);
    return result;
}

void deletePlayer(fluid_player_t *player)
{
    realDeletePlayer(player);
    if (player == walker)
        mark(Walked);
}

void started(pa_stream *, void *) { mark(StreamStarted); }

// The server says when the stream starts to play, its buffer filled; nobody else asks.
int connectPlayback(pa_stream *s, const char *dev, const pa_buffer_attr *attr, pa_stream_flags_t flags,
                    const pa_cvolume *volume, pa_stream *syncStream)
{
    static const auto setStarted =
        next<decltype(&::pa_stream_set_started_callback)>("pa_stream_set_started_callback", "libpulse.so.0");
    mark(StreamAsked);
    if (setStarted)
        setStarted(s, started, nullptr);
    return realConnectPlayback(s, dev, attr, flags, volume, syncStream);
}

pa_stream_state_t streamGetState(const pa_stream *s)
{
    const pa_stream_state_t state = realStreamGetState(s);
    if (state == PA_STREAM_READY)
        mark(StreamReady);
    return state;
}

int streamWrite(pa_stream *s, const void *data, size_t nbytes, pa_free_cb_t freeCb, int64_t offset, pa_seek_mode_t seek)
{
    mark(FirstWritten);
    return realStreamWrite(s, data, nbytes, freeCb, offset, seek);
}

// Keeps what the game's lookup found and hands it the stand-in instead.
template<auto &real, auto replacement>
void *take(void *found)
{
    real = reinterpret_cast<std::remove_reference_t<decltype(real)>>(found);
    return reinterpret_cast<void *>(replacement);
}

struct StandIn
{
    const char *name;
    void *(*take)(void *found);
};
constexpr StandIn StandIns[] = {
    {"fluid_synth_sfload", take<realSfload, sfload>},
    {"fluid_synth_write_float", take<realWriteFloat, writeFloat>},
    {"fluid_player_play", take<realPlayerPlay, playerPlay>},
    {"fluid_player_set_playback_callback", take<realSetPlaybackCallback, setPlaybackCallback>},
    {"delete_fluid_player", take<realDeletePlayer, deletePlayer>},
    {"pa_stream_connect_playback", take<realConnectPlayback, connectPlayback>},
    {"pa_stream_get_state", take<realStreamGetState, streamGetState>},
    {"pa_stream_write", take<realStreamWrite, streamWrite>},
};

} // namespace

extern "C" {

void *dlsym(void *handle, const char *name)
{
    void *found = realDlsym()(handle, name);
    if (!found || handle == RTLD_NEXT)
        return found;
    for (const StandIn &standIn : StandIns) {
        if (!std::strcmp(name, standIn.name))
            return standIn.take(found);
    }
    return found;
}

void *dlopen(const char *file, int mode)
{
    static const auto real = next<void *(*)(const char *, int)>("dlopen");
    const bool fluid = file && std::strstr(file, "libfluidsynth");
    const bool pulse = file && std::strstr(file, "libpulse.so");
    if (fluid)
        mark(FluidLoad);
    void *handle = real(file, mode);
    if (fluid && handle)
        mark(FluidLoaded);
    if (pulse && handle)
        mark(PulseLoaded);
    return handle;
}

// FluidSynth's own pulseaudio driver, as the code before played through it: libpulse-simple
// connects its stream through libpulse.
int pa_stream_connect_playback(pa_stream *s, const char *dev, const pa_buffer_attr *attr, pa_stream_flags_t flags,
                               const pa_cvolume *volume, pa_stream *syncStream)
{
    if (!realConnectPlayback)
        realConnectPlayback =
            next<decltype(&::pa_stream_connect_playback)>("pa_stream_connect_playback", "libpulse.so.0");
    return connectPlayback(s, dev, attr, flags, volume, syncStream);
}

pa_simple *pa_simple_new(const char *server, const char *name, pa_stream_direction_t dir, const char *dev,
                         const char *streamName, const pa_sample_spec *ss, const pa_channel_map *map,
                         const pa_buffer_attr *attr, int *error)
{
    static const auto real = next<decltype(&::pa_simple_new)>("pa_simple_new", "libpulse-simple.so.0");
    pa_simple *s = real(server, name, dir, dev, streamName, ss, map, attr, error);
    if (s)
        mark(StreamReady);
    return s;
}

int pa_simple_write(pa_simple *s, const void *data, size_t bytes, int *error)
{
    static const auto real = next<decltype(&::pa_simple_write)>("pa_simple_write", "libpulse-simple.so.0");
    mark(FirstWritten);
    return real(s, data, bytes, error);
}

// The tune and the SoundFont, as the game opens them (Qt's files by open64(), which on
// this 64-bit system is the same call).
int open(const char *path, int flags, ...)
{
    static const auto real = next<decltype(&::open)>("open");
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = mode_t(va_arg(args, int));
        va_end(args);
    }
    sawOpen(path);
    return real(path, flags, mode);
}
int open64(const char *path, int flags, ...) __attribute__((alias("open")));
}
