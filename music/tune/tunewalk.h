#pragma once

#include <QByteArray>

#include <chrono>
#include <functional>

// Plays a tune through FluidSynth's own player, on a synth with no SoundFont and as
// fast as it renders, and shows each event the player sends: so what the tune plays
// is what FluidSynth reads in it, not what a reader of ours makes of the bytes.
// Runs where FluidSynth is loaded (FluidLibrary::get()).
class TuneWalk
{
public:
    enum class Result {
        Finished, // the player reached the end of the tune
        TimedOut, // the deadline came first
        Failed,   // FluidSynth missing, or it would not set up or take the tune
    };
    // An event as FluidSynth's player hands it to the synth.
    struct Event
    {
        // Types as MIDI numbers them, which FluidSynth keeps.
        static constexpr int NoteOff = 0x80;
        static constexpr int NoteOn = 0x90;
        static constexpr int ControlChange = 0xb0;
        static constexpr int ProgramChange = 0xc0;
        static constexpr int SystemExclusive = 0xf0;

        int type;    // the status without its channel
        int channel; // as FluidSynth counts them
        int data;    // the key, controller or program
    };
    using Visit = std::function<void(const Event &event)>;

    // Long enough for a tune of hours; the game's takes a few milliseconds.
    static constexpr std::chrono::milliseconds Deadline{250};

    static Result walk(const QByteArray &smf, const Visit &visit, std::chrono::milliseconds deadline = Deadline);
};
