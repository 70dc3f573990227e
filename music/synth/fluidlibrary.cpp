/*
 * Opens the FluidSynth shared library at run time and fills a table of function pointers from it,
 * all or nothing. The first call to get() runs load(), which tries the library names in turn and
 * looks up each function the class declares; later calls return the same result. Callers such as
 * SynthSession then reach FluidSynth only through that table, and use symbol() for functions of
 * the libraries that came in with it.
 */
#include "fluidlibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace {

// FluidSynth 2's library; the unversioned name only where a development package provides it.
constexpr const char *Names[] = {"libfluidsynth.so.3", "libfluidsynth.so"};

} // namespace

const FluidLibrary *FluidLibrary::get()
{
    // The language runs this initialiser once, even when several threads arrive together. A
    // failure is kept as well: after a null result, no later call tries again.
    static const FluidLibrary *const library = [] {
        static FluidLibrary loaded;
        return loaded.load() ? &loaded : nullptr;
    }();
    return library;
}

// Gives null for a name not found, so callers test the result before calling it. They also cast it
// to the right signature themselves, as nothing checks it here.
void *FluidLibrary::symbol(const char *name) const { return dlsym(m_handle, name); }

bool FluidLibrary::load()
{
    // Never closed, on purpose: FluidSynth and the libraries it brings start threads and
    // register handlers that outlive any one tune, and the next tune needs it again.
    for (const char *name : Names) {
        // RTLD_NOW binds every symbol at once, so an unresolved one fails here and not in the
        // middle of a tune. RTLD_LOCAL keeps the names out of the global scope, so lookups go
        // through the handle.
        m_handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (m_handle)
            break;
    }
    // Must come before the lookups: glibc takes a null handle as RTLD_DEFAULT and would search the
    // whole program.
    if (!m_handle)
        return false;

    bool complete = true;
    const auto resolve = [&](auto &function, const char *name) {
        // The parameter is a reference to the member, so the reference is stripped to get the
        // plain pointer type to cast to.
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(m_handle, name));
        // One missing function leaves this false for good, though the remaining lookups still run.
        complete = complete && function;
    };
    resolve(new_fluid_settings, "new_fluid_settings");
    resolve(delete_fluid_settings, "delete_fluid_settings");
    resolve(fluid_settings_setint, "fluid_settings_setint");
    resolve(fluid_settings_setnum, "fluid_settings_setnum");
    resolve(fluid_settings_setstr, "fluid_settings_setstr");
    resolve(fluid_settings_dupstr, "fluid_settings_dupstr");
    resolve(fluid_free, "fluid_free");
    resolve(fluid_set_log_function, "fluid_set_log_function");
    resolve(fluid_version_str, "fluid_version_str");
    resolve(new_fluid_synth, "new_fluid_synth");
    resolve(delete_fluid_synth, "delete_fluid_synth");
    resolve(fluid_synth_sfload, "fluid_synth_sfload");
    resolve(fluid_synth_get_sfont_by_id, "fluid_synth_get_sfont_by_id");
    resolve(fluid_sfont_iteration_start, "fluid_sfont_iteration_start");
    resolve(fluid_sfont_iteration_next, "fluid_sfont_iteration_next");
    resolve(new_fluid_defsfloader, "new_fluid_defsfloader");
    resolve(delete_fluid_sfloader, "delete_fluid_sfloader");
    resolve(fluid_sfloader_set_callbacks, "fluid_sfloader_set_callbacks");
    resolve(fluid_synth_add_sfloader, "fluid_synth_add_sfloader");
    resolve(fluid_synth_write_float, "fluid_synth_write_float");
    resolve(new_fluid_player, "new_fluid_player");
    resolve(delete_fluid_player, "delete_fluid_player");
    resolve(fluid_player_add_mem, "fluid_player_add_mem");
    resolve(fluid_player_play, "fluid_player_play");
    resolve(fluid_player_stop, "fluid_player_stop");
    resolve(fluid_player_set_loop, "fluid_player_set_loop");
    resolve(fluid_player_get_status, "fluid_player_get_status");
    resolve(fluid_player_get_total_ticks, "fluid_player_get_total_ticks");
    resolve(fluid_player_get_current_tick, "fluid_player_get_current_tick");
    resolve(fluid_player_set_playback_callback, "fluid_player_set_playback_callback");
    resolve(fluid_player_set_tempo, "fluid_player_set_tempo");
    resolve(fluid_synth_handle_midi_event, "fluid_synth_handle_midi_event");
    resolve(fluid_midi_event_get_type, "fluid_midi_event_get_type");
    resolve(fluid_midi_event_get_channel, "fluid_midi_event_get_channel");
    resolve(fluid_midi_event_get_key, "fluid_midi_event_get_key");
    resolve(fluid_midi_event_get_velocity, "fluid_midi_event_get_velocity");
    resolve(fluid_midi_event_get_control, "fluid_midi_event_get_control");
    resolve(fluid_midi_event_get_program, "fluid_midi_event_get_program");
    resolve(new_fluid_audio_driver2, "new_fluid_audio_driver2");
    resolve(delete_fluid_audio_driver, "delete_fluid_audio_driver");
    // When false, get() hands out null although the library stays open.
    return complete;
}
