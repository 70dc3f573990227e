#pragma once

#include "soundfontrecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The tables of a SoundFont 2 file with 16-bit samples, read and checked: where its INFO
// list and its sample points lie, and its nine preset tables, every index in them in
// bounds, every zone's instrument or sample there. Only a file laid out as FluidSynth reads it and as a cut of it is
// written is read: the RIFF chunk the whole file, then the INFO, sdta (one smpl chunk) and pdta lists, the pdta tables
// in their order, each zone list starting at 0 and ending at its terminal record. Anything else is left to FluidSynth,
// whole.
class SoundFontTables
{
public:
    // Copies size bytes from offset of the file; false where it cannot.
    using Source = std::function<bool(int64_t offset, void *buffer, int64_t size)>;
    // Null when the file is not one as above.
    static std::unique_ptr<SoundFontTables> read(const Source &source, int64_t fileSize);

    SoundFontTables(const SoundFontTables &) = delete;
    SoundFontTables &operator=(const SoundFontTables &) = delete;

    // The two levels of the preset data: presets play instruments, instruments play samples.
    enum Level { Presets, Instruments };
    static constexpr uint16_t KeyRangeGenerator = 43;
    static constexpr uint16_t InstrumentGenerator = 41;
    static constexpr uint16_t SampleGenerator = 53;
    static constexpr uint16_t referenceGenerator(Level level)
    {
        return level == Presets ? InstrumentGenerator : SampleGenerator;
    }

    // The whole LIST INFO chunk, without its pad byte.
    int64_t infoAt() const { return m_infoAt; }
    int64_t infoLength() const { return m_infoLength; }
    // The 16-bit sample points of the smpl chunk.
    int64_t pointsAt() const { return m_pointsAt; }
    int64_t points() const { return m_points; }

    // Preset (phdr) or instrument (inst) headers, their zones (bags), generators and modulators.
    const SoundFontRecords &headers(Level level) const { return level == Presets ? m_phdr : m_inst; }
    const SoundFontRecords &zones(Level level) const { return level == Presets ? m_pbag : m_ibag; }
    const SoundFontRecords &generators(Level level) const { return level == Presets ? m_pgen : m_igen; }
    const SoundFontRecords &modulators(Level level) const { return level == Presets ? m_pmod : m_imod; }
    const SoundFontRecords &samples() const { return m_shdr; }
    // What the level's headers and zones refer to: instrument headers or sample headers.
    const SoundFontRecords &referenced(Level level) const { return level == Presets ? m_inst : m_shdr; }

    // The zones of a header: [first, second).
    std::pair<int64_t, int64_t> zonesOf(Level level, int64_t header) const;
    // The generators of a zone that count: up to its first instrument (sample) generator,
    // after which the format ignores the rest.
    std::pair<int64_t, int64_t> generatorsOf(Level level, int64_t zone) const;
    std::pair<int64_t, int64_t> modulatorsOf(Level level, int64_t zone) const;
    // What a zone plays (an instrument or sample header), -1 for a global zone.
    int64_t reference(Level level, int64_t zone) const;
    // The keys a zone sounds: a key range counts only as the zone's first generator.
    std::pair<int, int> keyRange(Level level, int64_t zone) const;

private:
    SoundFontTables() = default;
    bool readTables();
    bool referencesExist(Level level) const;

    int64_t m_infoAt = 0;
    int64_t m_infoLength = 0;
    int64_t m_pointsAt = 0;
    int64_t m_points = 0;
    std::vector<char> m_pdta;
    SoundFontRecords m_phdr, m_pbag, m_pmod, m_pgen, m_inst, m_ibag, m_imod, m_igen, m_shdr;
};
