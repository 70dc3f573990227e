#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Lossless compression of the stored music, read back only by our own decoder in
// the same process. Per block: the best of four stereo pairings (left/right,
// left/side, side/right, mid/side), a fixed predictor of order 0 to 3 for each
// channel, and Rice codes. A block that would not shrink is kept as it is.
//
// Ours rather than libFLAC (1.4.2, already among FluidSynth's dependencies here): on the
// game's pass FLAC at level 5 came out 3.7 % smaller but took 2.5 to 3.6 times this
// decoder's CPU, and the pass is decoded on every repeat; it would also need loading of
// its own, as FluidSynth and libpulse are, and a fallback where it is missing.
class PcmCodec
{
public:
    // Never more than this for `frames` frames: the raw samples and a byte saying so.
    static constexpr size_t maxBytes(int frames) { return 1 + size_t(frames) * 2 * sizeof(int16_t); }

    // Interleaved stereo in; the result is allocated at exactly the size it needs.
    static std::vector<uint8_t> encode(const int16_t *stereo, int frames);
    // Back to interleaved stereo, `frames` as given to encode(). Reads nothing outside
    // [data, data + size), whatever the bytes: corrupt ones give noise, nothing worse.
    static void decode(const uint8_t *data, size_t size, int frames, int16_t *stereo);
};
