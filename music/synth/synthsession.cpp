#include "synthsession.h"

#include "fluidlibrary.h"
#include "fluidsubsetloader.h"
#include "musicplayer.h"
#include "soundfontsubset.h"
#include "tuneinstruments.h"

#include <memory>
#include <mutex>

namespace {

// The small General MIDI font is preferred: the distribution's default may be a
// 148 MB one that costs five times the game's memory for background music.
constexpr const char *PreferredSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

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

} // namespace

SynthSession::SynthSession(int sampleRate, int polyphony, double gain, int playCount)
    : m_sampleRate(sampleRate)
    , m_polyphony(polyphony)
    , m_gain(gain)
    , m_playCount(playCount)
{
}

SynthSession::~SynthSession()
{
    release();
    if (m_settings)
        m_fl->delete_fluid_settings(m_settings);
}

bool SynthSession::setUp()
{
    m_fl = FluidLibrary::get();
    if (!m_fl)
        return false;
    silenceLibraries(m_fl);
    m_settings = m_fl->new_fluid_settings();
    if (!m_settings)
        return false;
    m_fl->fluid_settings_setnum(m_settings, "synth.sample-rate", m_sampleRate);
    m_fl->fluid_settings_setint(m_settings, "synth.cpu-cores", 1);
    m_fl->fluid_settings_setint(m_settings, "synth.polyphony", m_polyphony);
    m_fl->fluid_settings_setnum(m_settings, "synth.gain", m_gain);
    // Tune time follows the rendered samples, so rendering ahead plays the same.
    m_fl->fluid_settings_setstr(m_settings, "player.timing-source", "sample");
    m_fl->fluid_settings_setint(m_settings, "audio.period-size", MusicPlayer::PeriodFrames);
    m_fl->fluid_settings_setint(m_settings, "audio.periods", MusicPlayer::Periods);
    m_fl->fluid_settings_setstr(m_settings, "audio.sample-format", "float");
    // Every sample is read while the SoundFont loads, none later: the file it is read from
    // is only there for that moment (see load()).
    m_fl->fluid_settings_setint(m_settings, "synth.dynamic-sample-loading", 0);
    return true;
}

QStringList SynthSession::fontsToTry(const QStringList &chosen) const
{
    if (!chosen.isEmpty())
        return chosen;
    QStringList fonts{QLatin1String(PreferredSoundFont)};
    char *preset = nullptr;
    if (m_fl->fluid_settings_dupstr(m_settings, "synth.default-soundfont", &preset) == FLUID_OK && preset) {
        const QString fallback = QString::fromLocal8Bit(preset);
        if (!fonts.contains(fallback))
            fonts << fallback;
        m_fl->fluid_free(preset);
    }
    return fonts;
}

// A tune plays only a few of a General MIDI font's instruments, and FluidSynth keeps
// every preset it loads in memory, with its samples, until the synth goes.
std::optional<SynthSession::Font> SynthSession::load(const QStringList &fonts, const TuneInstruments &needs,
                                                     const std::function<bool()> &cancelled)
{
    release();
    m_synth = m_fl->new_fluid_synth(m_settings);
    if (!m_synth)
        return std::nullopt;
    limitOpenMp(m_fl);
    FluidSubsetLoader::install(m_fl, m_settings, m_synth);
    for (const QString &font : fonts) {
        if (cancelled && cancelled())
            break;
        const std::unique_ptr<SoundFontSubset> subset = SoundFontSubset::make(font, needs);
        const int id = FluidSubsetLoader::load(m_fl, m_synth, font, subset.get());
        if (id == FLUID_FAILED)
            continue;
        Font loaded{font, 0};
        if (fluid_sfont_t *sfont = m_fl->fluid_synth_get_sfont_by_id(m_synth, id)) {
            m_fl->fluid_sfont_iteration_start(sfont);
            while (m_fl->fluid_sfont_iteration_next(sfont))
                ++loaded.presets;
        }
        return loaded;
    }
    release();
    return std::nullopt;
}

bool SynthSession::startPlayer(const QByteArray &midi)
{
    if (!m_synth)
        return false;
    m_player = m_fl->new_fluid_player(m_synth);
    if (!m_player)
        return false;
    if (m_fl->fluid_player_add_mem(m_player, midi.constData(), size_t(midi.size())) != FLUID_OK
        || m_fl->fluid_player_set_loop(m_player, 1) != FLUID_OK || m_fl->fluid_player_play(m_player) != FLUID_OK) {
        m_fl->delete_fluid_player(m_player);
        m_player = nullptr;
        return false;
    }
    m_accepted = false;
    m_lastTick = -1;
    return true;
}

void SynthSession::release()
{
    if (m_player) {
        m_fl->fluid_player_stop(m_player);
        m_fl->delete_fluid_player(m_player);
    }
    m_player = nullptr;
    if (m_synth)
        m_fl->delete_fluid_synth(m_synth);
    m_synth = nullptr;
}

void SynthSession::writeBlock(float *out) { m_fl->fluid_synth_write_float(m_synth, BlockFrames, out, 0, 2, out, 1, 2); }

SynthSession::Pass SynthSession::renderPass(float *out, int maxFrames)
{
    Pass pass;
    while (pass.frames < maxFrames) {
        writeBlock(out + size_t(pass.frames) * 2);
        // A tune that failed to load or has no length would replay in a busy loop: only real ones repeat.
        if (!m_accepted && m_fl->fluid_player_get_status(m_player) == FLUID_PLAYER_PLAYING
            && m_fl->fluid_player_get_total_ticks(m_player) > 0) {
            m_fl->fluid_player_set_loop(m_player, m_playCount - 1);
            m_accepted = true;
        }
        const int tick = m_fl->fluid_player_get_current_tick(m_player);
        const bool wrapped = tick < m_lastTick;
        m_lastTick = tick;
        if (wrapped) {
            pass.wrapped = true; // this block is the next pass's first
            break;
        }
        pass.frames += BlockFrames;
        if (!playing()) {
            pass.stopped = true; // a tune that never repeats: no pass to store
            break;
        }
    }
    return pass;
}

void SynthSession::render(float *out, int frames)
{
    // Block by block here too: FluidSynth's output depends a little on how much it renders at once.
    for (int at = 0; at < frames; at += BlockFrames)
        writeBlock(out + size_t(at) * 2);
}

bool SynthSession::playing() const
{
    return m_player && m_fl->fluid_player_get_status(m_player) == FLUID_PLAYER_PLAYING;
}

QString SynthSession::version()
{
    const FluidLibrary *fl = FluidLibrary::get();
    return fl ? QString::fromLatin1(fl->fluid_version_str()) : QString();
}
