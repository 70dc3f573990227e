#pragma once

#include "tuneinstruments.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// A SoundFont 2 file cut down to the presets one tune needs: the same presets,
// instruments and samples, byte for byte, without the rest. FluidSynth reads it
// through its file callbacks as if it were the file on disk, so it sounds the
// same while it holds a fraction of the memory. Samples are read from the real
// file as FluidSynth asks for them; only the small preset tables are built here.
class SoundFontSubset
{
public:
    // Null when the file is not one that can be cut (not a SoundFont 2 with 16-bit
    // samples, or inconsistent): the whole file is loaded instead.
    static std::unique_ptr<SoundFontSubset> make(const QString &path, const TuneInstruments &needs);
    ~SoundFontSubset();

    SoundFontSubset(const SoundFontSubset &) = delete;
    SoundFontSubset &operator=(const SoundFontSubset &) = delete;

    int64_t size() const { return m_size; }
    int presets() const { return m_presets; }
    // Copies size bytes from offset of the cut-down file; false past its end or when the file fails.
    bool read(int64_t offset, void *buffer, int64_t size) const;

private:
    SoundFontSubset() = default;

    struct Piece
    {
        int64_t at;     // in the cut-down file
        int64_t length;
        int64_t source; // in the real file, or in m_built; -1 for zeros
        bool built;
    };
    int m_fd = -1;
    std::vector<char> m_built; // headers and preset tables
    std::vector<Piece> m_pieces;
    int64_t m_size = 0;
    int m_presets = 0;

    friend class SoundFontCutter;
};
