#pragma once

#include "fluidlibrary.h"
#include "fluidsubsetloader.h"
#include "musicplayer.h"
#include "soundfontsubset.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <vector>

// A tune rendered as the music player renders it (its rate, voices and gain, block by
// block) with a whole font or a cut one, to hold the two against each other.
struct Rendering
{
    std::vector<float> samples;
    int presets = -1; // of the font FluidSynth loaded; -1 when it loaded none
};

inline void quietFluidForTests(int, const char *, void *) {}

inline Rendering renderWithFluid(const QByteArray &midi, const QString &font, const SoundFontSubset *subset,
                                 double seconds, bool loop = true)
{
    Rendering out;
    const FluidLibrary *fl = FluidLibrary::get();
    if (!fl)
        return out;
    fl->fluid_set_log_function(FLUID_WARN, quietFluidForTests, nullptr); // the fallback from a missing bank is one
    fluid_settings_t *settings = fl->new_fluid_settings();
    fl->fluid_settings_setnum(settings, "synth.sample-rate", MusicPlayer::SampleRate);
    fl->fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fl->fluid_settings_setint(settings, "synth.polyphony", MusicPlayer::Polyphony);
    fl->fluid_settings_setnum(settings, "synth.gain", MusicPlayer::Gain);
    fl->fluid_settings_setstr(settings, "player.timing-source", "sample");
    fl->fluid_settings_setint(settings, "synth.dynamic-sample-loading", 0);
    fluid_synth_t *synth = fl->new_fluid_synth(settings);
    if (subset)
        FluidSubsetLoader::install(fl, settings, synth);
    const int id = FluidSubsetLoader::load(fl, synth, font, subset);
    if (fluid_sfont_t *sfont = id == FLUID_FAILED ? nullptr : fl->fluid_synth_get_sfont_by_id(synth, id)) {
        out.presets = 0;
        fl->fluid_sfont_iteration_start(sfont);
        while (fl->fluid_sfont_iteration_next(sfont))
            ++out.presets;
        fluid_player_t *player = fl->new_fluid_player(synth);
        fl->fluid_player_add_mem(player, midi.constData(), size_t(midi.size()));
        if (loop)
            fl->fluid_player_set_loop(player, -1);
        fl->fluid_player_play(player);
        out.samples.resize(size_t(seconds * MusicPlayer::SampleRate) / 64 * 64 * 2);
        for (size_t at = 0; at < out.samples.size(); at += 128)
            fl->fluid_synth_write_float(synth, 64, out.samples.data() + at, 0, 2, out.samples.data() + at, 1, 2);
        fl->delete_fluid_player(player);
    }
    fl->delete_fluid_synth(synth);
    fl->delete_fluid_settings(settings);
    return out;
}

// Says where two renderings differ, if they do.
inline QString renderingDifference(const Rendering &whole, const Rendering &cut)
{
    if (cut.samples.size() != whole.samples.size())
        return QStringLiteral("%1 samples, the whole font %2").arg(cut.samples.size()).arg(whole.samples.size());
    size_t first = 0;
    while (first < whole.samples.size() && std::memcmp(&whole.samples[first], &cut.samples[first], sizeof(float)) == 0)
        ++first;
    return first == whole.samples.size() ? QString() : QStringLiteral("differs from frame %1").arg(first / 2);
}
