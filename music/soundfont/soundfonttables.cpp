/*
 * Reads a SoundFont's outline and its preset tables, and accepts only files whose structure checks
 * out completely. read() walks the RIFF lists, notes where the INFO list and the sample points
 * lie, and loads only the preset data into memory. readTables() then splits that into nine tables
 * and checks their order, indices and references. The lookups at the end index the tables without
 * checking again, so they depend on those tests having passed.
 */
#include "soundfonttables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

using SoundFontBytes::u16;
using SoundFontBytes::u32;

namespace {

// Preset tables beyond this are not a font we know how to cut.
constexpr int64_t MaxTables = 64 * 1024 * 1024;
// Indices are 16 bits wide: a table can hold no more records than they reach.
constexpr int64_t MaxRecords = 65536;

// Zone lists: from the first owner's zero to the terminal owner's last item, never back.
bool ordered(const SoundFontRecords &owners, int field, const SoundFontRecords &items)
{
    // Owner fields 0, 2, 2, 5 fit a table of 6 items: the equal pair is an owner with no items,
    // and the last value is the index of the terminal item.
    int64_t last = 0;
    for (int64_t i = 0; i < owners.count(); ++i) {
        const int64_t v = owners.u16(i, field);
        if (v < last || (i == 0 && v != 0))
            return false;
        last = v;
    }
    return last == items.count() - 1;
}

} // namespace

std::unique_ptr<SoundFontTables> SoundFontTables::read(const Source &source, int64_t fileSize)
{
    char head[12];
    // The stated RIFF length leaves out its own 8-byte head and must match the file exactly, so a
    // truncated file or one with extra bytes is refused.
    if (fileSize < 12 || !source(0, head, 12) || std::memcmp(head, "RIFF", 4) != 0
        || std::memcmp(head + 8, "sfbk", 4) != 0 || int64_t(u32(head + 4)) != fileSize - 8)
        return nullptr;

    // The three lists, in order. Lengths come from the file: each is checked against what is left.
    struct List
    {
        int64_t at = 0, body = 0, length = 0;
    };
    int64_t at = 12;
    const auto list = [&](const char *type, List &out) {
        char h[12];
        // Compared by subtracting from the file size, so that no length taken from the file is
        // added before it has been checked.
        if (at > fileSize - 12 || !source(at, h, 12) || std::memcmp(h, "LIST", 4) != 0
            || std::memcmp(h + 8, type, 4) != 0)
            return false;
        const int64_t length = u32(h + 4);
        if (length < 4 || length > fileSize - at - 8)
            return false;
        // The stated length counts the 4-byte list type, which is why the body is 4 shorter and
        // starts 12 bytes in.
        out = {at, at + 12, length - 4};
        // Chunks are padded to even sizes. If the pad byte is missing at the end of the file, this
        // steps past fileSize and the comparison below refuses the file.
        at += 8 + length + (length & 1);
        return true;
    };
    List info, sdta, pdta;
    if (!list("INFO", info) || !list("sdta", sdta) || !list("pdta", pdta) || at != fileSize)
        return nullptr;

    std::unique_ptr<SoundFontTables> tables(new (std::nothrow) SoundFontTables);
    if (!tables)
        return nullptr;
    // Covers the list's head as well, so the cutter can copy it whole; the pad byte is not
    // counted, and the cutter adds its own.
    tables->m_infoAt = info.at;
    tables->m_infoLength = 12 + info.length;

    // Version 3 keeps its samples compressed: whole files only.
    int major = 0;
    const int64_t infoEnd = info.body + info.length;
    // Steps through the sub-chunks of INFO looking for the version. If there is none, major stays
    // 0 and the file is refused.
    for (int64_t sub = info.body; sub + 8 <= infoEnd;) {
        char h[12];
        if (!source(sub, h, 8))
            return nullptr;
        const int64_t n = u32(h + 4);
        if (n > infoEnd - sub - 8)
            return nullptr;
        if (std::memcmp(h, "ifil", 4) == 0) {
            if (n != 4 || !source(sub + 8, h + 8, 4))
                return nullptr;
            major = u16(h + 8);
        }
        sub += 8 + n + (n & 1);
    }
    if (major != 2)
        return nullptr;

    // One smpl chunk fills the sample list: a second one (24-bit samples' sm24) is not cut.
    char h[8];
    if (sdta.length < 8 || !source(sdta.body, h, 8) || std::memcmp(h, "smpl", 4) != 0)
        return nullptr;
    const int64_t smpl = u32(h + 4);
    // An odd length is accepted whether or not the list counts its pad byte.
    if (smpl + 8 != sdta.length && smpl + 8 + (smpl & 1) != sdta.length)
        return nullptr;
    tables->m_pointsAt = sdta.body + 8;
    // Points are 16 bits wide, so an odd last byte is dropped.
    tables->m_points = smpl / 2;

    // Tested before the resize, so a huge stated length cannot ask for that much memory.
    if (pdta.length > MaxTables)
        return nullptr;
    try {
        tables->m_pdta.resize(size_t(pdta.length));
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    // The tables point into m_pdta, which must not be resized once readTables() has run.
    if (!source(pdta.body, tables->m_pdta.data(), pdta.length) || !tables->readTables())
        return nullptr;
    return tables;
}

bool SoundFontTables::readTables()
{
    struct Wanted
    {
        const char *id;
        SoundFontRecords *table;
        int size;
    };
    const std::array<Wanted, 9> wanted{{{"phdr", &m_phdr, 38},
                                        {"pbag", &m_pbag, 4},
                                        {"pmod", &m_pmod, 10},
                                        {"pgen", &m_pgen, 4},
                                        {"inst", &m_inst, 22},
                                        {"ibag", &m_ibag, 4},
                                        {"imod", &m_imod, 10},
                                        {"igen", &m_igen, 4},
                                        {"shdr", &m_shdr, 46}}};
    const int64_t end = int64_t(m_pdta.size());
    int64_t at = 0;
    // The nine must come in exactly this order with nothing between them.
    for (const Wanted &w : wanted) {
        if (at > end - 8)
            return false;
        const char *h = m_pdta.data() + at;
        const int64_t n = u32(h + 4);
        // At least one record is needed, the terminal one. A phdr of 114 bytes holds 3 records of
        // 38: two presets and the terminal.
        if (std::memcmp(h, w.id, 4) != 0 || n > end - at - 8 || n % w.size != 0 || n / w.size < 1
            || n / w.size > MaxRecords)
            return false;
        *w.table = SoundFontRecords(h + 8, n / w.size, w.size);
        at += 8 + n; // records of even sizes: no pad byte
    }
    // Presets, instruments and samples each need one record besides the terminal. The order of the
    // tests matters: referencesExist() follows zone and generator indices, which ordered() must
    // have checked first.
    return at == end && m_phdr.count() >= 2 && m_inst.count() >= 2 && m_shdr.count() >= 2 && ordered(m_phdr, 24, m_pbag)
           && ordered(m_pbag, 0, m_pgen) && ordered(m_pbag, 2, m_pmod) && ordered(m_inst, 20, m_ibag)
           && ordered(m_ibag, 0, m_igen) && ordered(m_ibag, 2, m_imod) && referencesExist(Presets)
           && referencesExist(Instruments);
}

// FluidSynth refuses a font in which any zone names an instrument or sample it lacks.
bool SoundFontTables::referencesExist(Level level) const
{
    for (int64_t z = 0; z + 1 < zones(level).count(); ++z) {
        // The terminal record is not a valid target: with 10 instrument records, 0 to 8 pass and 9
        // is refused. A zone that names nothing gives -1 and passes.
        if (reference(level, z) + 1 >= referenced(level).count())
            return false;
    }
    return true;
}

std::pair<int64_t, int64_t> SoundFontTables::zonesOf(Level level, int64_t header) const
{
    // A header's zones end where the next header's begin, so header must not be the terminal
    // record. The same holds for the zone passed to the two functions below.
    const SoundFontRecords &h = headers(level);
    const int field = level == Presets ? 24 : 20;
    return {h.u16(header, field), h.u16(header + 1, field)};
}

std::pair<int64_t, int64_t> SoundFontTables::generatorsOf(Level level, int64_t zone) const
{
    const SoundFontRecords &z = zones(level);
    const SoundFontRecords &g = generators(level);
    const int64_t first = z.u16(zone, 0);
    int64_t last = z.u16(zone + 1, 0);
    for (int64_t i = first; i < last; ++i) {
        // Shortening last also ends the loop. With generators 5 to 9 and the reference at 7, the
        // result is 5 to 8, the end not included.
        if (g.u16(i, 0) == referenceGenerator(level))
            last = i + 1;
    }
    return {first, last};
}

std::pair<int64_t, int64_t> SoundFontTables::modulatorsOf(Level level, int64_t zone) const
{
    const SoundFontRecords &z = zones(level);
    return {z.u16(zone, 2), z.u16(zone + 1, 2)};
}

int64_t SoundFontTables::reference(Level level, int64_t zone) const
{
    const auto [first, last] = generatorsOf(level, zone);
    const SoundFontRecords &g = generators(level);
    // generatorsOf() cuts the list just after the reference, so looking at the last generator is
    // enough.
    if (last > first && g.u16(last - 1, 0) == referenceGenerator(level))
        return g.u16(last - 1, 2);
    return -1;
}

std::pair<int, int> SoundFontTables::keyRange(Level level, int64_t zone) const
{
    const auto [first, last] = generatorsOf(level, zone);
    const SoundFontRecords &g = generators(level);
    // Only a key range that comes first in the zone counts. Otherwise the zone is taken to cover
    // all keys, so it is kept rather than dropped. The low key is the first of the two value
    // bytes: 36 and 59 mean keys 36 to 59.
    if (last > first && g.u16(first, 0) == KeyRangeGenerator)
        return {uint8_t(g.at(first)[2]), uint8_t(g.at(first)[3])};
    return {0, 127};
}
