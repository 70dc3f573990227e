#pragma once

#include <QByteArray>
#include <QString>

// Finding and reading a music file the way the game's names expect it.
class MusicFile
{
public:
    // A tune is a few kilobytes; anything far larger is not one, so it is never read.
    static constexpr qint64 MaxBytes = 4 * 1024 * 1024;

    // Names ignore case, as on the system the game was made for: the exact name first, else another case.
    static QString resolve(const QString &path);

    // The whole file when it is a complete Standard MIDI File, else empty.
    static QByteArray read(const QString &path);

    // Header and chunk structure intact (catches truncated and foreign files), read where
    // FluidSynth reads them: what passes may go to FluidSynth, which then reads the events.
    static bool isCompleteMidi(const QByteArray &bytes);
};
