#pragma once

#include <QByteArray>
#include <QString>

// What both fuzz targets share: a quiet Qt and one scratch file per process.
namespace FuzzSupport {

// Offscreen Qt with its warnings discarded, as the game has; fatal stays fatal.
void setUpQt(int *argc, char ***argv);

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
