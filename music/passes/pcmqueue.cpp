/*
 * Plays parts in the order add() queued them, while the producer may still be appending to the
 * last one it was given. read() copies from the front part, replays or removes it once it is
 * complete and played through, and returns fewer frames when the queue runs empty or the producer
 * is behind.
 */
#include "pcmqueue.h"

std::shared_ptr<CompressedPcm> PcmQueue::add(int plays)
{
    auto pcm = std::make_shared<CompressedPcm>();
    m_parts.push_back({pcm, 0, plays});
    return pcm;
}

void PcmQueue::playOnce(const std::shared_ptr<CompressedPcm> &pcm)
{
    for (Part &part : m_parts) {
        if (part.pcm == pcm)
            part.plays = 1;
    }
}

void PcmQueue::clear() { m_parts.clear(); }

int PcmQueue::read(int16_t *stereo, int maxFrames)
{
    int done = 0;
    while (done < maxFrames && !m_parts.empty()) {
        Part &part = m_parts.front();
        CompressedPcm &pcm = *part.pcm;
        if (part.position >= pcm.frames()) {
            if (!pcm.complete())
                break; // the producer is behind
            // A part that has lost chunks cannot start over, so it goes whatever its count.
            if (--part.plays > 0 && pcm.frames() > 0 && pcm.whole()) {
                part.position = 0;
                continue;
            }
            m_parts.pop_front();
            continue;
        }
        const int n = pcm.copy(part.position, stereo + size_t(done) * 2, maxFrames - done);
        part.position += n;
        done += n;
        // Played for the last time: no need to keep it.
        if (part.plays == 1)
            pcm.dropBefore(part.position);
    }
    return done;
}

bool PcmQueue::waiting() const
{
    if (m_parts.empty())
        return false;
    const Part &part = m_parts.front();
    return !part.pcm->complete() && part.position >= part.pcm->frames();
}

int64_t PcmQueue::framesAhead() const
{
    // Replays are not counted: 1000 frames at position 400 add 600, even with plays at 3.
    int64_t ahead = 0;
    for (const Part &part : m_parts)
        ahead += part.pcm->frames() - part.position;
    return ahead;
}
