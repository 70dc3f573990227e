#include "mediaplayer.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

struct MediaPlayer::Private
{
    QString fileName;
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
    // Relative names mean the current directory of this moment, not the worker's later one.
    d->engine.play(name.isEmpty() ? QString() : QDir::current().absoluteFilePath(name));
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
