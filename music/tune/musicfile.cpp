#include "musicfile.h"
#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

quint32 bigEndian(const QByteArray &bytes, qsizetype at, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<quint8>(bytes.at(at + i));
    return value;
}

} // namespace

QString MusicFile::resolve(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (clean.isEmpty() || QFileInfo::exists(clean))
        return clean;

    // Walk from the root, fixing the case of each part that is not found as written.
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = clean.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString &part : parts) {
        const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
        QString next = current.isEmpty() ? part : dir.filePath(part);
        if (!QFileInfo::exists(next)) {
            const QStringList entries =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            const auto match = std::find_if(entries.cbegin(), entries.cend(), [&](const QString &e) {
                return e.compare(part, Qt::CaseInsensitive) == 0;
            });
            if (match == entries.cend())
                return clean;
            next = current.isEmpty() ? *match : dir.filePath(*match);
        }
        current = next;
    }
    return current;
}

QByteArray MusicFile::read(const QString &path)
{
    QFile file;
    if (!RegularFile::open(file, path, MaxBytes))
        return {};
    // Read one byte past the cap so a file that grew meanwhile is still refused.
    const QByteArray bytes = file.read(MaxBytes + 1);
    if (bytes.size() > MaxBytes || !isCompleteMidi(bytes))
        return {};
    return bytes;
}

bool MusicFile::isCompleteMidi(const QByteArray &bytes)
{
    static constexpr qsizetype ChunkHeader = 8;
    // FluidSynth reads six bytes of header and the tracks right after them, whatever
    // the length's upper bytes say: so do we, so both see the same tracks.
    static constexpr qsizetype Header = ChunkHeader + 6;
    if (bytes.size() < Header || !bytes.startsWith("MThd") || bytes.at(7) != 6)
        return false;
    const quint32 format = bigEndian(bytes, 8, 2);
    const quint32 tracks = bigEndian(bytes, 10, 2);
    const quint32 division = bigEndian(bytes, 12, 2);
    // Formats 0 and 1 only: FluidSynth 2.3 plays any other as well, 2.4 refuses them.
    if (format > 1 || tracks == 0 || division == 0)
        return false;

    quint32 trackChunks = 0;
    qsizetype at = Header;
    // Whatever follows the last track is ignored, as players do.
    while (trackChunks < tracks) {
        if (bytes.size() - at < ChunkHeader)
            return false;
        const quint32 length = bigEndian(bytes, at + 4, 4);
        if (length > quint64(bytes.size() - at - ChunkHeader))
            return false;
        if (bytes.mid(at, 4) == "MTrk")
            ++trackChunks;
        at += ChunkHeader + length;
    }
    return true;
}
