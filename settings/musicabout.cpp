/*
 * Shows a modal message box with the synthesizer's version and the player's SoundFont, tune file
 * and output, putting a translated word for none in place of an empty value.
 */
#include "musicabout.h"

#include "musicplayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace MusicAbout {

void show(const MusicPlayer &player, QWidget *parent)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("MusicPlayer", text); };
    const auto shown = [none = tr("žádný")](const QString &path) {
        return path.isEmpty() ? none : QDir::toNativeSeparators(path);
    };
    // Debian's default SoundFont is a link; the file behind it is the one that sounds.
    const QString font = QFileInfo(player.soundFont()).canonicalFilePath();
    // One arg() call fills all four places in a single pass, so a percent sign and digit in a path
    // are not taken for a placeholder.
    QMessageBox box(QMessageBox::Information, tr("O přehrávači hudby"),
                    tr("Hudbu hraje FluidSynth %1.\n\nSoundFont: %2\nSoubor: %3\nVýstup: %4")
                        .arg(MusicPlayer::synthVersion(), shown(font), shown(player.file()), shown(player.driver())),
                    QMessageBox::Ok, parent);
    box.exec();
}

} // namespace MusicAbout
