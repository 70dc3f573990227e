#pragma once

#include "compressedpcm.h"

#include <cstdint>
#include <memory>

class PcmQueue;

// The bookkeeping of a tune's passes on their way into the queue: the first plays as it is
// rendered, the second (holding the first one's tails) is kept and repeated from memory, and
// a tune too long for the memory cap goes on being synthesised as it plays. Not locked:
// the music's worker calls it under the lock that guards the queue.
class PassRecorder
{
public:
    enum class Phase {
        Silent,     // nothing to render
        FirstPass,  // played as it renders, and the warm-up of the next pass
        SecondPass, // stored: it repeats from memory
        Live,       // too long to store: rendered just ahead of the device
        Tail,       // the last play is over; its tails die away
    };
    // What record() was told the renderer saw in the frames it hands over.
    enum class Seen { Nothing, PassEnded, PlayerStopped };

    PassRecorder(PcmQueue &queue, int64_t memoryCapBytes, int playCount, int64_t tailFrames);

    // A new tune's first pass, played as it renders.
    void begin();
    // Nothing more of this tune (the queue is the caller's to clear).
    void stop();

    // One step's frames of the current pass. When the pass ended in it, `next` holds the
    // next pass's first `nextFrames`, already rendered.
    void record(const int16_t *stereo, int frames, Seen seen, const int16_t *next = nullptr, int nextFrames = 0);

    Phase phase() const { return m_phase; }
    // The renderer looks for the pass's end only while passes are recorded.
    bool recordsPasses() const { return m_phase == Phase::FirstPass || m_phase == Phase::SecondPass; }
    // Frames the next step may render at most; StepFrames but for the end of a tail.
    int64_t stepFrames(int64_t step) const;
    // Whether the second pass has begun to render (it then renders to its end).
    bool secondPassBegun() const { return m_secondPassBegun; }
    // The tune repeats from memory: nothing more to render.
    bool stored() const { return m_stored; }

private:
    void append(const int16_t *stereo, int frames);
    void endPass();
    void goLiveIfOverCap();

    PcmQueue &m_queue;
    const int64_t m_memoryCap;
    const int m_playCount;
    const int64_t m_tailFrames;
    Phase m_phase = Phase::Silent;
    std::shared_ptr<CompressedPcm> m_current;
    bool m_secondPassBegun = false;
    bool m_stored = false;
    int64_t m_tailLeft = 0;
};
