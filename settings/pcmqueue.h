#pragma once

#include <cstdint>
#include <deque>
#include <memory>

// Rendered music on its way to the sound device: parts played once, and the
// stored loop that repeats. Not locked: the music engine guards it.
class PcmQueue
{
public:
    static constexpr int ChunkFrames = 16384; // 64 kB of stereo 16-bit

    // Interleaved stereo frames that grow until complete.
    struct Pcm
    {
        std::deque<std::unique_ptr<int16_t[]>> chunks;
        int64_t droppedChunks = 0; // freed after their only play
        int64_t frames = 0;
        bool complete = false;

        void append(const int16_t *stereo, int count);
        int64_t bytes() const { return int64_t(chunks.size()) * ChunkFrames * 2 * int64_t(sizeof(int16_t)); }
    };

    // Queues a part to play `plays` times once it is complete (or once, as it grows, when plays is 1).
    std::shared_ptr<Pcm> add(int plays);
    // The part the producer is writing turns out too long to repeat from memory: play it once.
    void playOnce(const std::shared_ptr<Pcm> &pcm);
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
        std::shared_ptr<Pcm> pcm;
        int64_t position = 0;
        int plays = 1;
    };
    std::deque<Part> m_parts;
};
