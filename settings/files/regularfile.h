#pragma once

#include <QFile>
#include <QString>

// Opening a file the player names without ever waiting on it: a pipe or a
// device, named or swapped in for a file, is refused at once.
namespace RegularFile {

// Opens path for reading when it is a regular file of 1 to maxBytes bytes;
// the checks are made on the open descriptor, which the QFile then reads.
bool open(QFile &file, const QString &path, qint64 maxBytes);

} // namespace RegularFile
