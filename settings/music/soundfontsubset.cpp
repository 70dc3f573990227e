/*
 * Cuts a SoundFont down to what one tune plays and serves the result as a virtual file. A
 * short-lived cutter locates the chunks, checks the preset tables, marks what the needed keys can
 * reach, then writes renumbered tables. Its output is a gapless list of pieces, each pointing at
 * bytes built in memory, at a range of the real file, or at zeros. Reads walk that list and fetch
 * sample data from the still open file only when asked. Cutting must succeed before anything is
 * read, and any inconsistency on the way gives up the whole cut.
 */
#include "soundfontsubset.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The SoundFont 2 format asks for at least this many zero points after each sample: they
// come along, so each cut sample lies among the same points as in the file.
constexpr int64_t GuardPoints = 46;
// Preset tables beyond this are not a font we know how to cut.
constexpr int64_t MaxTables = 64 * 1024 * 1024;

// A generator is a four-byte record: its number, then a two-byte amount. For a key range the
// amount is a low and a high byte; for the two others it is an index into the inst or shdr table.
constexpr uint16_t KeyRangeGenerator = 43;
constexpr uint16_t InstrumentGenerator = 41;
constexpr uint16_t SampleGenerator = 53;
constexpr uint16_t LinkedSampleTypes = 0x0e; // right, left or linked: wSampleLink names a sample

// Fields are put together byte by byte, so neither alignment nor the machine's byte order matters.
// The cast to uint8_t keeps a char of 0x80 or more from being sign-extended into the high byte.
uint16_t u16(const char *p)
{
    return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8);
}

uint32_t u32(const char *p)
{
    // Each byte is widened to unsigned before shifting, since a top byte of 0x80 or more shifted
    // by 24 would not fit a signed int.
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16
           | uint32_t(uint8_t(p[3])) << 24;
}

void put16(char *p, uint16_t v)
{
    p[0] = char(v & 0xff);
    p[1] = char(v >> 8);
}

void put32(char *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xff);
}

// Succeeds only with all the bytes: short reads go on where they stopped, interrupted ones are
// repeated, and end of file counts as failure. pread leaves the descriptor's file position alone.
bool readAt(int fd, int64_t offset, void *buffer, int64_t size)
{
    auto *out = static_cast<char *>(buffer);
    while (size > 0) {
        const ssize_t n = pread(fd, out, size_t(size), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        offset += n;
        size -= n;
    }
    return true;
}

// One table of pdta: fixed-size records, the last of them the terminal one.
struct Table
{
    // Points into the cutter's m_pdta, so that buffer must not be resized once the tables are set.
    // Null also means the table has not been found yet.
    const char *data = nullptr;
    int64_t count = 0;
    int size = 0;

    const char *at(int64_t i) const { return data + i * size; }
};

// The generator of a zone that names its instrument or sample, -1 for a global zone.
int64_t reference(const Table &bags, int64_t bag, const Table &gens, uint16_t generator)
{
    // A zone's generators run from its own index up to that of the next bag, so bag + 1 must
    // exist. The terminal bag provides it for the last real zone.
    for (int64_t g = u16(bags.at(bag)); g < u16(bags.at(bag + 1)); ++g) {
        if (u16(gens.at(g)) == generator)
            return u16(gens.at(g) + 2);
    }
    return -1;
}

// A zone without a range of its own counts as all 128 keys, even if a global zone narrows it; that
// can keep a zone too many but not lose one. If several ranges are given, the last wins.
TuneInstruments::Keys keyRange(const Table &bags, int64_t bag, const Table &gens)
{
    TuneInstruments::Keys keys;
    int low = 0;
    int high = 127;
    for (int64_t g = u16(bags.at(bag)); g < u16(bags.at(bag + 1)); ++g) {
        if (u16(gens.at(g)) == KeyRangeGenerator) {
            low = uint8_t(gens.at(g)[2]);
            // The upper end is capped to stay within the 128 keys. A low end above the high one
            // gives an empty set: 60 to 50 sets no key.
            high = std::min(127, int(uint8_t(gens.at(g)[3])));
        }
    }
    for (int k = low; k <= high; ++k)
        keys.set(size_t(k));
    return keys;
}

// Zones may be left out only where leaving them out changes no other: each but a
// first, global one names what it plays, so none becomes the global zone.
bool zonesCuttable(const Table &bags, int64_t first, int64_t last, const Table &gens, uint16_t generator)
{
    // The first zone is skipped because it may be global. If a later zone named nothing, dropping
    // the ones before it could move it to the front, where it would apply to the whole preset or
    // instrument.
    for (int64_t b = first + 1; b < last; ++b) {
        if (reference(bags, b, gens, generator) < 0)
            return false;
    }
    return true;
}

} // namespace

// Does the work for one SoundFontSubset and is then thrown away. It writes straight into the
// subset's pieces, also when it fails halfway, so a subset whose cut returned false must not be
// used.
class SoundFontCutter
{
public:
    explicit SoundFontCutter(SoundFontSubset &out) : m_out(out) {}

    bool cut(const TuneInstruments &needs);

private:
    bool readChunks();
    bool readTables();
    void addFile(int64_t source, int64_t length) { add(source, length, false); }
    void addZeros(int64_t length) { add(-1, length, false); }
    void addBuilt(const char *bytes, int64_t length)
    {
        // The piece stores an offset into m_built, not a pointer, because the vector may move as
        // later pieces are added.
        const int64_t source = int64_t(m_out.m_built.size());
        m_out.m_built.insert(m_out.m_built.end(), bytes, bytes + length);
        add(source, length, true);
    }
    void add(int64_t source, int64_t length, bool built)
    {
        // Empty pieces are left out, so piece starts strictly increase. Each piece begins where
        // the one before ended, and read() relies on both.
        if (length <= 0)
            return;
        m_out.m_pieces.push_back({m_out.m_size, length, source, built});
        m_out.m_size += length;
    }

    SoundFontSubset &m_out;
    int64_t m_fileSize = 0;
    int64_t m_infoAt = -1, m_infoLength = 0; // the whole LIST chunk
    int64_t m_smplAt = -1, m_smplLength = 0; // the sample points
    bool m_sm24 = false;
    int m_major = 0;
    std::vector<char> m_pdta;
    Table m_phdr, m_pbag, m_pmod, m_pgen, m_inst, m_ibag, m_imod, m_igen, m_shdr;
};

// Finds the INFO list and the sample points by position only, and loads just the pdta list into
// memory. Unknown chunks are stepped over.
bool SoundFontCutter::readChunks()
{
    const int fd = m_out.m_fd;
    struct stat st;
    // Only a regular file has a dependable size and can be read at any offset.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    m_fileSize = st.st_size;
    char head[12];
    if (!readAt(fd, 0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "sfbk", 4) != 0)
        return false;
    const int64_t end = std::min<int64_t>(m_fileSize, 8 + int64_t(u32(head + 4)));
    for (int64_t at = 12; at + 12 <= end;) {
        char chunk[12];
        if (!readAt(fd, at, chunk, 12))
            return false;
        const int64_t length = u32(chunk + 4);
        // RIFF pads chunks to an even length without counting the pad byte: a length of 5 at
        // offset 12 puts the next chunk at 12 + 8 + 5 + 1 = 26.
        const int64_t next = at + 8 + length + (length & 1);
        if (at + 8 + length > m_fileSize)
            return false;
        if (std::memcmp(chunk, "LIST", 4) != 0) {
            at = next;
            continue;
        }
        const int64_t bodyEnd = at + 8 + length;
        if (std::memcmp(chunk + 8, "INFO", 4) == 0) {
            m_infoAt = at;
            // The pad byte may be absent when the list ends the file, so the length stops at the
            // file's end; cut() adds a zero if the result is odd.
            m_infoLength = std::min(next, m_fileSize) - at;
            for (int64_t sub = at + 12; sub + 8 <= bodyEnd;) {
                char h[12];
                if (!readAt(fd, sub, h, 8))
                    return false;
                const int64_t n = u32(h + 4);
                if (std::memcmp(h, "ifil", 4) == 0 && n >= 4 && readAt(fd, sub + 8, h + 8, 4))
                    m_major = u16(h + 8);
                sub += 8 + n + (n & 1);
            }
        } else if (std::memcmp(chunk + 8, "sdta", 4) == 0) {
            for (int64_t sub = at + 12; sub + 8 <= bodyEnd;) {
                char h[8];
                if (!readAt(fd, sub, h, 8))
                    return false;
                const int64_t n = u32(h + 4);
                if (std::memcmp(h, "smpl", 4) == 0) {
                    m_smplAt = sub + 8;
                    // A sample chunk that claims more than its enclosing list holds is shortened
                    // to the list's end.
                    m_smplLength = std::min(n, bodyEnd - m_smplAt);
                } else if (std::memcmp(h, "sm24", 4) == 0) {
                    m_sm24 = true;
                }
                sub += 8 + n + (n & 1);
            }
        } else if (std::memcmp(chunk + 8, "pdta", 4) == 0) {
            if (length - 4 > MaxTables)
                return false;
            m_pdta.resize(size_t(length - 4));
            if (!readAt(fd, at + 12, m_pdta.data(), length - 4))
                return false;
        }
        at = next;
    }
    // Version 3 keeps its samples compressed, and 24-bit ones have a second chunk: whole files only.
    return m_major == 2 && !m_sm24 && m_infoAt >= 0 && m_smplAt >= 0 && !m_pdta.empty();
}

// Points the nine tables into m_pdta and checks that their indices can be followed. After this,
// looking up the next record's index for a real entry stays inside its table. Instrument and
// sample numbers inside generators are not checked here; cut() does that as it meets them.
bool SoundFontCutter::readTables()
{
    struct Wanted
    {
        const char *id;
        Table *table;
        int size;
    };
    const std::array<Wanted, 9> wanted{{{"phdr", &m_phdr, 38}, {"pbag", &m_pbag, 4}, {"pmod", &m_pmod, 10},
                                         {"pgen", &m_pgen, 4}, {"inst", &m_inst, 22}, {"ibag", &m_ibag, 4},
                                         {"imod", &m_imod, 10}, {"igen", &m_igen, 4}, {"shdr", &m_shdr, 46}}};
    const int64_t end = int64_t(m_pdta.size());
    for (int64_t at = 0; at + 8 <= end;) {
        const char *h = m_pdta.data() + at;
        const int64_t n = u32(h + 4);
        if (at + 8 + n > end)
            return false;
        for (const Wanted &w : wanted) {
            if (std::memcmp(h, w.id, 4) == 0) {
                // A length that is no whole number of records, or a table that appears twice,
                // makes the font unfit for cutting.
                if (n % w.size != 0 || w.table->data)
                    return false;
                *w.table = {h + 8, n / w.size, w.size};
            }
        }
        at += 8 + n + (n & 1);
    }
    for (const Wanted &w : wanted) {
        // Even an empty table has its terminal record, and indices are 16-bit, so 65536 records
        // are the most that can be addressed.
        if (w.table->count < 1 || w.table->count > 65536)
            return false;
    }
    // Each list ends in a terminal record, whose indices close the last real entry.
    const auto ordered = [](const Table &owners, int field, const Table &items) {
        int64_t last = 0;
        for (int64_t i = 0; i < owners.count; ++i) {
            const int64_t v = u16(owners.at(i) + field);
            // Indices must not go backwards, or an entry would have a negative number of zones or
            // generators. They must also name an existing record, the terminal one included.
            if (v < last || v >= items.count)
                return false;
            last = v;
        }
        return true;
    };
    return m_phdr.count >= 2 && m_inst.count >= 2 && m_shdr.count >= 2 && ordered(m_phdr, 24, m_pbag)
           && ordered(m_pbag, 0, m_pgen) && ordered(m_pbag, 2, m_pmod) && ordered(m_inst, 20, m_ibag)
           && ordered(m_ibag, 0, m_igen) && ordered(m_ibag, 2, m_imod);
}

// Works in passes that depend on each other: mark presets, then instruments, then samples; give
// the marked ones new numbers; write the tables with those numbers; lay out the pieces. If no
// preset is needed it still succeeds, with tables that hold only terminal records.
bool SoundFontCutter::cut(const TuneInstruments &needs)
{
    if (!readChunks() || !readTables())
        return false;

    // Presets the tune needs, the zones of them its keys can sound, the instruments
    // those use, their zones that the same keys sound and the samples those play.
    using Keys = TuneInstruments::Keys;
    std::vector<int64_t> presets;
    std::vector<Keys> presetKeys;
    // The last record is the terminal one and no preset, hence i + 1. The same bound is used for
    // instruments and samples below.
    for (int64_t i = 0; i + 1 < m_phdr.count; ++i) {
        const Keys keys = needs.keys(u16(m_phdr.at(i) + 22), u16(m_phdr.at(i) + 20));
        if (keys.any()) {
            presets.push_back(i);
            presetKeys.push_back(keys);
        }
    }
    std::vector<Keys> instrumentKeys(size_t(m_inst.count));
    std::vector<char> keepPresetZone(size_t(m_pbag.count), 0);
    for (size_t n = 0; n < presets.size(); ++n) {
        const int64_t p = presets[n];
        const int64_t first = u16(m_phdr.at(p) + 24);
        const int64_t last = u16(m_phdr.at(p + 1) + 24);
        const bool cuttable = zonesCuttable(m_pbag, first, last, m_pgen, InstrumentGenerator);
        for (int64_t b = first; b < last; ++b) {
            const int64_t inst = reference(m_pbag, b, m_pgen, InstrumentGenerator);
            const Keys keys = presetKeys[n] & keyRange(m_pbag, b, m_pgen);
            if (inst < 0) {
                keepPresetZone[size_t(b)] = 1; // the global zone
                continue;
            }
            // The last instrument record is the terminal one, so a zone that names it is as wrong
            // as one beyond the table.
            if (inst + 1 >= m_inst.count)
                return false;
            if (cuttable && keys.none())
                continue;
            keepPresetZone[size_t(b)] = 1;
            // When the zones can't be cut, all of them stay, also those no needed key reaches.
            // Their instruments then get all keys, since one with an empty set would be dropped
            // and leave the kept zone without a valid number.
            instrumentKeys[size_t(inst)] |= cuttable ? keys : Keys().set();
        }
    }
    // Up to the numbering below, -1 means left out and 0 means kept.
    std::vector<int> instrumentIndex(size_t(m_inst.count), -1);
    std::vector<int> sampleIndex(size_t(m_shdr.count), -1);
    std::vector<char> keepInstrumentZone(size_t(m_ibag.count), 0);
    for (int64_t i = 0; i + 1 < m_inst.count; ++i) {
        if (instrumentKeys[size_t(i)].none())
            continue;
        instrumentIndex[size_t(i)] = 0;
        const int64_t first = u16(m_inst.at(i) + 20);
        const int64_t last = u16(m_inst.at(i + 1) + 20);
        const bool cuttable = zonesCuttable(m_ibag, first, last, m_igen, SampleGenerator);
        for (int64_t b = first; b < last; ++b) {
            const int64_t sample = reference(m_ibag, b, m_igen, SampleGenerator);
            // An instrument may be used by several presets, so its zones are tested against the
            // keys of all of them together.
            if (sample >= 0 && cuttable && (instrumentKeys[size_t(i)] & keyRange(m_ibag, b, m_igen)).none())
                continue;
            keepInstrumentZone[size_t(b)] = 1;
            if (sample < 0)
                continue;
            if (sample + 1 >= m_shdr.count)
                return false;
            sampleIndex[size_t(sample)] = 0;
        }
    }
    for (int64_t s = 0; s + 1 < m_shdr.count; ++s) {
        const int64_t link = u16(m_shdr.at(s) + 42);
        // The partner of a stereo sample is kept even if no kept zone plays it, because the
        // sample's header names it and needs a new number for it.
        if (sampleIndex[size_t(s)] == 0 && (u16(m_shdr.at(s) + 44) & LinkedSampleTypes) && link + 1 < m_shdr.count)
            sampleIndex[size_t(link)] = 0;
    }
    // Kept entries are numbered in file order, which is also the order the tables are written in
    // below: marks of 0, -1, 0 become 0, -1, 1.
    int next = 0;
    for (int &i : instrumentIndex)
        i = i < 0 ? -1 : next++;
    next = 0;
    for (int &i : sampleIndex)
        i = i < 0 ? -1 : next++;

    // The preset tables, renumbered.
    std::vector<char> phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
    // The returned pointer is good only until the next append to the same vector, so fields are
    // patched right away.
    const auto append = [](std::vector<char> &to, const char *record, int size) {
        to.insert(to.end(), record, record + size);
        return to.data() + to.size() - size;
    };
    const auto copyZones = [&](const Table &bags, int64_t from, int64_t to, const std::vector<char> &keep,
                               const Table &gens, const Table &mods, std::vector<char> &bagOut,
                               std::vector<char> &genOut, std::vector<char> &modOut, uint16_t refGenerator,
                               const std::vector<int> &refIndex) {
        for (int64_t b = from; b < to; ++b) {
            if (!keep[size_t(b)])
                continue;
            char bag[4];
            // A bag holds the positions of its first generator and modulator, so both are taken
            // from the output sizes before any of the zone's own records are added.
            put16(bag, uint16_t(genOut.size() / 4));
            put16(bag + 2, uint16_t(modOut.size() / 10));
            append(bagOut, bag, 4);
            for (int64_t g = u16(bags.at(b)); g < u16(bags.at(b + 1)); ++g) {
                char *gen = append(genOut, gens.at(g), 4);
                // Only the generator that names an instrument or sample changes, to the new
                // number; the others are copied as they are.
                if (u16(gen) == refGenerator)
                    put16(gen + 2, uint16_t(refIndex[u16(gen + 2)]));
            }
            for (int64_t m = u16(bags.at(b) + 2); m < u16(bags.at(b + 1) + 2); ++m)
                append(modOut, mods.at(m), 10);
        }
    };
    // Adds the terminal records, whose indices end the last kept zone. It must run once per level,
    // after all zones and after the terminal preset or instrument record, so that this record
    // points at the terminal bag.
    const auto closeZones = [&](const Table &gens, const Table &mods, std::vector<char> &bagOut,
                                std::vector<char> &genOut, std::vector<char> &modOut) {
        char bag[4];
        put16(bag, uint16_t(genOut.size() / 4));
        put16(bag + 2, uint16_t(modOut.size() / 10));
        append(bagOut, bag, 4);
        append(genOut, gens.at(gens.count - 1), 4);
        append(modOut, mods.at(mods.count - 1), 10);
    };
    for (int64_t p : presets) {
        // The number of bags written so far is the index of this preset's first zone, so it has to
        // be stored before copyZones adds any.
        put16(append(phdr, m_phdr.at(p), 38) + 24, uint16_t(pbag.size() / 4));
        copyZones(m_pbag, u16(m_phdr.at(p) + 24), u16(m_phdr.at(p + 1) + 24), keepPresetZone, m_pgen, m_pmod, pbag, pgen, pmod,
                  InstrumentGenerator, instrumentIndex);
    }
    put16(append(phdr, m_phdr.at(m_phdr.count - 1), 38) + 24, uint16_t(pbag.size() / 4));
    closeZones(m_pgen, m_pmod, pbag, pgen, pmod);
    for (int64_t i = 0; i + 1 < m_inst.count; ++i) {
        if (instrumentIndex[size_t(i)] < 0)
            continue;
        put16(append(inst, m_inst.at(i), 22) + 20, uint16_t(ibag.size() / 4));
        copyZones(m_ibag, u16(m_inst.at(i) + 20), u16(m_inst.at(i + 1) + 20), keepInstrumentZone, m_igen, m_imod, ibag, igen, imod,
                  SampleGenerator, sampleIndex);
    }
    put16(append(inst, m_inst.at(m_inst.count - 1), 22) + 20, uint16_t(ibag.size() / 4));
    closeZones(m_igen, m_imod, ibag, igen, imod);

    // Each sample with its guard points, at its new place; positions stay relative to it.
    const int64_t points = m_smplLength / 2;
    struct Span
    {
        int64_t from, to;
    };
    std::vector<Span> spans;
    int64_t placed = 0;
    for (int64_t s = 0; s + 1 < m_shdr.count; ++s) {
        if (sampleIndex[size_t(s)] < 0)
            continue;
        char *h = append(shdr, m_shdr.at(s), 46);
        const int64_t start = u32(h + 20);
        const int64_t stop = u32(h + 24);
        // The bounds are tested against the points really present, since the sample will be read
        // from there later.
        if (start > stop || stop > points)
            return false;
        // A sample from 1000 to 3000 placed first gets a shift of 0 + 46 - 1000 = -954 and lies at
        // 46 to 2046. It takes 2000 + 92 = 2092 points, so the next one starts at 2092 + 46 =
        // 2138. Start, end and both loop points move by the same amount, which keeps the loop in
        // place within the sample.
        const int64_t shift = placed + GuardPoints - start;
        for (int field : {20, 24, 28, 32})
            put32(h + field, uint32_t(int64_t(u32(h + field)) + shift));
        if (u16(h + 44) & LinkedSampleTypes) {
            const int64_t link = u16(h + 42);
            put16(h + 42, uint16_t(link + 1 < m_shdr.count ? sampleIndex[size_t(link)] : 0));
        }
        // The range may begin before the first point or end after the last; zeros fill those parts
        // when the pieces are laid out. Its length equals what is added to placed, so the headers
        // and the laid out points agree.
        spans.push_back({start - GuardPoints, stop + GuardPoints});
        placed += stop - start + 2 * GuardPoints;
    }
    append(shdr, m_shdr.at(m_shdr.count - 1), 46);

    // The cut-down file: its header, the original INFO list, the samples, the tables.
    std::vector<char> pdta;
    // No pad byte is needed, as all nine record sizes are even.
    const auto subChunk = [&pdta](const char *id, const std::vector<char> &body) {
        char h[8];
        std::memcpy(h, id, 4);
        put32(h + 4, uint32_t(body.size()));
        pdta.insert(pdta.end(), h, h + 8);
        pdta.insert(pdta.end(), body.begin(), body.end());
    };
    subChunk("phdr", phdr);
    subChunk("pbag", pbag);
    subChunk("pmod", pmod);
    subChunk("pgen", pgen);
    subChunk("inst", inst);
    subChunk("ibag", ibag);
    subChunk("imod", imod);
    subChunk("igen", igen);
    subChunk("shdr", shdr);

    const int64_t sampleBytes = placed * 2;
    const int64_t infoLength = m_infoLength + (m_infoLength & 1);
    const int64_t sdtaLength = 4 + 8 + sampleBytes;
    const int64_t pdtaLength = 4 + int64_t(pdta.size());
    // The INFO length already includes that list's own 8-byte header, while the other two lists
    // need theirs added. The leading 4 is the form type "sfbk".
    const int64_t riffLength = 4 + infoLength + 8 + sdtaLength + 8 + pdtaLength;
    // RIFF stores its length in 32 bits, so a larger result can't be described.
    if (riffLength > int64_t(UINT32_MAX))
        return false;
    char head[12];
    std::memcpy(head, "RIFF", 4);
    put32(head + 4, uint32_t(riffLength));
    std::memcpy(head + 8, "sfbk", 4);
    // From here on the order of the calls is the layout of the cut-down file, and the lengths must
    // match the sizes computed above.
    addBuilt(head, 12);
    addFile(m_infoAt, m_infoLength);
    addZeros(infoLength - m_infoLength);
    char sdta[20];
    std::memcpy(sdta, "LIST", 4);
    put32(sdta + 4, uint32_t(sdtaLength));
    std::memcpy(sdta + 8, "sdtasmpl", 8);
    put32(sdta + 16, uint32_t(sampleBytes));
    addBuilt(sdta, 20);
    for (const Span &span : spans) {
        // A sample that starts at point 10 has a range from -36, so 36 zero points, 72 bytes, come
        // before the file's own points from 0.
        addZeros(std::max<int64_t>(0, -span.from) * 2);
        const int64_t from = std::max<int64_t>(0, span.from);
        const int64_t to = std::min(points, span.to);
        addFile(m_smplAt + from * 2, (to - from) * 2);
        // The same at the other end: points wanted beyond the last one in the file become zeros.
        addZeros(std::max<int64_t>(0, span.to - std::max(points, span.from)) * 2);
    }
    char list[12];
    std::memcpy(list, "LIST", 4);
    put32(list + 4, uint32_t(pdtaLength));
    std::memcpy(list + 8, "pdta", 4);
    addBuilt(list, 12);
    addBuilt(pdta.data(), int64_t(pdta.size()));

    m_out.m_presets = int(presets.size());
    m_out.m_built.shrink_to_fit();
    return true;
}

std::unique_ptr<SoundFontSubset> SoundFontSubset::make(const QString &path, const TuneInstruments &needs)
{
    std::unique_ptr<SoundFontSubset> subset(new SoundFontSubset);
    // O_NONBLOCK keeps the open from waiting when the path is a pipe without a writer, and
    // O_NOCTTY keeps a terminal from becoming the controlling one. Neither is accepted later, as
    // the cutter takes only regular files.
    subset->m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (subset->m_fd < 0)
        return nullptr;
    // On failure the destructor closes the file. On success the descriptor stays open as long as
    // the subset lives, because the samples are still read through it.
    if (!SoundFontCutter(*subset).cut(needs))
        return nullptr;
    return subset;
}

SoundFontSubset::~SoundFontSubset()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SoundFontSubset::read(int64_t offset, void *buffer, int64_t size) const
{
    if (offset < 0 || size < 0 || offset + size > m_size)
        return false;
    auto *out = static_cast<char *>(buffer);
    // Finds the first piece that starts after offset, then steps back one. With pieces at 0, 12
    // and 500, offset 12 finds the one at 500 and ends on the one at 12.
    auto piece = std::upper_bound(m_pieces.begin(), m_pieces.end(), offset,
                                  [](int64_t at, const Piece &p) { return at < p.at; });
    --piece; // the one holding offset: the first starts at 0
    while (size > 0) {
        const int64_t within = offset - piece->at;
        // A request may span several pieces. Only the first can be entered in the middle; for the
        // following ones within is 0. If the file fails partway, the buffer is left partly filled.
        const int64_t n = std::min(size, piece->length - within);
        if (piece->built)
            std::memcpy(out, m_built.data() + piece->source + within, size_t(n));
        else if (piece->source < 0)
            std::memset(out, 0, size_t(n));
        else if (!readAt(m_fd, piece->source + within, out, n))
            return false;
        out += n;
        offset += n;
        size -= n;
        ++piece;
    }
    return true;
}
