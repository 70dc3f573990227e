/*
 * Presents a smaller SoundFont as if it were one file, though it is stored as a list of pieces.
 * make() opens the real file, has its tables read and lets the cutter lay out the pieces through
 * the add functions. From then on read() finds the pieces that cover a requested range and fills
 * the buffer from memory, from the real file or with zeros. The descriptor stays open as long as
 * the object lives, because sample data is fetched on demand.
 */
#include "soundfontsubset.h"

#include "soundfontcutter.h"
#include "soundfonttables.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>

// A run of the cut file: bytes built here, bytes of the real file, or zeros.
struct SoundFontPiece
{
    int64_t at; // in the cut-down file
    int64_t length;
    int64_t source; // in the real file, or in m_built; -1 for zeros
    bool built;
};

namespace {

bool readAt(int fd, int64_t offset, void *buffer, int64_t size)
{
    auto *out = static_cast<char *>(buffer);
    while (size > 0) {
        // pread() may return less than asked for, hence the loop; 0 means the file ended early and
        // counts as a failure.
        const ssize_t n = pread(fd, out, size_t(size), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        offset += n;
        size -= n;
    }
    return true;
}

} // namespace

SoundFontSubset::SoundFontSubset(int fd) : m_fd(fd) {}

SoundFontSubset::~SoundFontSubset()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<SoundFontSubset> SoundFontSubset::make(const QString &path, const TuneInstruments &needs)
{
    // O_NONBLOCK keeps the open from hanging on a pipe, which the S_ISREG test then turns away.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    // From here the subset owns the descriptor, so each later return closes it along with the
    // subset.
    std::unique_ptr<SoundFontSubset> subset(new (std::nothrow) SoundFontSubset(fd));
    if (!subset) {
        ::close(fd);
        return nullptr;
    }
    // Nothing the file holds may end the game: running out of memory here means loading it whole.
    try {
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            return nullptr;
        const std::unique_ptr<SoundFontTables> tables = SoundFontTables::read(
            [fd](int64_t offset, void *buffer, int64_t size) { return readAt(fd, offset, buffer, size); },
            int64_t(st.st_size));
        if (!tables || !SoundFontCutter(*tables, needs).cut(*subset))
            return nullptr;
        subset->m_built.shrink_to_fit();
        return subset;
    } catch (const std::exception &) {
        return nullptr;
    }
}

void SoundFontSubset::addBuilt(const char *bytes, int64_t length)
{
    // An offset rather than a pointer, since m_built moves as it grows.
    const int64_t source = int64_t(m_built.size());
    m_built.insert(m_built.end(), bytes, bytes + length);
    add(source, length, true);
}

void SoundFontSubset::addFile(int64_t source, int64_t length) { add(source, length, false); }

void SoundFontSubset::addZeros(int64_t length) { add(-1, length, false); }

void SoundFontSubset::add(int64_t source, int64_t length, bool built)
{
    // Empty pieces are skipped, so the starts strictly increase, as the search in read() needs.
    if (length <= 0)
        return;
    m_pieces.push_back({m_size, length, source, built});
    m_size += length;
}

bool SoundFontSubset::read(int64_t offset, void *buffer, int64_t size) const
{
    if (offset < 0 || size < 0 || offset > m_size || size > m_size - offset)
        return false;
    auto *out = static_cast<char *>(buffer);
    // Returns before the search, which would step back from the first piece if there were none.
    if (size == 0)
        return true;
    // With pieces at 0, 12 and 212, offset 100 finds the one at 212 and steps back to 12, where it
    // lies 88 bytes in.
    auto piece = std::upper_bound(m_pieces.begin(), m_pieces.end(), offset,
                                  [](int64_t at, const SoundFontPiece &p) { return at < p.at; });
    --piece; // the one holding offset: the first starts at 0
    while (size > 0) {
        const int64_t within = offset - piece->at;
        const int64_t n = std::min(size, piece->length - within);
        if (piece->built)
            std::memcpy(out, m_built.data() + piece->source + within, size_t(n));
        else if (piece->source < 0)
            std::memset(out, 0, size_t(n));
        else if (!readAt(m_fd, piece->source + within, out, n))
            return false;
        out += n;
        offset += n;
        size -= n;
        // Pieces adjoin, so the next one starts at the new offset; the range check above keeps
        // this from running off the list while bytes remain.
        ++piece;
    }
    return true;
}
