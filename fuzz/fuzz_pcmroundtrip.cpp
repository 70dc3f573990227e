// Any stereo samples, kept by the music's codec and read back: the same samples, and never
// more bytes than the raw block.
#include "pcmcodec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int frames = int(size / (2 * sizeof(int16_t)));
    if (frames == 0)
        return 0;
    std::vector<int16_t> stereo(size_t(frames) * 2);
    std::memcpy(stereo.data(), data, stereo.size() * sizeof(int16_t));

    const std::vector<uint8_t> coded = PcmCodec::encode(stereo.data(), frames);
    if (coded.size() > PcmCodec::maxBytes(frames))
        std::abort();
    std::vector<int16_t> decoded(stereo.size());
    PcmCodec::decode(coded.data(), coded.size(), frames, decoded.data());
    if (decoded != stereo)
        std::abort();
    return 0;
}
