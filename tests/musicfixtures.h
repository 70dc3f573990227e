/*
 * Locates and reads the game's tune, writes test files, and builds MIDI files in memory as one
 * midiHeader followed by as many trackChunk results as the header announces.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

// The game's own tune.
inline QString tunePath()
{
    const QString dir = qEnvironmentVariable("TARVELOX_ASSETS");
    return (dir.isEmpty() ? QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../assets") : dir)
           + QStringLiteral("/hudba.mid");
}

inline QByteArray readAll(const QString &path)
{
    // A file that cannot be opened gives the same empty array as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Standard MIDI File pieces for tunes made up in a test: 480 ticks a beat.
inline QByteArray midiHeader(quint16 tracks)
{
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    QByteArray bytes("MThd\0\0\0\6\0\1", 10);
    bytes.append(char(tracks >> 8)).append(char(tracks & 0xff)).append("\x01\xe0", 2);
    return bytes;
}

inline QByteArray trackChunk(const QByteArray &events)
{
    QByteArray bytes("MTrk");
    // The length is big-endian: 300 bytes of events give 00 00 01 2c.
    const quint32 n = quint32(events.size());
    bytes.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    return bytes + events;
}
