#pragma once

#include <cstdint>

// Little-endian numbers as a SoundFont stores them.
namespace SoundFontBytes {

inline uint16_t u16(const char *p) { return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8); }

inline uint32_t u32(const char *p)
{
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16
           | uint32_t(uint8_t(p[3])) << 24;
}

inline void put16(char *p, uint16_t v)
{
    p[0] = char(v & 0xff);
    p[1] = char(v >> 8);
}

inline void put32(char *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xff);
}

} // namespace SoundFontBytes

// One table of a SoundFont's preset data: records of one size, the last a terminal one.
class SoundFontRecords
{
public:
    SoundFontRecords() = default;
    SoundFontRecords(const char *data, int64_t count, int size) : m_data(data), m_count(count), m_size(size) {}

    int64_t count() const { return m_count; }
    int size() const { return m_size; }
    const char *at(int64_t i) const { return m_data + i * m_size; }
    const char *terminal() const { return at(m_count - 1); }
    uint16_t u16(int64_t i, int field) const { return SoundFontBytes::u16(at(i) + field); }
    uint32_t u32(int64_t i, int field) const { return SoundFontBytes::u32(at(i) + field); }

private:
    const char *m_data = nullptr;
    int64_t m_count = 0;
    int m_size = 0;
};
