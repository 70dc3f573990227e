/*
 * Works out which parts of a SoundFont a tune can sound and lays out a smaller SoundFont from
 * them. cut() drives it: choose() marks presets, zones, instruments and samples and gives the kept
 * ones new numbers, copyZones() and closeZones() write the zone tables with those numbers, and
 * placeSamples() moves the sample headers and notes which points to copy. Records are written in
 * the file's order, which the new numbers count on. The target is touched only after the last
 * check has passed, and is then filled from front to back.
 */
#include "soundfontcutter.h"

#include "soundfontsubset.h"

#include <algorithm>
#include <cstring>

using SoundFontBytes::put16;
using SoundFontBytes::put32;
using SoundFontBytes::u16;
using SoundFontBytes::u32;

namespace {

// The SoundFont 2 format asks for at least this many zero points after each sample: they
// come along, so each cut sample lies among the same points as in the file.
constexpr int64_t GuardPoints = 46;
constexpr uint16_t LinkedSampleTypes = 0x0e; // right, left or linked: wSampleLink names a sample

constexpr SoundFontTables::Level Presets = SoundFontTables::Presets;
constexpr SoundFontTables::Level Instruments = SoundFontTables::Instruments;

char *append(std::vector<char> &to, const char *record, int size)
{
    // The insert may move the bytes, so the pointer is taken after it. It holds only until the
    // vector grows again: callers patch the record at once.
    to.insert(to.end(), record, record + size);
    return to.data() + to.size() - size;
}

} // namespace

// Both arguments are kept by reference and must outlive the cutter. The lists it fills are
// appended to without being emptied first, so one cutter makes one cut.
SoundFontCutter::SoundFontCutter(const SoundFontTables &tables, const TuneInstruments &needs)
    : m_tables(tables)
    , m_needs(needs)
{
}

SoundFontCutter::Keys SoundFontCutter::keyRange(Level level, int64_t zone) const
{
    // A low key above the high one yields no keys at all, and a high key above 127 counts as 127.
    const auto [low, high] = m_tables.keyRange(level, zone);
    Keys keys;
    for (int k = low; k <= std::min(127, high); ++k)
        keys.set(size_t(k));
    return keys;
}

bool SoundFontCutter::zonesCuttable(Level level, int64_t header) const
{
    const auto [first, last] = m_tables.zonesOf(level, header);
    // The first zone may name nothing, as it is then the global one and is kept anyway. A later
    // one that names nothing could move to the front once the zones before it are gone.
    for (int64_t z = first + 1; z < last; ++z) {
        if (m_tables.reference(level, z) < 0)
            return false;
    }
    return true;
}

void SoundFontCutter::choose()
{
    // Presets the tune needs, the zones of them its keys can sound, the instruments those use.
    const SoundFontRecords &phdr = m_tables.headers(Presets);
    const SoundFontRecords &inst = m_tables.headers(Instruments);
    const SoundFontRecords &shdr = m_tables.samples();
    for (int64_t p = 0; p + 1 < phdr.count(); ++p) {
        // The record holds the preset number at byte 20 and the bank at byte 22; the bank is
        // passed first.
        const Keys keys = m_needs.keys(phdr.u16(p, 22), phdr.u16(p, 20));
        if (keys.any()) {
            m_presets.push_back(p);
            m_presetKeys.push_back(keys);
        }
    }
    // Gathered over all kept presets before any instrument is looked at: presets may share an
    // instrument, which then needs the keys of each.
    std::vector<Keys> instrumentKeys(size_t(inst.count()));
    m_keepZone[Presets].assign(size_t(m_tables.zones(Presets).count()), 0);
    for (size_t n = 0; n < m_presets.size(); ++n) {
        const auto [first, last] = m_tables.zonesOf(Presets, m_presets[n]);
        const bool cuttable = zonesCuttable(Presets, m_presets[n]);
        for (int64_t z = first; z < last; ++z) {
            const int64_t i = m_tables.reference(Presets, z);
            if (i < 0) {
                m_keepZone[Presets][size_t(z)] = 1; // the global zone
                continue;
            }
            // If the tune plays keys 60 and 72 on this preset, a zone for 0 to 64 passes on only
            // 60, and a zone for 80 to 127 is left out.
            const Keys keys = m_presetKeys[n] & keyRange(Presets, z);
            if (cuttable && keys.none())
                continue;
            m_keepZone[Presets][size_t(z)] = 1;
            // Where all zones stay, their instruments get every key: one given no keys would be
            // left out below while a kept zone still named it.
            instrumentKeys[size_t(i)] |= cuttable ? keys : Keys().set();
        }
    }

    // Their zones those keys sound, and the samples they play.
    m_instrumentIndex.assign(size_t(inst.count()), -1);
    m_sampleIndex.assign(size_t(shdr.count()), -1);
    m_keepZone[Instruments].assign(size_t(m_tables.zones(Instruments).count()), 0);
    for (int64_t i = 0; i + 1 < inst.count(); ++i) {
        if (instrumentKeys[size_t(i)].none())
            continue;
        // 0 only marks it as kept here; the numbering at the end of choose() puts in the real
        // index.
        m_instrumentIndex[size_t(i)] = 0;
        const auto [first, last] = m_tables.zonesOf(Instruments, i);
        const bool cuttable = zonesCuttable(Instruments, i);
        for (int64_t z = first; z < last; ++z) {
            const int64_t s = m_tables.reference(Instruments, z);
            // A zone that names no sample stays whatever its keys, since the instrument's other
            // zones take their defaults from a global zone.
            if (s >= 0 && cuttable && (instrumentKeys[size_t(i)] & keyRange(Instruments, z)).none())
                continue;
            m_keepZone[Instruments][size_t(z)] = 1;
            if (s >= 0)
                m_sampleIndex[size_t(s)] = 0;
        }
    }
    // The samples a kept one links to come along, and the ones those link to.
    const auto linked = [&shdr](int64_t s) -> int64_t {
        // Byte 42 holds the link and byte 44 the sample type. A link to the terminal record or
        // beyond counts as none.
        const int64_t link = shdr.u16(s, 42);
        return (shdr.u16(s, 44) & LinkedSampleTypes) && link + 1 < shdr.count() ? link : -1;
    };
    for (int64_t s = 0; s + 1 < shdr.count(); ++s) {
        if (m_sampleIndex[size_t(s)] < 0)
            continue;
        // Stops at a sample already marked, so two samples that link to each other, or a longer
        // ring of them, cannot keep it going.
        for (int64_t t = linked(s); t >= 0 && m_sampleIndex[size_t(t)] < 0; t = linked(t))
            m_sampleIndex[size_t(t)] = 0;
    }
    int next = 0;
    // Numbers run in file order, the order in which cut() and placeSamples() write the records:
    // marks of -1, 0, -1, 0 become -1, 0, -1, 1.
    for (int &i : m_instrumentIndex)
        i = i < 0 ? -1 : next++;
    next = 0;
    for (int &i : m_sampleIndex)
        i = i < 0 ? -1 : next++;
}

void SoundFontCutter::copyZones(Level level, int64_t header, const std::vector<int> &index, std::vector<char> &bags,
                                std::vector<char> &gens, std::vector<char> &mods) const
{
    const SoundFontRecords &generators = m_tables.generators(level);
    const SoundFontRecords &modulators = m_tables.modulators(level);
    const auto [first, last] = m_tables.zonesOf(level, header);
    for (int64_t z = first; z < last; ++z) {
        if (!m_keepZone[level][size_t(z)])
            continue;
        char bag[4];
        // A zone starts where the output stands now, so its bag is made before its generators and
        // modulators are added: after 48 bytes of generators the index is 12. No zone is copied
        // twice, so the indices fit 16 bits as the file's own do.
        put16(bag, uint16_t(gens.size() / 4));
        put16(bag + 2, uint16_t(mods.size() / 10));
        append(bags, bag, 4);
        // Up to what the zone plays, renumbered; the format ignores what follows it.
        const auto [g0, g1] = m_tables.generatorsOf(level, z);
        for (int64_t g = g0; g < g1; ++g) {
            char *gen = append(gens, generators.at(g), 4);
            // generatorsOf() ends at the reference, so only the last generator can be one.
            // choose() kept whatever a kept zone names, so the new index is not -1.
            if (g + 1 == g1 && u16(gen) == SoundFontTables::referenceGenerator(level))
                put16(gen + 2, uint16_t(index[u16(gen + 2)]));
        }
        const auto [m0, m1] = m_tables.modulatorsOf(level, z);
        for (int64_t m = m0; m < m1; ++m)
            append(mods, modulators.at(m), 10);
    }
}

void SoundFontCutter::closeZones(Level level, std::vector<char> &bags, std::vector<char> &gens,
                                 std::vector<char> &mods) const
{
    char bag[4];
    // The closing bag points at the terminal generator and modulator added just below, which is
    // how the last real zone gets its end.
    put16(bag, uint16_t(gens.size() / 4));
    put16(bag + 2, uint16_t(mods.size() / 10));
    append(bags, bag, 4);
    append(gens, m_tables.generators(level).terminal(), 4);
    append(mods, m_tables.modulators(level).terminal(), 10);
}

// Each sample with its guard points, at its new place; positions stay relative to it.
bool SoundFontCutter::placeSamples(std::vector<char> &shdr)
{
    const SoundFontRecords &samples = m_tables.samples();
    const int64_t points = m_tables.points();
    for (int64_t s = 0; s + 1 < samples.count(); ++s) {
        if (m_sampleIndex[size_t(s)] < 0)
            continue;
        char *h = append(shdr, samples.at(s), 46);
        // Bytes 20, 24, 28 and 32 hold the start, end, loop start and loop end, all counted in
        // points from the beginning of the sample data.
        const int64_t start = u32(h + 20);
        const int64_t stop = u32(h + 24);
        if (start > stop || stop > points)
            return false;
        // Loop points move with their sample, even ones outside it, which FluidSynth sets
        // right: one moved past either end of 32 bits would come out differently.
        const int64_t shift = m_placed + GuardPoints - start;
        // A first kept sample at 1000 to 5000 is shifted by 0 + 46 - 1000 = -954. It lands at 46
        // to 4046 and takes 4092 points with its guards, so the next sample starts at 4138.
        for (int field : {20, 24, 28, 32}) {
            const int64_t moved = int64_t(u32(h + field)) + shift;
            if (moved < 0 || moved > int64_t(UINT32_MAX))
                return false;
            put32(h + field, uint32_t(moved));
        }
        // choose() also kept the sample this one links to, so that one has a new index. Other
        // sample types keep the field as it stands.
        if (u16(h + 44) & LinkedSampleTypes) {
            const int64_t link = u16(h + 42);
            put16(h + 42, uint16_t(link + 1 < samples.count() ? m_sampleIndex[size_t(link)] : 0));
        }
        // The span may begin below 0 or end past the last point; cut() fills those parts with
        // zeros.
        m_spans.push_back({start - GuardPoints, stop + GuardPoints});
        m_placed += stop - start + 2 * GuardPoints;
        // Samples that share points are copied once each: never more than the file holds.
        if (m_placed > points)
            return false;
    }
    append(shdr, samples.terminal(), 46);
    return true;
}

bool SoundFontCutter::cut(SoundFontSubset &into)
{
    choose();
    // A cut without a preset, instrument or sample is no font of the kind read here: the whole one is.
    const auto kept = [](const std::vector<int> &index) {
        return std::any_of(index.begin(), index.end(), [](int i) { return i >= 0; });
    };
    if (m_presets.empty() || !kept(m_instrumentIndex) || !kept(m_sampleIndex))
        return false;
    std::vector<char> phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
    const SoundFontRecords &presets = m_tables.headers(Presets);
    for (int64_t p : m_presets) {
        // The preset's first zone is the next bag to be written, so its index is taken before
        // copyZones() adds any.
        put16(append(phdr, presets.at(p), 38) + 24, uint16_t(pbag.size() / 4));
        copyZones(Presets, p, m_instrumentIndex, pbag, pgen, pmod);
    }
    // The terminal record points at the bag closeZones() adds next, which ends the last preset's
    // zones.
    put16(append(phdr, presets.terminal(), 38) + 24, uint16_t(pbag.size() / 4));
    closeZones(Presets, pbag, pgen, pmod);
    const SoundFontRecords &instruments = m_tables.headers(Instruments);
    for (int64_t i = 0; i + 1 < instruments.count(); ++i) {
        if (m_instrumentIndex[size_t(i)] < 0)
            continue;
        put16(append(inst, instruments.at(i), 22) + 20, uint16_t(ibag.size() / 4));
        copyZones(Instruments, i, m_sampleIndex, ibag, igen, imod);
    }
    put16(append(inst, instruments.terminal(), 22) + 20, uint16_t(ibag.size() / 4));
    closeZones(Instruments, ibag, igen, imod);
    // Has to come before the lengths are worked out, as it sets m_placed and m_spans.
    if (!placeSamples(shdr))
        return false;

    // The cut-down file: its header, the original INFO list, the samples, the tables.
    std::vector<char> pdta;
    // Bodies need no pad byte, because the records of all nine tables have even sizes.
    const auto subChunk = [&pdta](const char *id, const std::vector<char> &body) {
        char h[8];
        std::memcpy(h, id, 4);
        put32(h + 4, uint32_t(body.size()));
        pdta.insert(pdta.end(), h, h + 8);
        pdta.insert(pdta.end(), body.begin(), body.end());
    };
    // The format fixes this order, and SoundFontTables::readTables() asks for the same one.
    subChunk("phdr", phdr);
    subChunk("pbag", pbag);
    subChunk("pmod", pmod);
    subChunk("pgen", pgen);
    subChunk("inst", inst);
    subChunk("ibag", ibag);
    subChunk("imod", imod);
    subChunk("igen", igen);
    subChunk("shdr", shdr);

    const int64_t points = m_tables.points();
    const int64_t sampleBytes = m_placed * 2;
    // The INFO length already covers its 12-byte head, while the other two leave out their 8-byte
    // chunk heads, which riffLength adds. With 4092 points placed, the samples take 8184 bytes and
    // sdtaLength is 8196.
    const int64_t infoLength = m_tables.infoLength() + (m_tables.infoLength() & 1);
    const int64_t sdtaLength = 4 + 8 + sampleBytes;
    const int64_t pdtaLength = 4 + int64_t(pdta.size());
    const int64_t riffLength = 4 + infoLength + 8 + sdtaLength + 8 + pdtaLength;
    if (riffLength > int64_t(UINT32_MAX))
        return false;
    char head[12];
    std::memcpy(head, "RIFF", 4);
    put32(head + 4, uint32_t(riffLength));
    std::memcpy(head + 8, "sfbk", 4);
    into.addBuilt(head, 12);
    into.addFile(m_tables.infoAt(), m_tables.infoLength());
    into.addZeros(infoLength - m_tables.infoLength());
    char sdta[20];
    std::memcpy(sdta, "LIST", 4);
    put32(sdta + 4, uint32_t(sdtaLength));
    std::memcpy(sdta + 8, "sdtasmpl", 8);
    put32(sdta + 16, uint32_t(sampleBytes));
    into.addBuilt(sdta, 20);
    for (const auto &[first, last] : m_spans) {
        // A span from -26 gets 52 zero bytes first, and one ending 30 points past the data gets 60
        // after it. The parts add up to the whole span, which the moved sample positions rely on.
        into.addZeros(std::max<int64_t>(0, -first) * 2);
        const int64_t from = std::max<int64_t>(0, first);
        const int64_t to = std::min(points, last);
        into.addFile(m_tables.pointsAt() + from * 2, (to - from) * 2);
        into.addZeros(std::max<int64_t>(0, last - std::max(points, first)) * 2);
    }
    char list[12];
    std::memcpy(list, "LIST", 4);
    put32(list + 4, uint32_t(pdtaLength));
    std::memcpy(list + 8, "pdta", 4);
    into.addBuilt(list, 12);
    into.addBuilt(pdta.data(), int64_t(pdta.size()));
    into.m_presets = int(m_presets.size());
    return true;
}
