#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// The music's stream on a PulseAudio server (PipeWire desktops answer the same protocol),
// named after the game so the desktop's mixer shows it as Tarvelox. libpulse is loaded
// when the music first opens a stream, on the music's worker, never at program start.
class PulseOutput
{
public:
    // Fills up to maxFrames interleaved stereo frames without waiting; returns how many it gave.
    using Pull = std::function<int(int16_t *stereo, int maxFrames)>;

    // Whether a server answers at all; connects and leaves again.
    static bool serverAnswers();

    // A playing stream at that rate, or nullptr when no server answers.
    static std::unique_ptr<PulseOutput> open(int sampleRate, Pull pull);
    ~PulseOutput();

    PulseOutput(const PulseOutput &) = delete;
    PulseOutput &operator=(const PulseOutput &) = delete;

    // New frames are ready: hand the server what it asks for now.
    void kick();
    // Drops what the server still holds, so a new tune starts at once.
    void flush();

    struct Private;

private:
    explicit PulseOutput(std::unique_ptr<Private> p);
    std::unique_ptr<Private> d;
};
