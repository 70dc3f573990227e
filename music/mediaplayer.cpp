#include "mediaplayer.h"

#include <QCoreApplication>
#include <QDir>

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

QString MediaPlayer::file() const
{
    return d->engine.file();
}

QString MediaPlayer::driver() const
{
    return d->engine.driver();
}

QString MediaPlayer::synthVersion()
{
    return MusicEngine::synthVersion();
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
