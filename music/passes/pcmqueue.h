#pragma once

#include "compressedpcm.h"

#include <cstdint>
#include <deque>
#include <memory>

// Rendered music on its way to the sound device: parts played once, and the
// stored loop that repeats. Not locked: the music's worker guards it.
class PcmQueue
{
public:
    // Queues a part to play `plays` times once it is complete (or once, as it grows, when plays is 1).
    std::shared_ptr<CompressedPcm> add(int plays);
    // The part the producer is writing turns out too long to repeat from memory: play it once.
    void playOnce(const std::shared_ptr<CompressedPcm> &pcm);
    void clear();

    // Copies up to maxFrames that are ready; parts played for the last time are freed as they go.
    int read(int16_t *stereo, int maxFrames);
    // Whether the front part is still being written and has nothing more ready now.
    bool waiting() const;
    // Nothing left to play, not even a part still being written.
    bool empty() const { return m_parts.empty(); }
    // Frames ready and not yet played, repeats not counted.
    int64_t framesAhead() const;

private:
    struct Part
    {
        std::shared_ptr<CompressedPcm> pcm;
        int64_t position = 0;
        int plays = 1;
    };
    std::deque<Part> m_parts;
};
