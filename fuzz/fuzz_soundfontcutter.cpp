// Bytes of a SoundFont, as a file: its tables read and cut for a few tunes, and each cut read back.
#include "fuzzsupport.h"
#include "soundfontsubset.h"
#include "soundfonttables.h"
#include "tuneinstruments.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A file in memory with a path to open it by: thousands of inputs a second touch no disk.
class MemoryFile
{
public:
    MemoryFile() : m_fd(memfd_create("tarvelox-fuzz-font", MFD_CLOEXEC))
    {
        if (m_fd < 0)
            std::abort();
        m_path = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
    }
    const QString &path() const { return m_path; }
    void write(const void *data, size_t size) const
    {
        if (ftruncate(m_fd, off_t(size)) != 0 || pwrite(m_fd, data, size, 0) != ssize_t(size))
            std::abort();
    }

private:
    int m_fd;
    QString m_path;
};

std::unique_ptr<MemoryFile> font;
std::unique_ptr<MemoryFile> cutFont;
std::vector<TuneInstruments> tunes;

SoundFontTables::Source memory(const std::vector<char> &bytes)
{
    return [&bytes](int64_t offset, void *buffer, int64_t size) {
        if (offset < 0 || size < 0 || offset > int64_t(bytes.size()) || size > int64_t(bytes.size()) - offset)
            return false;
        std::memcpy(buffer, bytes.data() + offset, size_t(size));
        return true;
    };
}

std::vector<char> readCut(const SoundFontSubset &subset)
{
    std::vector<char> bytes(size_t(subset.size()));
    if (!subset.read(0, bytes.data(), subset.size()))
        std::abort();
    char past[2];
    if (subset.read(subset.size() - 1, past, 2) || subset.read(-1, past, 1))
        std::abort();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::setUpQt<QCoreApplication>(argc, argv);
    font = std::make_unique<MemoryFile>();
    cutFont = std::make_unique<MemoryFile>();
    // The game's tune, one that selects banks (so any bank's presets), and the two fixed answers.
    QFile game(QStringLiteral(TARVELOX_TUNE));
    const std::optional<TuneInstruments> played =
        game.open(QIODevice::ReadOnly) ? TuneInstruments::scan(game.readAll()) : std::nullopt;
    static const char banks[] =
        "MThd\0\0\0\6\0\0\0\1\1\xe0MTrk\0\0\0\x1b"
        "\0\xb0\0\1\0\xc0\x28\0\x90\x48\x60\0\x99\x24\x60\x60\x80\x48\0\0\x89\x24\0\0\xff\x2f\0";
    const std::optional<TuneInstruments> selecting = TuneInstruments::scan(QByteArray(banks, sizeof banks - 1));
    if (!played || !selecting)
        std::abort();
    tunes = {*played, *selecting, TuneInstruments::initial(), TuneInstruments::all()};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    font->write(data, size);
    const std::vector<char> bytes(data, data + size);
    for (const TuneInstruments &needs : tunes) {
        const std::unique_ptr<SoundFontSubset> subset = SoundFontSubset::make(font->path(), needs);
        if (!subset)
            continue;
        // A cut is read from the file whole, holds no more sample data than it, and is
        // itself a font of the same kind, with the presets it says.
        const std::unique_ptr<SoundFontTables> whole = SoundFontTables::read(memory(bytes), int64_t(size));
        const std::vector<char> cut = readCut(*subset);
        const std::unique_ptr<SoundFontTables> tables = SoundFontTables::read(memory(cut), int64_t(cut.size()));
        if (!whole || !tables || tables->points() > whole->points()
            || tables->headers(SoundFontTables::Presets).count() != subset->presets() + 1)
            std::abort();
        // It holds the presets the tune can ask for, all of them, in the file's order.
        const SoundFontRecords &presets = whole->headers(SoundFontTables::Presets);
        const SoundFontRecords &kept = tables->headers(SoundFontTables::Presets);
        int64_t next = 0;
        for (int64_t p = 0; p + 1 < presets.count(); ++p) {
            if (needs.keys(presets.u16(p, 22), presets.u16(p, 20)).none())
                continue;
            if (next + 1 >= kept.count() || std::memcmp(presets.at(p), kept.at(next), 24) != 0)
                std::abort();
            ++next;
        }
        if (next + 1 != kept.count())
            std::abort();
        // Cut again for the same tune, it stays as it is.
        cutFont->write(cut.data(), cut.size());
        const std::unique_ptr<SoundFontSubset> again = SoundFontSubset::make(cutFont->path(), needs);
        if (!again || readCut(*again) != cut)
            std::abort();
    }
    return 0;
}
