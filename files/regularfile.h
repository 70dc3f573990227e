#pragma once

#include <QFile>
#include <QString>

// Opening a file the player names without ever waiting on it or acting on a
// device: a pipe or a device named is refused unopened, one swapped in for a
// file at once.
namespace RegularFile {

// Opens path for reading when it is a regular file of 1 to maxBytes bytes;
// checked by name before it is opened, then again on the open descriptor,
// which must be the same file and which the QFile then reads.
bool open(QFile &file, const QString &path, qint64 maxBytes);

} // namespace RegularFile
