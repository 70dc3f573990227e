#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// What the fuzz targets share: a quiet Qt and one scratch file per process.
namespace FuzzSupport {

// Qt's warnings discarded, as the game has; fatal stays fatal.
void quietQt(QtMsgType type, const QMessageLogContext &context, const QString &message);

// An offscreen application of the kind the target needs (the music needs only Qt Core).
template<class Application>
void setUpQt(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQt);
    // Never destroyed: libFuzzer leaves through exit(), after Qt's own statics are gone.
    static int appArgc = *argc;
    static Application *const app = new Application(appArgc, *argv);
    Q_UNUSED(app);
}

// A file in a private temporary folder, rewritten with each input.
class ScratchFile
{
public:
    explicit ScratchFile(const QString &name);
    ~ScratchFile();
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

    const QString &path() const { return m_path; }
    void write(const uint8_t *data, size_t size) const;

private:
    QString m_dir;
    QString m_path;
};

} // namespace FuzzSupport
