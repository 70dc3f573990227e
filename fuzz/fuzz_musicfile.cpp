// Bytes of a music file: the bounds check before FluidSynth sees a file, on a file and
// in memory, and FluidSynth's loader on what it lets through.
#include "fluidlibrary.h"
#include "fuzzsupport.h"
#include "musicfile.h"
#include "tunewalk.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Mutated delta times make tunes of days: each such input costs this much, not the game's 250 ms.
constexpr std::chrono::milliseconds Deadline{10};

std::unique_ptr<FuzzSupport::ScratchFile> scratch;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::setUpQt<QCoreApplication>(argc, argv);
    // In memory where there is room: a busy disk stalled a write past the second an input has.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    scratch = std::make_unique<FuzzSupport::ScratchFile>(QStringLiteral("hudba.mid"));
    const FluidLibrary *fl = FluidLibrary::get();
    if (!fl)
        std::abort();
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
        fl->fluid_set_log_function(level, nullptr, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // libFuzzer's bytes end where the input ends: a read past them is ASan's to see.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool complete = MusicFile::isCompleteMidi(bytes);

    // The file and the bytes are judged alike.
    scratch->write(data, size);
    const QByteArray read = MusicFile::read(scratch->path());
    if (qint64(size) <= MusicFile::MaxBytes && complete == read.isEmpty())
        std::abort();
    if (!read.isEmpty() && read != bytes)
        std::abort();

    // FluidSynth reads every file the check lets through without harm. (It also plays
    // some the check refuses, such as a last track longer than the file: the check is
    // for bounds, not a second reader of the events.)
    const auto heard = [](const TuneWalk::Event &) {};
    if (complete && TuneWalk::walk(bytes, heard, Deadline) == TuneWalk::Result::Failed)
        std::abort();
    return 0;
}
