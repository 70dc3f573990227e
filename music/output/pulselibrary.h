/*
 * Declares a table with one pointer for each libpulse function to be looked up, named like the
 * function but without its pa_ prefix. get() hands out the table only when complete, and
 * PulseOutput calls through it as it would call the library itself.
 */
#pragma once

#include <pulse/pulseaudio.h>

// libpulse, loaded when the music first opens a stream, on the music's worker: only its
// headers are used at build time, so the game starts where libpulse is missing.
struct PulseLibrary
{
    // The loaded library, or nullptr when it cannot be loaded.
    static const PulseLibrary *get();

    // decltype reads only the declaration, so nothing here makes the linker ask for libpulse, and
    // a call with wrong arguments still fails to compile.
    decltype(&::pa_threaded_mainloop_new) threaded_mainloop_new = nullptr;
    decltype(&::pa_threaded_mainloop_free) threaded_mainloop_free = nullptr;
    decltype(&::pa_threaded_mainloop_start) threaded_mainloop_start = nullptr;
    decltype(&::pa_threaded_mainloop_stop) threaded_mainloop_stop = nullptr;
    // Once the loop's thread runs, contexts and streams are touched only between lock and unlock.
    // Callbacks run on that thread with the lock already held.
    decltype(&::pa_threaded_mainloop_lock) threaded_mainloop_lock = nullptr;
    decltype(&::pa_threaded_mainloop_unlock) threaded_mainloop_unlock = nullptr;
    decltype(&::pa_threaded_mainloop_wait) threaded_mainloop_wait = nullptr;
    decltype(&::pa_threaded_mainloop_signal) threaded_mainloop_signal = nullptr;
    decltype(&::pa_threaded_mainloop_get_api) threaded_mainloop_get_api = nullptr;
    decltype(&::pa_proplist_new) proplist_new = nullptr;
    decltype(&::pa_proplist_free) proplist_free = nullptr;
    decltype(&::pa_proplist_sets) proplist_sets = nullptr;
    decltype(&::pa_context_new_with_proplist) context_new_with_proplist = nullptr;
    decltype(&::pa_context_set_state_callback) context_set_state_callback = nullptr;
    decltype(&::pa_context_connect) context_connect = nullptr;
    decltype(&::pa_context_get_state) context_get_state = nullptr;
    decltype(&::pa_context_disconnect) context_disconnect = nullptr;
    decltype(&::pa_context_unref) context_unref = nullptr;
    decltype(&::pa_stream_new_with_proplist) stream_new_with_proplist = nullptr;
    decltype(&::pa_stream_set_state_callback) stream_set_state_callback = nullptr;
    decltype(&::pa_stream_set_write_callback) stream_set_write_callback = nullptr;
    decltype(&::pa_stream_connect_playback) stream_connect_playback = nullptr;
    decltype(&::pa_stream_get_state) stream_get_state = nullptr;
    // Returns size_t(-1) on failure, which must not be taken for a huge free space.
    decltype(&::pa_stream_writable_size) stream_writable_size = nullptr;
    // Lends memory to write into; the loan ends with stream_write or stream_cancel_write.
    decltype(&::pa_stream_begin_write) stream_begin_write = nullptr;
    decltype(&::pa_stream_cancel_write) stream_cancel_write = nullptr;
    decltype(&::pa_stream_write) stream_write = nullptr;
    decltype(&::pa_stream_flush) stream_flush = nullptr;
    decltype(&::pa_stream_disconnect) stream_disconnect = nullptr;
    decltype(&::pa_stream_unref) stream_unref = nullptr;
    // stream_flush returns an operation the caller owns. Dropping the reference does not cancel
    // it.
    decltype(&::pa_operation_unref) operation_unref = nullptr;
    // For 16-bit stereo at 32000 Hz, a quarter of a second gives 32000 bytes.
    decltype(&::pa_usec_to_bytes) usec_to_bytes = nullptr;

private:
    bool load();
};
