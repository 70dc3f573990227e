#include "tunewalk.h"
#include "fluidlibrary.h"

#include <memory>
#include <vector>

namespace {

// Low: the player's clock follows the rendered samples, so fewer samples a second
// walk the same tune in fewer, equally cheap blocks.
constexpr double SampleRate = 8000;
// The fastest FluidSynth plays a tune. Each track's events come in their order, the
// same events as at the tune's own speed; only tracks interleave in bigger steps,
// which what is collected (sets per channel) does not mind.
constexpr double Speed = 1000;
constexpr int BlockFrames = 1024;

struct Walker
{
    const FluidLibrary *fl;
    fluid_synth_t *synth;
    const TuneWalk::Visit *visit;
};

int onEvent(void *walk, fluid_midi_event_t *event)
{
    const auto *walker = static_cast<const Walker *>(walk);
    const FluidLibrary *fl = walker->fl;
    int type = fl->fluid_midi_event_get_type(event);
    int data = fl->fluid_midi_event_get_key(event);
    // A note-on at no velocity is a note-off: nothing sounds (FluidSynth 2.4 reads some
    // running status so where 2.3 read none).
    if (type == TuneWalk::Event::NoteOn && fl->fluid_midi_event_get_velocity(event) == 0)
        type = TuneWalk::Event::NoteOff;
    if (type == TuneWalk::Event::ControlChange)
        data = fl->fluid_midi_event_get_control(event);
    else if (type == TuneWalk::Event::ProgramChange)
        data = fl->fluid_midi_event_get_program(event);
    (*walker->visit)(TuneWalk::Event{type, fl->fluid_midi_event_get_channel(event), data});
    // On to the synth as the engine's player would: it has nothing to sound with.
    return fl->fluid_synth_handle_midi_event(walker->synth, event);
}

} // namespace

TuneWalk::Result TuneWalk::walk(const QByteArray &smf, const Visit &visit, std::chrono::milliseconds deadline)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + deadline;
    const FluidLibrary *fl = FluidLibrary::get();
    if (!fl)
        return Result::Failed;

    const auto settings = std::unique_ptr<fluid_settings_t, void (*)(fluid_settings_t *)>(fl->new_fluid_settings(),
                                                                                          fl->delete_fluid_settings);
    if (!settings)
        return Result::Failed;
    fl->fluid_settings_setnum(settings.get(), "synth.sample-rate", SampleRate);
    fl->fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    fl->fluid_settings_setint(settings.get(), "synth.polyphony", 1);
    fl->fluid_settings_setint(settings.get(), "synth.reverb.active", 0);
    fl->fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    // Tune time follows the rendered samples, not the wall clock.
    fl->fluid_settings_setstr(settings.get(), "player.timing-source", "sample");
    const auto synth = std::unique_ptr<fluid_synth_t, void (*)(fluid_synth_t *)>(fl->new_fluid_synth(settings.get()),
                                                                                 fl->delete_fluid_synth);
    if (!synth)
        return Result::Failed;
    const auto player = std::unique_ptr<fluid_player_t, void (*)(fluid_player_t *)>(fl->new_fluid_player(synth.get()),
                                                                                    fl->delete_fluid_player);
    if (!player)
        return Result::Failed;

    Walker walker{fl, synth.get(), &visit};
    if (fl->fluid_player_set_playback_callback(player.get(), onEvent, &walker) != FLUID_OK
        || fl->fluid_player_add_mem(player.get(), smf.constData(), size_t(smf.size())) != FLUID_OK
        || fl->fluid_player_set_loop(player.get(), 1) != FLUID_OK
        || fl->fluid_player_set_tempo(player.get(), FLUID_PLAYER_TEMPO_INTERNAL, Speed) != FLUID_OK
        || fl->fluid_player_play(player.get()) != FLUID_OK)
        return Result::Failed;

    std::vector<float> block(size_t(2 * BlockFrames));
    while (fl->fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING) {
        if (Clock::now() >= until) {
            fl->fluid_player_stop(player.get());
            return Result::TimedOut;
        }
        if (fl->fluid_synth_write_float(synth.get(), BlockFrames, block.data(), 0, 2, block.data(), 1, 2) != FLUID_OK)
            return Result::Failed;
    }
    return Result::Finished;
}
