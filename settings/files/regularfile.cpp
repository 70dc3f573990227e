/*
 * The checks and the later reading share one descriptor: it is opened non-blocking, tested with
 * fstat, set back to blocking and then handed to the QFile.
 */
#include "regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

bool open(QFile &file, const QString &path, qint64 maxBytes)
{
    if (path.isEmpty())
        return false;
    // Without O_NONBLOCK opening a pipe would wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status = {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0
        && status.st_size <= maxBytes;
    const int flags = regular ? ::fcntl(fd, F_GETFL) : -1;
    // A refused file arrives here as -1; until the QFile takes the descriptor, every failure has
    // to close it.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace RegularFile
