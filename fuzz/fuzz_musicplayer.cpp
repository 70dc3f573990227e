// Bytes of a music file: the checks that guard the player, then the player itself.
#include "fuzzsupport.h"
#include "musicfile.h"
#include "musicplayer.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// About a second of music: the tune's readers have targets of their own (fuzz_tuneinstruments,
// fuzz_musicfile); this one is for what plays it.
constexpr int Blocks = 8;
const QString SoundFont = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");

std::unique_ptr<FuzzSupport::ScratchFile> scratch;
std::unique_ptr<MusicPlayer> player;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::setUpQt<QCoreApplication>(argc, argv);
    // In memory where there is room: a busy disk stalled a write past the second an input has.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    scratch = std::make_unique<FuzzSupport::ScratchFile>(QStringLiteral("hudba.mid"));
    // Loading the SoundFont takes longer than an input may: done once.
    player = std::make_unique<MusicPlayer>(MusicPlayer::Output::Offline, QStringList{SoundFont});
    if (!player->waitUntilIdle(60000) || player->soundFont().isEmpty())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    scratch->write(data, size);

    // The file check and the byte check must agree on every file a tune may be.
    const bool complete = MusicFile::isCompleteMidi(bytes);
    const QByteArray read = MusicFile::read(scratch->path());
    if (qint64(size) <= MusicFile::MaxBytes && complete == read.isEmpty())
        std::abort();
    if (!read.isEmpty() && read != bytes)
        std::abort();

    player->setFileName(scratch->path());
    if (!player->waitUntilIdle(5000))
        std::abort();
    std::vector<float> period(2 * MusicPlayer::PeriodFrames);
    for (int i = 0; i < Blocks; ++i) {
        player->render(period.data(), MusicPlayer::PeriodFrames);
        // Whatever the file says, the sound card gets numbers.
        for (float sample : period) {
            if (!std::isfinite(sample))
                std::abort();
        }
    }
    return 0;
}
