#include "passrecorder.h"

#include "pcmqueue.h"

#include <algorithm>

PassRecorder::PassRecorder(PcmQueue &queue, int64_t memoryCapBytes, int playCount, int64_t tailFrames)
    : m_queue(queue)
    , m_memoryCap(memoryCapBytes)
    , m_playCount(playCount)
    , m_tailFrames(tailFrames)
{
}

void PassRecorder::begin()
{
    m_current = m_queue.add(1);
    m_phase = Phase::FirstPass;
    m_secondPassBegun = false;
    m_stored = false;
}

void PassRecorder::stop()
{
    m_current.reset();
    m_phase = Phase::Silent;
    m_secondPassBegun = false;
    m_stored = false;
}

int64_t PassRecorder::stepFrames(int64_t step) const
{
    return m_phase == Phase::Tail ? std::min(step, m_tailLeft) : step;
}

void PassRecorder::record(const int16_t *stereo, int frames, Seen seen, const int16_t *next, int nextFrames)
{
    if (m_phase == Phase::Silent)
        return;
    if (m_phase == Phase::SecondPass)
        m_secondPassBegun = true;
    append(stereo, frames);

    // The pass's end first, then the cap: the next pass's first frames, rendered in the
    // same step, belong to the next pass whatever the cap decides.
    if (seen == Seen::PassEnded && recordsPasses()) {
        endPass();
        if (m_current)
            append(next, nextFrames);
    }
    goLiveIfOverCap();

    if (seen == Seen::PlayerStopped && m_phase != Phase::Tail) {
        m_phase = Phase::Tail;
        m_tailLeft = m_tailFrames;
    } else if (m_phase == Phase::Tail) {
        m_tailLeft -= frames;
        if (m_tailLeft <= 0) {
            m_current->finish();
            m_current.reset();
            m_phase = Phase::Silent;
        }
    }
}

void PassRecorder::append(const int16_t *stereo, int frames)
{
    if (frames > 0)
        m_current->append(stereo, frames);
}

void PassRecorder::endPass()
{
    m_current->finish();
    if (m_phase == Phase::FirstPass) {
        // The block in which the player started over is the second pass's first.
        m_current = m_queue.add(m_playCount - 1);
        m_phase = Phase::SecondPass;
        m_secondPassBegun = false;
        return;
    }
    if (m_current->bytes() > m_memoryCap) {
        // Whole, yet larger than the cap: it plays once, and the rest as it renders.
        m_queue.playOnce(m_current);
        m_current = m_queue.add(1);
        m_phase = Phase::Live;
        return;
    }
    m_current.reset();
    m_phase = Phase::Silent;
    m_stored = true;
}

// Too long to keep: this pass and the rest are synthesised as they play.
void PassRecorder::goLiveIfOverCap()
{
    if (recordsPasses() && m_current->bytes() > m_memoryCap) {
        m_queue.playOnce(m_current);
        m_phase = Phase::Live;
    }
}
