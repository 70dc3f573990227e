/*
 * Plays 16-bit stereo through a PulseAudio server, with libpulse loaded at run time. Opening
 * connects a context and then a playback stream on a threaded main loop. From then on the
 * library's thread reports room in the stream, and fill() takes frames from the caller's pull
 * function and writes them. kick() runs the same fill() from the caller's thread, so the main
 * loop's lock guards the stream and the buffer. The state callbacks carry no data: they only wake
 * the thread that waits for a connection.
 */
#include "pulseoutput.h"

#include <pulse/pulseaudio.h>

#include <dlfcn.h>

#include <algorithm>
#include <type_traits>
#include <vector>

namespace {

// Only the headers are used at build time: the game must start where libpulse is missing.
struct Library
{
    decltype(&::pa_threaded_mainloop_new) threaded_mainloop_new = nullptr;
    decltype(&::pa_threaded_mainloop_free) threaded_mainloop_free = nullptr;
    decltype(&::pa_threaded_mainloop_start) threaded_mainloop_start = nullptr;
    decltype(&::pa_threaded_mainloop_stop) threaded_mainloop_stop = nullptr;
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
    decltype(&::pa_stream_writable_size) stream_writable_size = nullptr;
    decltype(&::pa_stream_write) stream_write = nullptr;
    decltype(&::pa_stream_flush) stream_flush = nullptr;
    decltype(&::pa_stream_disconnect) stream_disconnect = nullptr;
    decltype(&::pa_stream_unref) stream_unref = nullptr;
    decltype(&::pa_operation_unref) operation_unref = nullptr;
    decltype(&::pa_usec_to_bytes) usec_to_bytes = nullptr;

    // The static's initialiser runs once, even with several threads calling. A failure is kept as
    // well: after one null result, later calls give null without trying to load again.
    static const Library *get()
    {
        static const Library *const library = [] {
            static Library loaded;
            return loaded.load() ? &loaded : nullptr;
        }();
        return library;
    }

private:
    bool load()
    {
        // Never closed: the game keeps it for the music's next stream, and libpulse keeps threads' keys.
        void *handle = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return false;
        bool complete = true;
        // Takes the pointer's type from the member it fills. One missing symbol makes load() fail
        // as a whole, so code that got a Library need not test single pointers.
        const auto resolve = [&](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            complete = complete && function;
        };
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
        resolve(stream_write, "pa_stream_write");
        resolve(stream_flush, "pa_stream_flush");
        resolve(stream_disconnect, "pa_stream_disconnect");
        resolve(stream_unref, "pa_stream_unref");
        resolve(operation_unref, "pa_operation_unref");
        resolve(usec_to_bytes, "pa_usec_to_bytes");
        return complete;
    }
};

// What the desktop's mixer shows; the icon is the one the game installs.
constexpr const char *AppName = "Tarvelox";
constexpr const char *IconName = "tarvelox";
constexpr const char *StreamName = "Hudba";
constexpr const char *Role = "game";
// A large buffer on the server, as a player of recordings keeps, refilled in large steps:
// the server's default step of 20 ms would wake the game 50 times a second.
constexpr pa_usec_t BufferUsec = 2 * PA_USEC_PER_SEC;
// A quarter of two seconds: the server asks for data in steps of about 500 ms, some two wake-ups a
// second.
constexpr pa_usec_t RefillUsec = BufferUsec / 4;

} // namespace

// The callbacks get this object's bare address, so it must not move while the loop runs;
// PulseOutput therefore holds it through a pointer.
struct PulseOutput::Private
{
    const Library *pa = nullptr;
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    pa_stream *stream = nullptr;
    // Runs with the main loop's lock held, on the library's thread or on the one that called
    // kick().
    Pull pull;
    std::vector<int16_t> buffer;

    ~Private();
    bool connect();
    bool openStream(int sampleRate);
    void fill(); // under the main loop's lock

    static void contextState(pa_context *, void *data)
    {
        auto *p = static_cast<Private *>(data);
        p->pa->threaded_mainloop_signal(p->loop, 0);
    }
    static void streamState(pa_stream *, void *data)
    {
        auto *p = static_cast<Private *>(data);
        p->pa->threaded_mainloop_signal(p->loop, 0);
    }
    // The size offered is ignored because fill() asks for the current one itself. The library's
    // thread already holds the lock here.
    static void streamWrite(pa_stream *, size_t, void *data) { static_cast<Private *>(data)->fill(); }
};

// Also cleans up after a connect() or openStream() that stopped halfway, which is why those simply
// return false. Each handle is tested because any later one may still be null.
PulseOutput::Private::~Private()
{
    if (!loop)
        return;
    pa->threaded_mainloop_lock(loop);
    if (stream) {
        // Callbacks go first: disconnecting changes the state, which would otherwise call back
        // into an object being destroyed.
        pa->stream_set_write_callback(stream, nullptr, nullptr);
        pa->stream_set_state_callback(stream, nullptr, nullptr);
        pa->stream_disconnect(stream);
        pa->stream_unref(stream);
    }
    if (context) {
        pa->context_set_state_callback(context, nullptr, nullptr);
        pa->context_disconnect(context);
        pa->context_unref(context);
    }
    pa->threaded_mainloop_unlock(loop);
    // Stopping waits for the library's thread to end, and that thread needs the lock to get there,
    // so the lock must be released before this.
    pa->threaded_mainloop_stop(loop);
    pa->threaded_mainloop_free(loop);
}

bool PulseOutput::Private::connect()
{
    pa = Library::get();
    if (!pa)
        return false;
    loop = pa->threaded_mainloop_new();
    if (!loop)
        return false;
    pa_proplist *props = pa->proplist_new();
    pa->proplist_sets(props, PA_PROP_APPLICATION_NAME, AppName);
    pa->proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, IconName);
    context = pa->context_new_with_proplist(pa->threaded_mainloop_get_api(loop), AppName, props);
    pa->proplist_free(props);
    if (!context)
        return false;
    pa->context_set_state_callback(context, contextState, this);
    // Never spawn a server of our own: without one the music goes to the next output.
    if (pa->context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    // Held from before the thread starts until the wait below, so no state change can slip in
    // between reading the state and going to sleep.
    pa->threaded_mainloop_lock(loop);
    if (pa->threaded_mainloop_start(loop) < 0) {
        pa->threaded_mainloop_unlock(loop);
        return false;
    }
    pa_context_state_t state;
    // The wait gives up the lock while it sleeps and has it again on return. The state is read
    // afresh after each wake-up, until it is ready or has failed.
    while ((state = pa->context_get_state(context)) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state))
        pa->threaded_mainloop_wait(loop);
    pa->threaded_mainloop_unlock(loop);
    return state == PA_CONTEXT_READY;
}

// Needs the ready context that connect() leaves behind. Returns true only once the server has
// accepted the stream, not merely when the request was sent.
bool PulseOutput::Private::openStream(int sampleRate)
{
    const pa_sample_spec spec{PA_SAMPLE_S16LE, uint32_t(sampleRate), 2};
    pa->threaded_mainloop_lock(loop);
    pa_proplist *props = pa->proplist_new();
    pa->proplist_sets(props, PA_PROP_MEDIA_ROLE, Role);
    pa->proplist_sets(props, PA_PROP_MEDIA_NAME, StreamName);
    pa->proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, IconName);
    stream = pa->stream_new_with_proplist(context, StreamName, &spec, nullptr, props);
    pa->proplist_free(props);
    bool ok = stream != nullptr;
    if (ok) {
        // Fields set to -1 are left to the server. At 44100 Hz a frame takes 4 bytes, so tlength
        // would be 352800 bytes and minreq 88200.
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(pa->usec_to_bytes(BufferUsec, &spec));
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(pa->usec_to_bytes(RefillUsec, &spec));
        attr.fragsize = uint32_t(-1);
        // Both callbacks are set before connecting, so the wait below is woken by the first state
        // change.
        pa->stream_set_state_callback(stream, streamState, this);
        pa->stream_set_write_callback(stream, streamWrite, this);
        ok = pa->stream_connect_playback(stream, nullptr, &attr, PA_STREAM_NOFLAGS, nullptr, nullptr) == 0;
    }
    if (ok) {
        pa_stream_state_t state;
        while ((state = pa->stream_get_state(stream)) != PA_STREAM_READY && PA_STREAM_IS_GOOD(state))
            pa->threaded_mainloop_wait(loop);
        ok = state == PA_STREAM_READY;
    }
    pa->threaded_mainloop_unlock(loop);
    return ok;
}

// Writes until the server has no more room or pull runs short.
void PulseOutput::Private::fill()
{
    // kick() can arrive after the server has gone, when the stream is no longer ready.
    if (!stream || pa->stream_get_state(stream) != PA_STREAM_READY)
        return;
    for (;;) {
        const size_t wanted = pa->stream_writable_size(stream);
        // Whole frames only: 88200 writable bytes make 22050 frames. The cap of 1 MiB, or 262144
        // frames, bounds the buffer; a larger request is met over several rounds.
        const int frames = int(std::min<size_t>(wanted, size_t(1) << 20) / (2 * sizeof(int16_t)));
        if (frames <= 0)
            return;
        buffer.resize(size_t(frames) * 2);
        const int got = pull(buffer.data(), frames);
        // No silence is written in place of missing frames; the gap stays open until the next
        // callback or kick().
        if (got <= 0)
            return;
        // Without a free callback the library copies the data, so the buffer can be refilled in
        // the next round.
        if (pa->stream_write(stream, buffer.data(), size_t(got) * 2 * sizeof(int16_t), nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        if (got < frames)
            return;
    }
}

// Connects without making a stream; the local object's destructor closes the connection again on
// return.
bool PulseOutput::serverAnswers()
{
    Private p;
    return p.connect();
}

// On failure the half-built object is destroyed here and null tells the caller to try another
// output.
std::unique_ptr<PulseOutput> PulseOutput::open(int sampleRate, Pull pull)
{
    auto p = std::make_unique<Private>();
    p->pull = std::move(pull);
    if (!p->connect() || !p->openStream(sampleRate))
        return nullptr;
    return std::unique_ptr<PulseOutput>(new PulseOutput(std::move(p)));
}

PulseOutput::PulseOutput(std::unique_ptr<Private> p)
    : d(std::move(p))
{
}

// Defaulted here, where Private is a complete type. Once it returns the thread has stopped and
// pull is not called again.
PulseOutput::~PulseOutput() = default;

// For frames that became ready after a short pull. Don't call it while holding a mutex that pull
// also takes: the library's thread takes the loop's lock first and that mutex second.
void PulseOutput::kick()
{
    d->pa->threaded_mainloop_lock(d->loop);
    d->fill();
    d->pa->threaded_mainloop_unlock(d->loop);
}

// Drops what was sent but not yet played, up to about two seconds. The source should be emptied
// first, as the engine does with its queue, or the next fill() brings the old sound back.
void PulseOutput::flush()
{
    d->pa->threaded_mainloop_lock(d->loop);
    if (d->pa->stream_get_state(d->stream) == PA_STREAM_READY) {
        // The result is not waited for; releasing the handle does not cancel the flush.
        if (pa_operation *op = d->pa->stream_flush(d->stream, nullptr, nullptr))
            d->pa->operation_unref(op);
    }
    d->pa->threaded_mainloop_unlock(d->loop);
}
