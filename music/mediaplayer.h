#pragma once

#include "musicengine.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// The invisible background-music player. Naming a file starts it playing
// at once and repeats it; a file that cannot be played leaves it silent.
class MediaPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString FileName READ fileName WRITE setFileName)

public:
    using Output = MusicEngine::Output;

    explicit MediaPlayer(QObject *parent = nullptr);
    // Offline output renders through render(); soundFonts overrides the usual choice.
    explicit MediaPlayer(Output output, const QStringList &soundFonts = {}, QObject *parent = nullptr);
    ~MediaPlayer() override;

    QString fileName() const;
    // Returns at once; reading, parsing and playing happen off the UI thread.
    void setFileName(const QString &name);

    // Offline output only: the next frames as interleaved stereo at MusicEngine::SampleRate.
    void render(float *stereo, int frames);
    // Until the SoundFont is loaded and the last file name has been handled.
    bool waitUntilIdle(int timeoutMs = 5000);
    // What plays now, for the about box: each empty in silence.
    QString soundFont() const;
    QString file() const;
    QString driver() const;
    static QString synthVersion();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
