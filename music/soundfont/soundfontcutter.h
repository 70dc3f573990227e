#pragma once

#include "soundfonttables.h"
#include "tuneinstruments.h"

#include <cstdint>
#include <utility>
#include <vector>

class SoundFontSubset;

// Cuts a SoundFont's tables down to what one tune can sound: the presets it selects,
// their zones its keys reach, the instruments those play, their zones the same keys
// reach and the samples those play, renumbered, each sample with the guard points
// around it. Where leaving a zone out could change another (a zone without what it
// plays, which FluidSynth would take for a global one), the record's zones all stay.
class SoundFontCutter
{
public:
    SoundFontCutter(const SoundFontTables &tables, const TuneInstruments &needs);

    // Lays out the cut file in into; false where no cut sounds the same as the whole
    // file or holds less of its sample data.
    bool cut(SoundFontSubset &into);

private:
    using Keys = TuneInstruments::Keys;
    using Level = SoundFontTables::Level;

    Keys keyRange(Level level, int64_t zone) const;
    // No zone of a header may be left out where one after its first names nothing.
    bool zonesCuttable(Level level, int64_t header) const;
    void choose();
    // Zones kept of the level's header h, with their references renumbered by index.
    void copyZones(Level level, int64_t header, const std::vector<int> &index, std::vector<char> &bags,
                   std::vector<char> &gens, std::vector<char> &mods) const;
    void closeZones(Level level, std::vector<char> &bags, std::vector<char> &gens, std::vector<char> &mods) const;
    bool placeSamples(std::vector<char> &shdr);

    const SoundFontTables &m_tables;
    const TuneInstruments &m_needs;
    std::vector<int64_t> m_presets;
    std::vector<Keys> m_presetKeys;
    std::vector<char> m_keepZone[2];    // by level, by zone
    std::vector<int> m_instrumentIndex; // new index of each instrument, -1 when left out
    std::vector<int> m_sampleIndex;     // likewise for samples
    // Sample points of the file each kept sample spans, guard points included: [first, second).
    std::vector<std::pair<int64_t, int64_t>> m_spans;
    int64_t m_placed = 0; // sample points of the cut
};
