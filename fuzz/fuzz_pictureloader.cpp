// Bytes of a picture file the player names, through the loader to the button.
#include "fuzzsupport.h"
#include "pictureloader.h"
#include "settingspanel.h"

#include <QApplication>
#include <QPushButton>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {
std::unique_ptr<FuzzSupport::ScratchFile> scratch;
std::unique_ptr<QPushButton> button;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::setUpQt<QApplication>(argc, argv);
    scratch = std::make_unique<FuzzSupport::ScratchFile>(QStringLiteral("obrazek.ico"));
    button = std::make_unique<QPushButton>();
    button->setIconSize(QSize(32, 32));
    // Fonts and styles load once, on the first paint: not per input.
    button->grab();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    scratch->write(data, size);
    const std::optional<QPixmap> loaded = PictureLoader::load(scratch->path());
    if (!loaded)
        return 0;

    // What the loader hands out must stay within its memory bound.
    const QSize size2 = loaded->size();
    constexpr qint64 Limit = qint64(PictureLoader::AllocationLimitMb) * 1024 * 1024;
    if (loaded->isNull() || size2.isEmpty() || qint64(size2.width()) * size2.height() * 4 > Limit)
        std::abort();

    // As the settings do: the button shows it, and the board reads it back.
    button->setIcon(QIcon(*loaded));
    const QPixmap shown = SettingsPanel::picture(button.get());
    if (shown.isNull())
        std::abort();
    button->grab();
    return 0;
}
