// Bytes the music's codec reads back: whatever they are, the decoder stays inside its
// input and its output, and ends.
#include "compressedpcm.h"
#include "pcmcodec.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes say how many frames the block holds, as the stored chunk's length does.
    const int frames = 1 + int((data[0] | data[1] << 8) % CompressedPcm::ChunkFrames);
    // Exactly as large as asked, on the heap, so that AddressSanitizer sees a byte past either end.
    const std::vector<uint8_t> bytes(data + 2, data + size);
    std::vector<int16_t> stereo(size_t(frames) * 2);
    PcmCodec::decode(bytes.empty() ? nullptr : bytes.data(), bytes.size(), frames, stereo.data());
    return 0;
}
