#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// Rendered music on its way to the sound device: parts played once, and the
// stored loop that repeats. Not locked: the music engine guards it.
class PcmQueue
{
public:
    static constexpr int ChunkFrames = 4096; // 16 kB of stereo 16-bit before it is compressed

    // Interleaved stereo frames that grow until finished, held losslessly compressed a
    // chunk at a time. The chunk being written stays raw, so it can be played at once.
    class Pcm
    {
    public:
        void append(const int16_t *stereo, int count);
        // No more frames will come: the last chunk is compressed too.
        void finish();
        int64_t frames() const { return m_frames; }
        // All that is held: the compressed chunks, the one being written and the one last played.
        int64_t bytes() const;

    private:
        friend class PcmQueue;
        // Copies up to maxFrames from `position` on, within its chunk; returns how many.
        int copy(int64_t position, int16_t *stereo, int maxFrames);
        // Frees the compressed chunks that end at or before `position`.
        void dropBefore(int64_t position);
        void compressPending();

        std::deque<std::vector<uint8_t>> m_chunks; // each exactly its compressed size
        int64_t m_dropped = 0;                     // chunks freed after their only play
        int64_t m_compressedBytes = 0;
        std::vector<int16_t> m_pending; // the chunk being written
        std::vector<int16_t> m_cache;   // the chunk last played, decoded
        int64_t m_cached = -1;
        int64_t m_frames = 0;
        bool m_complete = false;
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
