#pragma once

#include <QByteArray>

// Standard MIDI File pieces for tunes made up in a test: 480 ticks a beat.
inline QByteArray midiHeader(quint16 tracks)
{
    QByteArray bytes("MThd\0\0\0\6\0\1", 10);
    bytes.append(char(tracks >> 8)).append(char(tracks & 0xff)).append("\x01\xe0", 2);
    return bytes;
}

inline QByteArray trackChunk(const QByteArray &events)
{
    QByteArray bytes("MTrk");
    const quint32 n = quint32(events.size());
    bytes.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    return bytes + events;
}
