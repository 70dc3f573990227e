#pragma once

#include <fluidsynth.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class FluidLibrary;
class TuneInstruments;

// FluidSynth for one tune at a time: its settings, a synth with the SoundFont presets the
// tune needs, and the player that reads the tune. Used on the music's worker only.
class SynthSession
{
public:
    // FluidSynth's player moves on at the start of each block of this many frames,
    // so a pass ends on such a boundary.
    static constexpr int BlockFrames = 64;

    struct Font
    {
        QString path;
        int presets = 0; // of it, loaded for the tune: only those it plays
    };
    // What one call to renderPass() made.
    struct Pass
    {
        int frames = 0;       // of the pass being played
        bool wrapped = false; // the player started over: the next pass's first block follows
        bool stopped = false; // the player is done: only tails are left
    };

    SynthSession(int sampleRate, int polyphony, double gain, int playCount);
    ~SynthSession();

    SynthSession(const SynthSession &) = delete;
    SynthSession &operator=(const SynthSession &) = delete;

    // FluidSynth and its settings; false where the library cannot be loaded.
    bool setUp();
    const FluidLibrary *library() const { return m_fl; }
    fluid_settings_t *settings() const { return m_settings; }

    // The SoundFonts to try in turn: `chosen`, or else TimGM6mb and FluidSynth's default.
    QStringList fontsToTry(const QStringList &chosen) const;
    // A synth with the presets `needs` of the first font that loads; cancelled() is asked between fonts.
    std::optional<Font> load(const QStringList &fonts, const TuneInstruments &needs,
                             const std::function<bool()> &cancelled);
    // The tune, played once until it proves to load (see renderPass()).
    bool startPlayer(const QByteArray &midi);
    // The synth, its SoundFont and the player go; nothing of the old tune sounds on.
    void release();

    // Block by block up to maxFrames, to find the block where the player starts the tune
    // again; `out` has room for one block more, which then holds the next pass's first.
    Pass renderPass(float *out, int maxFrames);
    // Exactly `frames`, a multiple of BlockFrames, without looking for the pass's end.
    void render(float *out, int frames);
    bool playing() const;

    static QString version();

private:
    void writeBlock(float *out);

    const int m_sampleRate;
    const int m_polyphony;
    const double m_gain;
    const int m_playCount;
    const FluidLibrary *m_fl = nullptr;
    fluid_settings_t *m_settings = nullptr;
    fluid_synth_t *m_synth = nullptr;
    fluid_player_t *m_player = nullptr;
    bool m_accepted = false;
    int m_lastTick = -1;
};
