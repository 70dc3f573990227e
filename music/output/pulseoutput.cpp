#include "pulseoutput.h"

#include "pulselibrary.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

// What the desktop's mixer shows; the icon is the one the game installs.
constexpr const char *AppName = "Tarvelox";
constexpr const char *IconName = "tarvelox";
constexpr const char *StreamName = "Hudba";
constexpr const char *Role = "game";
// A large buffer on the server, as a player of recordings keeps, refilled in large steps:
// the server's default step of 20 ms would wake the game 50 times a second.
constexpr pa_usec_t BufferUsec = 2 * PA_USEC_PER_SEC;
constexpr pa_usec_t RefillUsec = BufferUsec / 4;
// The server starts the stream once this much is written, not only once the whole buffer
// is: a tune's first pass renders far faster than it plays, so it starts without a gap as
// soon as its first steps are there, some 20 ms sooner than with 2 s rendered.
constexpr pa_usec_t StartUsec = PA_USEC_PER_SEC / 4;
// How often a wait on the server asks whether to give up.
constexpr std::chrono::milliseconds GiveUpPoll{20};

enum class Progress { Pending, Ready, Failed };

} // namespace

struct PulseOutput::Private
{
    const PulseLibrary *pa = nullptr;
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    pa_stream *stream = nullptr;
    Pull pull;
    Lost lost;
    bool streamReady = false; // under the main loop's lock: a stream that failed later is lost

    // Told by libpulse's thread that a state changed; the worker waits on it with a deadline,
    // which pa_threaded_mainloop_wait() has not.
    std::mutex changeMutex;
    std::condition_variable changed;
    uint64_t changes = 0;

    ~Private();
    Failure connect(const GiveUp &giveUp);
    Failure openStream(int sampleRate, const GiveUp &giveUp);
    template<typename State>
    Failure waitFor(State state, const GiveUp &giveUp);
    void fill(); // under the main loop's lock
    void noteChange();

    static void contextState(pa_context *context, void *data)
    {
        auto *p = static_cast<Private *>(data);
        const pa_context_state_t state = p->pa->context_get_state(context);
        if (p->streamReady && !PA_CONTEXT_IS_GOOD(state) && p->lost)
            p->lost();
        p->noteChange();
    }
    static void streamState(pa_stream *stream, void *data)
    {
        auto *p = static_cast<Private *>(data);
        const pa_stream_state_t state = p->pa->stream_get_state(stream);
        if (p->streamReady && !PA_STREAM_IS_GOOD(state) && p->lost)
            p->lost();
        p->noteChange();
    }
    static void streamWrite(pa_stream *, size_t, void *data) { static_cast<Private *>(data)->fill(); }
};

PulseOutput::Private::~Private()
{
    if (!loop)
        return;
    // Nothing here waits on the server: disconnecting only drops our end.
    pa->threaded_mainloop_lock(loop);
    if (stream) {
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
    pa->threaded_mainloop_stop(loop);
    pa->threaded_mainloop_free(loop);
}

void PulseOutput::Private::noteChange()
{
    {
        std::lock_guard lock(changeMutex);
        ++changes;
    }
    changed.notify_all();
}

// Until `state` (asked under the main loop's lock) says ready or failed, the deadline
// passes, or giveUp() says so.
template<typename State>
PulseOutput::Failure PulseOutput::Private::waitFor(State state, const GiveUp &giveUp)
{
    const auto deadline = std::chrono::steady_clock::now() + AnswerDeadline;
    for (;;) {
        uint64_t seen;
        {
            std::lock_guard lock(changeMutex);
            seen = changes;
        }
        pa->threaded_mainloop_lock(loop);
        const Progress progress = state();
        pa->threaded_mainloop_unlock(loop);
        if (progress == Progress::Ready)
            return Failure::None;
        if (progress == Progress::Failed)
            return Failure::NoServer;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline || (giveUp && giveUp()))
            return Failure::NoAnswer;
        std::unique_lock lock(changeMutex);
        changed.wait_for(lock, std::min<std::chrono::steady_clock::duration>(GiveUpPoll, deadline - now),
                         [&] { return changes != seen; });
    }
}

PulseOutput::Failure PulseOutput::Private::connect(const GiveUp &giveUp)
{
    pa = PulseLibrary::get();
    if (!pa)
        return Failure::NoServer;
    loop = pa->threaded_mainloop_new();
    if (!loop)
        return Failure::NoServer;
    pa_proplist *props = pa->proplist_new();
    pa->proplist_sets(props, PA_PROP_APPLICATION_NAME, AppName);
    pa->proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, IconName);
    context = pa->context_new_with_proplist(pa->threaded_mainloop_get_api(loop), AppName, props);
    pa->proplist_free(props);
    if (!context)
        return Failure::NoServer;
    pa->context_set_state_callback(context, contextState, this);
    // Never spawn a server of our own: without one the music goes to the next output.
    if (pa->context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return Failure::NoServer;
    if (pa->threaded_mainloop_start(loop) < 0)
        return Failure::NoServer;
    return waitFor(
        [this] {
            const pa_context_state_t state = pa->context_get_state(context);
            return state == PA_CONTEXT_READY   ? Progress::Ready
                   : PA_CONTEXT_IS_GOOD(state) ? Progress::Pending
                                               : Progress::Failed;
        },
        giveUp);
}

PulseOutput::Failure PulseOutput::Private::openStream(int sampleRate, const GiveUp &giveUp)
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
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(pa->usec_to_bytes(BufferUsec, &spec));
        attr.prebuf = uint32_t(pa->usec_to_bytes(StartUsec, &spec));
        attr.minreq = uint32_t(pa->usec_to_bytes(RefillUsec, &spec));
        attr.fragsize = uint32_t(-1);
        pa->stream_set_state_callback(stream, streamState, this);
        pa->stream_set_write_callback(stream, streamWrite, this);
        ok = pa->stream_connect_playback(stream, nullptr, &attr, PA_STREAM_NOFLAGS, nullptr, nullptr) == 0;
    }
    pa->threaded_mainloop_unlock(loop);
    if (!ok)
        return Failure::NoServer;
    const Failure failure = waitFor(
        [this] {
            const pa_stream_state_t state = pa->stream_get_state(stream);
            return state == PA_STREAM_READY   ? Progress::Ready
                   : PA_STREAM_IS_GOOD(state) ? Progress::Pending
                                              : Progress::Failed;
        },
        giveUp);
    if (failure == Failure::None) {
        pa->threaded_mainloop_lock(loop);
        streamReady = true;
        // Lost before we looked: the state callback saw it while streamReady was still false.
        const bool standing = pa->stream_get_state(stream) == PA_STREAM_READY;
        pa->threaded_mainloop_unlock(loop);
        if (!standing)
            return Failure::NoServer;
    }
    return failure;
}

// The music is pulled straight into the server's own buffer: no copy of it on the way.
void PulseOutput::Private::fill()
{
    if (!stream || pa->stream_get_state(stream) != PA_STREAM_READY)
        return;
    constexpr size_t FrameBytes = 2 * sizeof(int16_t);
    for (;;) {
        const size_t wanted = pa->stream_writable_size(stream);
        if (wanted < FrameBytes || wanted == size_t(-1))
            return;
        void *data = nullptr;
        size_t bytes = wanted;
        if (pa->stream_begin_write(stream, &data, &bytes) < 0 || !data)
            return;
        const int frames = int(std::min({bytes, wanted, size_t(1) << 20}) / FrameBytes);
        const int got = frames > 0 ? pull(static_cast<int16_t *>(data), frames) : 0;
        if (got <= 0) {
            pa->stream_cancel_write(stream);
            return;
        }
        if (pa->stream_write(stream, data, size_t(got) * FrameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        if (got < frames)
            return;
    }
}

std::unique_ptr<PulseOutput> PulseOutput::open(int sampleRate, Pull pull, Lost lost, const GiveUp &giveUp,
                                               Failure *failure)
{
    auto p = std::make_unique<Private>();
    p->pull = std::move(pull);
    p->lost = std::move(lost);
    Failure why = p->connect(giveUp);
    if (why == Failure::None)
        why = p->openStream(sampleRate, giveUp);
    if (failure)
        *failure = why;
    if (why != Failure::None)
        return nullptr;
    return std::unique_ptr<PulseOutput>(new PulseOutput(std::move(p)));
}

PulseOutput::PulseOutput(std::unique_ptr<Private> p) : d(std::move(p)) {}

PulseOutput::~PulseOutput() = default;

bool PulseOutput::alive() const
{
    d->pa->threaded_mainloop_lock(d->loop);
    const bool standing = d->pa->context_get_state(d->context) == PA_CONTEXT_READY
                          && d->pa->stream_get_state(d->stream) == PA_STREAM_READY;
    d->pa->threaded_mainloop_unlock(d->loop);
    return standing;
}

void PulseOutput::kick()
{
    d->pa->threaded_mainloop_lock(d->loop);
    d->fill();
    d->pa->threaded_mainloop_unlock(d->loop);
}

void PulseOutput::flush()
{
    d->pa->threaded_mainloop_lock(d->loop);
    if (d->pa->stream_get_state(d->stream) == PA_STREAM_READY) {
        if (pa_operation *op = d->pa->stream_flush(d->stream, nullptr, nullptr))
            d->pa->operation_unref(op);
    }
    d->pa->threaded_mainloop_unlock(d->loop);
}
