#include "mediaplayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// The installed tune, found from the program's own folder so a moved prefix still works.
QString dataDir()
{
    if (!QCoreApplication::instance())
        return {};
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                           + QStringLiteral(TARVELOX_DATA_FROM_BIN));
}

} // namespace

struct MediaPlayer::Private
{
    QString fileName;
    QString dataDir = ::dataDir();
    MusicEngine engine;

    Private(Output output, const QStringList &soundFonts)
        : engine(output, soundFonts)
    {
    }
};

MediaPlayer::MediaPlayer(QObject *parent)
    : MediaPlayer(Output::SoundDevice, {}, parent)
{
}

MediaPlayer::MediaPlayer(Output output, const QStringList &soundFonts, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(output, soundFonts))
{
}

MediaPlayer::~MediaPlayer() = default;

QString MediaPlayer::fileName() const
{
    return d->fileName;
}

void MediaPlayer::setFileName(const QString &name)
{
    d->fileName = name;
    QStringList candidates;
    if (QDir::isAbsolutePath(name)) {
        candidates << name;
    } else if (!name.isEmpty()) {
        // Relative names mean the current directory of this moment, not the worker's later one;
        // started from anywhere else, the game still finds the tune it installed.
        candidates << QDir::current().absoluteFilePath(name);
        if (!d->dataDir.isEmpty())
            candidates << QDir(d->dataDir).absoluteFilePath(name);
    }
    d->engine.play(candidates);
}

void MediaPlayer::aboutBox(QWidget *parent)
{
    const auto shown = [none = tr("žádný")](const QString &path) {
        return path.isEmpty() ? none : QDir::toNativeSeparators(path);
    };
    // Debian's default SoundFont is a link; the file behind it is the one that sounds.
    const QString font = QFileInfo(d->engine.soundFont()).canonicalFilePath();
    QMessageBox box(QMessageBox::Information, tr("O přehrávači hudby"),
                    tr("Hudbu hraje FluidSynth %1.\n\nSoundFont: %2\nSoubor: %3\nVýstup: %4")
                        .arg(MusicEngine::synthVersion(), shown(font), shown(d->engine.file()),
                             shown(d->engine.driver())),
                    QMessageBox::Ok, parent);
    box.exec();
}

void MediaPlayer::render(float *stereo, int frames)
{
    d->engine.render(stereo, frames);
}

bool MediaPlayer::waitUntilIdle(int timeoutMs)
{
    return d->engine.waitUntilIdle(timeoutMs);
}

QString MediaPlayer::soundFont() const
{
    return d->engine.soundFont();
}
