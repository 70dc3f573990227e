#pragma once

#include "tuneinstruments.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct SoundFontPiece;

// A SoundFont 2 file cut down to the presets one tune needs (SoundFontCutter), as
// FluidSynth reads it through its file callbacks (FluidSubsetLoader): the same
// presets, instruments and samples, byte for byte, without the rest, so it sounds the
// same while it holds a fraction of the memory. The file is pieces: the small tables
// built here, and spans of the real file read from it as FluidSynth asks for them.
class SoundFontSubset
{
public:
    // Null when the file is not one that can be cut (see SoundFontTables), or a cut
    // would hold as much as the whole file: then the whole file is loaded instead.
    static std::unique_ptr<SoundFontSubset> make(const QString &path, const TuneInstruments &needs);
    ~SoundFontSubset();

    SoundFontSubset(const SoundFontSubset &) = delete;
    SoundFontSubset &operator=(const SoundFontSubset &) = delete;

    int64_t size() const { return m_size; }
    int presets() const { return m_presets; }
    // Copies size bytes from offset of the cut-down file; false past its end or when the file fails.
    bool read(int64_t offset, void *buffer, int64_t size) const;

private:
    explicit SoundFontSubset(int fd);

    // What the cutter lays out, in the cut file's order.
    void addBuilt(const char *bytes, int64_t length);
    void addFile(int64_t source, int64_t length);
    void addZeros(int64_t length);
    void add(int64_t source, int64_t length, bool built);

    int m_fd = -1;
    std::vector<char> m_built; // headers and preset tables
    std::vector<SoundFontPiece> m_pieces;
    int64_t m_size = 0;
    int m_presets = 0;

    friend class SoundFontCutter;
};
