#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The window's ten screen panels. Several are up at once: the board beside the score,
// the menu beside the artwork.
enum class Screen : std::uint8_t { Board, Menu, Score, Artwork, Help, Information, Settings, Victory, Caught, GaveUp };

inline constexpr std::array<Screen, 10> AllScreens{
    Screen::Board,       Screen::Menu,     Screen::Score,   Screen::Artwork, Screen::Help,
    Screen::Information, Screen::Settings, Screen::Victory, Screen::Caught,  Screen::GaveUp,
};

// One item for each screen.
template<typename T>
class ByScreen
{
public:
    T &operator[](Screen screen) { return m_items[std::size_t(screen)]; }
    const T &operator[](Screen screen) const { return m_items[std::size_t(screen)]; }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::array<T, AllScreens.size()> m_items{};
};
