#include "regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

bool fits(const struct stat &status, qint64 maxBytes)
{
    return S_ISREG(status.st_mode) && status.st_size > 0 && status.st_size <= maxBytes;
}

} // namespace

bool open(QFile &file, const QString &path, qint64 maxBytes)
{
    if (path.isEmpty())
        return false;
    // Opening a device already acts on it (a new pseudo-terminal, a serial line's DTR raised,
    // a pipe's waiting writer let through): anything but a regular file is refused unopened.
    const QByteArray name = QFile::encodeName(path);
    struct stat named = {};
    if (::stat(name.constData(), &named) != 0 || !fits(named, maxBytes))
        return false;
    // The name may have been swapped since: without O_NONBLOCK a pipe put there would wait for a
    // writer, and only the same regular file is read.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat opened = {};
    const bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino
                      && fits(opened, maxBytes);
    const int flags = same ? ::fcntl(fd, F_GETFL) : -1;
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace RegularFile
