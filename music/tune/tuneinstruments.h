#pragma once

#include "tunewalk.h"

#include <QByteArray>

#include <array>
#include <bitset>
#include <chrono>
#include <optional>

// Which SoundFont presets a Standard MIDI File can ask FluidSynth for, and which
// keys of each, so that only those need loading. A superset, never less: what
// FluidSynth's own player sends for the tune (TuneWalk), whatever order it comes in.
// A tune that does not walk to its end in time gets no answer, and then everything
// is loaded.
class TuneInstruments
{
public:
    using Keys = std::bitset<128>;

    // On a thread where FluidSynth may run; a few milliseconds for the game's tune.
    static std::optional<TuneInstruments> scan(const QByteArray &smf,
                                               std::chrono::milliseconds deadline = TuneWalk::Deadline);
    // Every key of every program in every bank: for a tune that cannot be scanned.
    static TuneInstruments all();
    // Only what every channel starts on, with any key.
    static TuneInstruments initial();

    // The keys that may sound with this preset, selected directly or as FluidSynth's
    // fallback for one the SoundFont lacks; none when the tune never needs it.
    Keys keys(int bank, int program) const;

private:
    TuneInstruments();

    static constexpr int Channels = 16;
    std::array<Keys, Channels> m_played;               // keys each channel plays
    std::array<std::bitset<128>, Channels> m_programs; // programs each channel selects
    // Bank select or system exclusive messages (which may turn a channel into a drum
    // channel): then a program is needed from any bank, with any channel's keys.
    bool m_anyBank = false;
};
