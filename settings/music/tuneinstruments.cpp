/*
 * Reads a MIDI file held in memory and works out which keys a bank and program could be asked to
 * play, listing too many rather than tracing exact use. Reader steps through the bytes, scan()
 * collects the programs set and the keys struck on each channel, and keys() later joins the
 * channels that fit. The order of events is not kept, so a key on a channel counts for every
 * program of that channel. A bank select or system exclusive message sets one flag for the whole
 * tune, after which keys() ignores the bank.
 */
#include "tuneinstruments.h"

#include <cstdint>

namespace {

// FluidSynth's default: channel 10 plays drums, from bank 128.
constexpr int DrumChannel = 9;
constexpr int DrumBank = 128;

class Reader
{
public:
    Reader(const uint8_t *at, const uint8_t *end) : m_at(at), m_end(end) {}

    bool atEnd() const { return m_at >= m_end; }
    bool byte(uint8_t &v)
    {
        if (m_at >= m_end)
            return false;
        v = *m_at++;
        return true;
    }
    bool peek(uint8_t &v) const
    {
        if (m_at >= m_end)
            return false;
        v = *m_at;
        return true;
    }
    // The bytes left are compared with n before the pointer moves, so a huge length from the file
    // fails and leaves the position unchanged.
    bool skip(uint32_t n)
    {
        if (uint64_t(m_end - m_at) < n)
            return false;
        m_at += n;
        return true;
    }
    bool be32(uint32_t &v)
    {
        if (m_end - m_at < 4)
            return false;
        v = uint32_t(m_at[0]) << 24 | uint32_t(m_at[1]) << 16 | uint32_t(m_at[2]) << 8 | m_at[3];
        m_at += 4;
        return true;
    }
    // A variable-length quantity: at most four bytes.
    bool vlq(uint32_t &v)
    {
        // Seven bits per byte, with the high bit set on all but the last: 81 48 gives 1 << 7 |
        // 0x48, which is 200.
        v = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!byte(b))
                return false;
            v = v << 7 | (b & 0x7f);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    const uint8_t *position() const { return m_at; }

private:
    const uint8_t *m_at;
    const uint8_t *m_end;
};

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

// Program 0 comes from the constructor, so this covers every key of the preset a channel has
// before any program change.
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
        // Channel 9 answers to bank 128 and the others to bank 0, so keys(128, 0) draws on channel
        // 9 alone unless m_anyBank is set.
        if (m_anyBank || bank == (c == DrumChannel ? DrumBank : 0))
            keys |= m_played[size_t(c)];
    }
    return keys;
}

std::optional<TuneInstruments> TuneInstruments::scan(const QByteArray &smf)
{
    const auto *data = reinterpret_cast<const uint8_t *>(smf.constData());
    Reader file(data, data + smf.size());
    uint32_t id = 0;
    uint32_t length = 0;
    if (!file.be32(id) || id != 0x4d546864 /* MThd */ || !file.be32(length) || length < 6)
        return std::nullopt;
    const uint8_t *header = file.position();
    const int tracks = header[2] << 8 | header[3];
    if (tracks == 0 || !file.skip(length))
        return std::nullopt;

    TuneInstruments found;
    // The tracks the header counts; whatever follows them is not played.
    for (int scanned = 0; scanned < tracks;) {
        if (!file.be32(id) || !file.be32(length))
            return std::nullopt;
        const uint8_t *start = file.position();
        if (!file.skip(length))
            return std::nullopt; // cut short: what FluidSynth makes of it is not for us to guess
        if (id != 0x4d54726b /* MTrk */)
            continue;
        // Chunks of other types do not count towards the header's total.
        ++scanned;
        Reader track(start, start + length);
        uint8_t running = 0;
        while (!track.atEnd()) {
            uint32_t delta;
            uint8_t status;
            if (!track.vlq(delta) || !track.peek(status))
                return std::nullopt;
            // A byte below 0x80 stays unread, as it is already the first data byte: after 90 3c
            // 40, the bytes 00 3e 40 mean delta 0 and key 3e under status 90 again.
            if (status & 0x80)
                track.byte(status);
            else if (running)
                status = running;
            else
                return std::nullopt;

            if (status == 0xff) {
                uint8_t type;
                uint32_t n;
                if (!track.byte(type) || !track.vlq(n) || !track.skip(n))
                    return std::nullopt;
                // The rest of the chunk is ignored; file already stands past it.
                if (type == 0x2f)
                    break; // end of track
                continue;
            }
            if (status == 0xf0 || status == 0xf7) {
                uint32_t n;
                if (!track.vlq(n) || !track.skip(n))
                    return std::nullopt;
                found.m_anyBank = true;
                continue;
            }
            if (status >= 0xf0)
                return std::nullopt; // not in a file
            running = status;
            const int kind = status & 0xf0;
            const int channel = status & 0x0f;
            uint8_t first = 0;
            uint8_t second = 0;
            if (!track.byte(first) || (first & 0x80))
                return std::nullopt;
            // Program change and channel pressure carry one data byte, the other channel messages
            // two.
            if (kind != 0xc0 && kind != 0xd0 && (!track.byte(second) || (second & 0x80)))
                return std::nullopt;
            // Programs add up instead of replacing one another. Velocity is not checked, so a
            // note-on with velocity 0, in effect a note-off, marks its key as well.
            if (kind == 0xc0)
                found.m_programs[size_t(channel)].set(first);
            else if (kind == 0x90)
                found.m_played[size_t(channel)].set(first);
            else if (kind == 0xb0 && (first == 0 || first == 32))
                found.m_anyBank = true;
        }
    }
    return found;
}
