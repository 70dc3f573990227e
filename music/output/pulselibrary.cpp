/*
 * Fills the table of libpulse functions at run time with dlopen and dlsym. The first get() runs
 * load() and its outcome is kept for the whole process; PulseOutput then makes its calls through
 * the returned table. A table with even one function missing is never handed out, so callers test
 * the pointer from get() and not the single entries.
 */
#include "pulselibrary.h"

#include <dlfcn.h>

#include <type_traits>

const PulseLibrary *PulseLibrary::get()
{
    // A local static is initialised once even when threads arrive together; the others wait for
    // the first. A failure is kept as well, so a later get() does not try again.
    static const PulseLibrary *const library = [] {
        // Static, so the address returned outlives the lambda.
        static PulseLibrary loaded;
        return loaded.load() ? &loaded : nullptr;
    }();
    return library;
}

bool PulseLibrary::load()
{
    // Never closed: the game keeps it for the music's next stream, and libpulse keeps threads' keys.
    void *handle = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    bool complete = true;
    const auto resolve = [&](auto &function, const char *name) {
        // The cast takes the member's own type, so the compiler cannot notice a string paired with
        // the wrong member. Each name must be the member's with "pa_" in front.
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        // Once one lookup fails this stays false, though the remaining names are still looked up.
        complete = complete && function;
    };
    // A member added to the header needs its line here as well; without it the pointer stays null
    // while load() still returns true.
    resolve(threaded_mainloop_new, "pa_threaded_mainloop_new");
    resolve(threaded_mainloop_free, "pa_threaded_mainloop_free");
    resolve(threaded_mainloop_start, "pa_threaded_mainloop_start");
    resolve(threaded_mainloop_stop, "pa_threaded_mainloop_stop");
    resolve(threaded_mainloop_lock, "pa_threaded_mainloop_lock");
    resolve(threaded_mainloop_unlock, "pa_threaded_mainloop_unlock");
    resolve(threaded_mainloop_wait, "pa_threaded_mainloop_wait");
    resolve(threaded_mainloop_signal, "pa_threaded_mainloop_signal");
    resolve(threaded_mainloop_get_api, "pa_threaded_mainloop_get_api");
    resolve(proplist_new, "pa_proplist_new");
    resolve(proplist_free, "pa_proplist_free");
    resolve(proplist_sets, "pa_proplist_sets");
    resolve(context_new_with_proplist, "pa_context_new_with_proplist");
    resolve(context_set_state_callback, "pa_context_set_state_callback");
    resolve(context_connect, "pa_context_connect");
    resolve(context_get_state, "pa_context_get_state");
    resolve(context_disconnect, "pa_context_disconnect");
    resolve(context_unref, "pa_context_unref");
    resolve(stream_new_with_proplist, "pa_stream_new_with_proplist");
    resolve(stream_set_state_callback, "pa_stream_set_state_callback");
    resolve(stream_set_write_callback, "pa_stream_set_write_callback");
    resolve(stream_connect_playback, "pa_stream_connect_playback");
    resolve(stream_get_state, "pa_stream_get_state");
    resolve(stream_writable_size, "pa_stream_writable_size");
    resolve(stream_begin_write, "pa_stream_begin_write");
    resolve(stream_cancel_write, "pa_stream_cancel_write");
    resolve(stream_write, "pa_stream_write");
    resolve(stream_flush, "pa_stream_flush");
    resolve(stream_disconnect, "pa_stream_disconnect");
    resolve(stream_unref, "pa_stream_unref");
    resolve(operation_unref, "pa_operation_unref");
    resolve(usec_to_bytes, "pa_usec_to_bytes");
    return complete;
}
