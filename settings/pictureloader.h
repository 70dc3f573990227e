#pragma once

#include <QPixmap>
#include <QString>

#include <optional>

// Loads a character picture from any file the player names. Whatever cannot
// be read as a picture, quickly and in little memory, is no picture at all.
namespace PictureLoader {

// Decoding never allocates more than this, whatever a header claims.
inline constexpr int AllocationLimitMb = 16;

// The largest image of the file (icons hold several sizes), or nothing.
std::optional<QPixmap> load(const QString &fileName);

} // namespace PictureLoader
