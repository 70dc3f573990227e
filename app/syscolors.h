#pragma once

#include <QColor>

#include <array>
#include <utility>

// Classic desktop colours by index, as the standard scheme has them. The
// layout names colours by these indices; we never read the desktop's palette.
namespace SysColors {

inline constexpr std::array<std::pair<int, QRgb>, 7> Standard{{
    {5, 0xffffffff},  // window
    {6, 0xff000000},  // window frame
    {7, 0xff000000},  // menu text
    {8, 0xff000000},  // window text
    {9, 0xffffffff},  // caption text
    {18, 0xff000000}, // button text
    {21, 0xff000000}, // 3D dark shadow
}};

// Unknown indices are a layout mistake; they show as magenta so it is seen.
constexpr QRgb rgb(int index)
{
    for (const auto &[i, value] : Standard) {
        if (i == index)
            return value;
    }
    return 0xffff00ff;
}

inline QColor color(int index) { return QColor::fromRgb(rgb(index)); }

} // namespace SysColors
