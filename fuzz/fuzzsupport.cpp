/*
 * Discards Qt's non-fatal messages and puts each input on disk, aborting when that cannot be done.
 */
#include "fuzzsupport.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {
void quietQt(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtFatalMsg)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::abort();
}

ScratchFile::ScratchFile(const QString &name)
{
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/tarvelox-fuzz-XXXXXX";
    // mkdtemp fills in the X's inside this buffer, so m_dir can be taken from it only afterwards.
    if (!::mkdtemp(pattern.data()))
        std::abort();
    m_dir = QString::fromLocal8Bit(pattern);
    m_path = m_dir + QLatin1Char('/') + name;
}

ScratchFile::~ScratchFile()
{
    // rmdir removes only an empty folder, so the file goes first.
    QFile::remove(m_path);
    QDir().rmdir(m_dir);
}

void ScratchFile::write(const uint8_t *data, size_t size) const
{
    QFile file(m_path);
    // Truncating drops the tail of a longer earlier input.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
}

} // namespace FuzzSupport
