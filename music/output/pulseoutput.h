#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

// The music's stream on a PulseAudio server (PipeWire desktops answer the same protocol),
// named after the game so the desktop's mixer shows it as Tarvelox. Every wait on the
// server has a deadline: a server that stops answering costs the music, never the game.
class PulseOutput
{
public:
    // Fills up to maxFrames interleaved stereo frames without waiting; returns how many it gave.
    using Pull = std::function<int(int16_t *stereo, int maxFrames)>;
    // The connection or the stream died (the server went away); called on libpulse's thread.
    using Lost = std::function<void()>;
    // Asked every few milliseconds while the server is waited for: true gives up at once.
    using GiveUp = std::function<bool()>;

    enum class Failure {
        None,
        NoServer, // nothing listens, or it refused: another output may play
        NoAnswer, // it listens but did not answer in time, or we gave up waiting
    };

    // Long enough for a busy desktop's server, short enough that a hung one is given up on soon.
    static constexpr std::chrono::milliseconds AnswerDeadline{2000};

    // A playing stream at that rate, or nullptr, and why, when none opens.
    static std::unique_ptr<PulseOutput> open(int sampleRate, Pull pull, Lost lost, const GiveUp &giveUp,
                                             Failure *failure = nullptr);
    ~PulseOutput();

    PulseOutput(const PulseOutput &) = delete;
    PulseOutput &operator=(const PulseOutput &) = delete;

    // Whether the connection and the stream still stand.
    bool alive() const;
    // New frames are ready: hand the server what it asks for now.
    void kick();
    // Drops what the server still holds, so a new tune starts at once.
    void flush();

    struct Private;

private:
    explicit PulseOutput(std::unique_ptr<Private> p);
    std::unique_ptr<Private> d;
};
