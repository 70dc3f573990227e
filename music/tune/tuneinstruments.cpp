#include "tuneinstruments.h"

#include "musicfile.h"

namespace {

// FluidSynth's default: channel 10 plays drums, from bank 128.
constexpr int DrumChannel = 9;
constexpr int DrumBank = 128;

} // namespace

TuneInstruments::TuneInstruments()
{
    // Every channel starts on program 0, and a reset returns to it: that preset is also
    // FluidSynth's fallback for a program the SoundFont lacks.
    for (auto &programs : m_programs)
        programs.set(0);
}

TuneInstruments TuneInstruments::all()
{
    TuneInstruments everything;
    for (int c = 0; c < Channels; ++c) {
        everything.m_played[size_t(c)].set();
        everything.m_programs[size_t(c)].set();
    }
    everything.m_anyBank = true;
    return everything;
}

TuneInstruments TuneInstruments::initial()
{
    TuneInstruments first;
    for (auto &keys : first.m_played)
        keys.set();
    return first;
}

TuneInstruments::Keys TuneInstruments::keys(int bank, int program) const
{
    Keys keys;
    if (program < 0 || program > 127)
        return keys;
    for (int c = 0; c < Channels; ++c) {
        if (!m_programs[size_t(c)].test(size_t(program)))
            continue;
        if (m_anyBank || bank == (c == DrumChannel ? DrumBank : 0))
            keys |= m_played[size_t(c)];
    }
    return keys;
}

std::optional<TuneInstruments> TuneInstruments::scan(const QByteArray &smf, std::chrono::milliseconds deadline)
{
    // FluidSynth only ever sees a file that passed the file check.
    if (!MusicFile::isCompleteMidi(smf))
        return std::nullopt;
    TuneInstruments found;
    bool heard = false;
    bool strange = false;
    const TuneWalk::Result walked = TuneWalk::walk(
        smf,
        [&](const TuneWalk::Event &event) {
            heard = true;
            if (event.type == TuneWalk::Event::SystemExclusive) {
                found.m_anyBank = true;
                return;
            }
            const bool recorded = event.type == TuneWalk::Event::NoteOn || event.type == TuneWalk::Event::ProgramChange
                                  || event.type == TuneWalk::Event::ControlChange;
            if (!recorded)
                return; // tempo and the like: they choose no instrument
            if (event.channel < 0 || event.channel >= Channels || event.data < 0 || event.data > 127) {
                strange = true;
                return;
            }
            const size_t channel = size_t(event.channel);
            if (event.type == TuneWalk::Event::NoteOn)
                found.m_played[channel].set(size_t(event.data));
            else if (event.type == TuneWalk::Event::ProgramChange)
                found.m_programs[channel].set(size_t(event.data));
            else if (event.type == TuneWalk::Event::ControlChange && (event.data == 0 || event.data == 32))
                found.m_anyBank = true;
        },
        deadline);
    // Not to the end, or nothing came of it (FluidSynth may have refused the file): then
    // the whole font, as for a tune nobody read.
    if (walked != TuneWalk::Result::Finished || !heard || strange)
        return std::nullopt;
    return found;
}
