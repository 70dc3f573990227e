/*
 * Turns a file name into an ordered list of absolute paths on the caller's thread and leaves the
 * rest to the MusicWorker it owns. Frames come back as 16-bit stereo and leave render() as floats.
 * What plays is read from the worker's status() at each call; only the name as asked and the data
 * folder are kept here.
 */
#include "musicplayer.h"

#include "musicworker.h"
#include "pcmsamples.h"
#include "synthsession.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <vector>

namespace {

// The installed tune, found from the program's own folder so a moved prefix still works.
QString dataDir()
{
    // applicationDirPath() needs an application object. Without one the folder is empty and
    // setFileName() leaves it out.
    if (!QCoreApplication::instance())
        return {};
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                           + QStringLiteral(TARVELOX_DATA_FROM_BIN));
}

} // namespace

MusicPlayer::MusicPlayer(QObject *parent) : MusicPlayer(Output::SoundDevice, {}, DefaultMemoryCap, {}, parent) {}

// The data folder is worked out once, here, so an application object created after the player is
// not noticed.
MusicPlayer::MusicPlayer(Output output, const QStringList &soundFonts, int64_t memoryCapBytes, FaultHook faultHook,
                         QObject *parent)
    : QObject(parent)
    , m_dataDir(dataDir())
    , m_worker(std::make_unique<MusicWorker>(output, soundFonts, memoryCapBytes, std::move(faultHook)))
{
}

MusicPlayer::~MusicPlayer() = default;

QString MusicPlayer::fileName() const { return m_fileName; }

void MusicPlayer::setFileName(const QString &name)
{
    m_fileName = name;
    // Order is preference. From /home/me, "tune.mid" gives /home/me/tune.mid and then the same
    // name in the data folder; an absolute name gives only itself.
    QStringList candidates;
    if (QDir::isAbsolutePath(name)) {
        candidates << name;
    } else if (!name.isEmpty()) {
        // Relative names mean the current directory of this moment, not the worker's later one;
        // started from anywhere else, the game still finds the tune it installed.
        candidates << QDir::current().absoluteFilePath(name);
        if (!m_dataDir.isEmpty())
            candidates << QDir(m_dataDir).absoluteFilePath(name);
    }
    // An empty name arrives here as an empty list and is still passed on, since that is what ends
    // the old tune.
    m_worker->play(candidates);
}

void MusicPlayer::render(float *stereo, int frames)
{
    std::vector<int16_t> pcm(size_t(frames) * 2);
    const int done = m_worker->readOffline(pcm.data(), frames);
    std::transform(pcm.begin(), pcm.begin() + 2 * done, stereo, PcmSamples::toFloat);
    // Frames the worker did not deliver are zeroed, so the caller never plays what its buffer held
    // before.
    std::fill(stereo + 2 * done, stereo + 2 * frames, 0.0f);
}

bool MusicPlayer::waitUntilIdle(int timeoutMs) { return m_worker->waitUntilIdle(timeoutMs, false); }

bool MusicPlayer::waitUntilStored(int timeoutMs) { return m_worker->waitUntilIdle(timeoutMs, true); }

bool MusicPlayer::playsFromMemory() const { return m_worker->status().stored; }

QString MusicPlayer::soundFont() const { return m_worker->status().soundFont; }

int MusicPlayer::presetsLoaded() const { return m_worker->status().presetsLoaded; }

QString MusicPlayer::requested() const { return m_worker->status().requested; }

QString MusicPlayer::file() const { return m_worker->status().file; }

QString MusicPlayer::driver() const { return m_worker->status().driver; }

QString MusicPlayer::synthVersion() { return SynthSession::version(); }
