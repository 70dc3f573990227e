#pragma once

#include <cstdint>
#include <deque>
#include <vector>

// Interleaved stereo frames that grow until finished, held losslessly compressed a
// chunk at a time (pcmcodec.h). The chunk being written stays raw, so it can be played
// at once. Not locked: the music's worker guards it.
class CompressedPcm
{
public:
    static constexpr int ChunkFrames = 4096; // 16 kB of stereo 16-bit before it is compressed

    void append(const int16_t *stereo, int count);
    // No more frames will come: the last chunk is compressed too.
    void finish();
    bool complete() const { return m_complete; }
    int64_t frames() const { return m_frames; }
    // All that is held: the compressed chunks, the one being written and the one last played.
    int64_t bytes() const;
    // Whether every frame is still held, so it can be played again from the start.
    bool whole() const { return m_dropped == 0; }

    // Copies up to maxFrames from `position` on, within its chunk; returns how many.
    int copy(int64_t position, int16_t *stereo, int maxFrames);
    // Frees the compressed chunks that end at or before `position`.
    void dropBefore(int64_t position);

private:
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
