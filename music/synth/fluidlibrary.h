/*
 * Holds one pointer for each FluidSynth function the program may call, so that nothing needs
 * linking against the library itself. The members bear the names of the C functions, which lets a
 * call through the pointer from get() read like the plain C call. They start out null and are set
 * together before get() first returns; whoever receives a non-null pointer can call any of them
 * without a test. That pointer is to const, so callers cannot replace an entry.
 */
#pragma once

#include <fluidsynth.h>

// FluidSynth, loaded when the music first needs it rather than when the
// program starts: it brings some forty libraries of its own, which would
// otherwise all load before the window can show.
class FluidLibrary
{
public:
    // The loaded library, or nullptr when it cannot be loaded (the game is then silent).
    static const FluidLibrary *get();

    // Looks a symbol up in FluidSynth and the libraries it brought in.
    void *symbol(const char *name) const;

    // decltype only takes the type from fluidsynth.h and never evaluates the name, so no link-time
    // reference arises; the leading :: picks the global function over the member of the same name.
    // A new entry also needs its resolve() line in load(), or it stays null while get() still
    // succeeds.
    decltype(&::new_fluid_settings) new_fluid_settings = nullptr;
    decltype(&::delete_fluid_settings) delete_fluid_settings = nullptr;
    decltype(&::fluid_settings_setint) fluid_settings_setint = nullptr;
    decltype(&::fluid_settings_setnum) fluid_settings_setnum = nullptr;
    decltype(&::fluid_settings_setstr) fluid_settings_setstr = nullptr;
    decltype(&::fluid_settings_dupstr) fluid_settings_dupstr = nullptr;
    // Strings from fluid_settings_dupstr go back through this, so that FluidSynth's own allocator
    // frees them.
    decltype(&::fluid_free) fluid_free = nullptr;
    decltype(&::fluid_set_log_function) fluid_set_log_function = nullptr;
    decltype(&::fluid_version_str) fluid_version_str = nullptr;
    decltype(&::new_fluid_synth) new_fluid_synth = nullptr;
    decltype(&::delete_fluid_synth) delete_fluid_synth = nullptr;
    decltype(&::fluid_synth_sfload) fluid_synth_sfload = nullptr;
    decltype(&::fluid_synth_get_sfont_by_id) fluid_synth_get_sfont_by_id = nullptr;
    decltype(&::fluid_sfont_iteration_start) fluid_sfont_iteration_start = nullptr;
    decltype(&::fluid_sfont_iteration_next) fluid_sfont_iteration_next = nullptr;
    decltype(&::new_fluid_defsfloader) new_fluid_defsfloader = nullptr;
    decltype(&::delete_fluid_sfloader) delete_fluid_sfloader = nullptr;
    decltype(&::fluid_sfloader_set_callbacks) fluid_sfloader_set_callbacks = nullptr;
    decltype(&::fluid_synth_add_sfloader) fluid_synth_add_sfloader = nullptr;
    decltype(&::fluid_synth_write_float) fluid_synth_write_float = nullptr;
    decltype(&::new_fluid_player) new_fluid_player = nullptr;
    decltype(&::delete_fluid_player) delete_fluid_player = nullptr;
    decltype(&::fluid_player_add_mem) fluid_player_add_mem = nullptr;
    decltype(&::fluid_player_play) fluid_player_play = nullptr;
    decltype(&::fluid_player_stop) fluid_player_stop = nullptr;
    decltype(&::fluid_player_set_loop) fluid_player_set_loop = nullptr;
    decltype(&::fluid_player_get_status) fluid_player_get_status = nullptr;
    decltype(&::fluid_player_get_total_ticks) fluid_player_get_total_ticks = nullptr;
    decltype(&::fluid_player_get_current_tick) fluid_player_get_current_tick = nullptr;
    decltype(&::fluid_player_set_playback_callback) fluid_player_set_playback_callback = nullptr;
    decltype(&::fluid_player_set_tempo) fluid_player_set_tempo = nullptr;
    decltype(&::fluid_synth_handle_midi_event) fluid_synth_handle_midi_event = nullptr;
    decltype(&::fluid_midi_event_get_type) fluid_midi_event_get_type = nullptr;
    decltype(&::fluid_midi_event_get_channel) fluid_midi_event_get_channel = nullptr;
    decltype(&::fluid_midi_event_get_key) fluid_midi_event_get_key = nullptr;
    decltype(&::fluid_midi_event_get_velocity) fluid_midi_event_get_velocity = nullptr;
    decltype(&::fluid_midi_event_get_control) fluid_midi_event_get_control = nullptr;
    decltype(&::fluid_midi_event_get_program) fluid_midi_event_get_program = nullptr;
    decltype(&::new_fluid_audio_driver2) new_fluid_audio_driver2 = nullptr;
    decltype(&::delete_fluid_audio_driver) delete_fluid_audio_driver = nullptr;

private:
    // Private, so that outside code comes to the library through get().
    FluidLibrary() = default;
    bool load();

    // From dlopen and never closed, which keeps the pointers above valid until the program ends.
    void *m_handle = nullptr;
};
