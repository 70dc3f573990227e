#pragma once

#include <fluidsynth.h>

#include <QString>

class FluidLibrary;
class SoundFontSubset;

// FluidSynth's own SoundFont loader, reading a cut-down SoundFont in place of
// the file it is asked for. Installed on a synth before its first SoundFont.
namespace FluidSubsetLoader {

bool install(const FluidLibrary *fl, fluid_settings_t *settings, fluid_synth_t *synth);

// fluid_synth_sfload() of path, reading subset instead where it is not null; the
// synth's other loaders read the whole file if this one cannot. Same result.
int load(const FluidLibrary *fl, fluid_synth_t *synth, const QString &path, const SoundFontSubset *subset);

} // namespace FluidSubsetLoader
