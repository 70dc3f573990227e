/*
 * Stores rendered sound in fixed-size chunks and hands it out in queue order. The producer appends
 * through the pointer add() returned, while read() copies from the front part and, once that part
 * is complete and used up, rewinds it or moves on. Positions count frames from the part's start,
 * even after its first chunks are freed.
 */
#include "pcmqueue.h"

#include <algorithm>
#include <cstring>

void PcmQueue::Pcm::append(const int16_t *stereo, int count)
{
    while (count > 0) {
        // Zero means the last chunk is full or none exists. With 16000 frames stored, 1000 more
        // put 384 here and 616 in a new chunk.
        const int64_t at = frames % ChunkFrames;
        if (at == 0)
            chunks.push_back(std::make_unique<int16_t[]>(size_t(ChunkFrames) * 2));
        const int n = int(std::min<int64_t>(count, ChunkFrames - at));
        std::memcpy(chunks.back().get() + at * 2, stereo, size_t(n) * 2 * sizeof(int16_t));
        stereo += size_t(n) * 2;
        frames += n;
        count -= n;
    }
}

std::shared_ptr<PcmQueue::Pcm> PcmQueue::add(int plays)
{
    auto pcm = std::make_shared<Pcm>();
    m_parts.push_back({pcm, 0, plays});
    return pcm;
}

void PcmQueue::playOnce(const std::shared_ptr<Pcm> &pcm)
{
    for (Part &part : m_parts) {
        if (part.pcm == pcm)
            part.plays = 1;
    }
}

void PcmQueue::clear()
{
    m_parts.clear();
}

int PcmQueue::read(int16_t *stereo, int maxFrames)
{
    int done = 0;
    while (done < maxFrames && !m_parts.empty()) {
        Part &part = m_parts.front();
        Pcm &pcm = *part.pcm;
        const int64_t ready = pcm.frames - part.position;
        if (ready <= 0) {
            if (!pcm.complete)
                break; // the producer is behind
            // A rewind needs the first chunk still in memory, and a part without frames would only
            // spin through its plays.
            if (--part.plays > 0 && pcm.frames > 0 && pcm.droppedChunks == 0) {
                part.position = 0;
                continue;
            }
            m_parts.pop_front();
            continue;
        }
        const int64_t chunk = part.position / ChunkFrames;
        const int64_t at = part.position % ChunkFrames;
        // No copy crosses a chunk's end; the next turn of the loop goes on from there.
        const int n = int(std::min<int64_t>({ready, maxFrames - done, ChunkFrames - at}));
        // At frame 40000 with two chunks dropped, chunk 2 is found at index 0.
        std::memcpy(stereo + size_t(done) * 2, pcm.chunks[size_t(chunk - pcm.droppedChunks)].get() + at * 2,
                    size_t(n) * 2 * sizeof(int16_t));
        part.position += n;
        done += n;
        // Played for the last time: no need to keep it.
        if (part.plays == 1) {
            while (!pcm.chunks.empty() && (pcm.droppedChunks + 1) * ChunkFrames <= part.position) {
                pcm.chunks.pop_front();
                ++pcm.droppedChunks;
            }
        }
    }
    return done;
}

bool PcmQueue::waiting() const
{
    if (m_parts.empty())
        return false;
    const Part &part = m_parts.front();
    return !part.pcm->complete && part.position >= part.pcm->frames;
}

int64_t PcmQueue::framesAhead() const
{
    int64_t ahead = 0;
    for (const Part &part : m_parts)
        ahead += part.pcm->frames - part.position;
    return ahead;
}
