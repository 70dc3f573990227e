// Bytes of a tune: what FluidSynth's player walks through for the scan (no SoundFont,
// so thousands of inputs a second), and what the scan makes of it.
#include "fluidlibrary.h"
#include "fuzzsupport.h"
#include "tuneinstruments.h"
#include "tunewalk.h"

#include <QCoreApplication>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

// Mutated delta times make tunes of days: each such input costs this much, not the game's 250 ms.
constexpr std::chrono::milliseconds Deadline{10};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::setUpQt<QCoreApplication>(argc, argv);
    const FluidLibrary *fl = FluidLibrary::get();
    if (!fl)
        std::abort();
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
        fl->fluid_set_log_function(level, nullptr, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<TuneInstruments> needs = TuneInstruments::scan(bytes, Deadline);
    if (!needs)
        return 0;
    // Every note FluidSynth plays must be among what is loaded: with the program its
    // channel is on, from the channel's own bank when no bank is ever chosen.
    std::array<int, 16> program{};
    bool anyBank = false;
    bool chosen = false;
    struct Note
    {
        int channel, program, key;
    };
    std::vector<Note> notes;
    const TuneWalk::Result walked = TuneWalk::walk(
        bytes,
        [&](const TuneWalk::Event &event) {
            if (event.type == TuneWalk::Event::SystemExclusive)
                anyBank = true;
            if (event.channel < 0 || event.channel > 15)
                return;
            if (event.type == TuneWalk::Event::ProgramChange)
                program[size_t(event.channel)] = event.data;
            else if (event.type == TuneWalk::Event::ControlChange && (event.data == 0 || event.data == 32))
                anyBank = true;
            else if (event.type == TuneWalk::Event::NoteOn)
                notes.push_back({event.channel, program[size_t(event.channel)], event.data});
            chosen = true;
        },
        Deadline);
    if (walked != TuneWalk::Result::Finished || !chosen)
        return 0; // the walk raced its deadline this time
    for (const Note &note : notes) {
        const int bank = note.channel == 9 ? 128 : 0;
        if (!needs->keys(bank, note.program).test(size_t(note.key)))
            std::abort();
        if (anyBank && !needs->keys(bank == 128 ? 0 : 128, note.program).test(size_t(note.key)))
            std::abort(); // a bank select or reset may move the channel to the other kind
    }
    return 0;
}
