#pragma once

#include "mainwindow.h"
#include "panel.h"

#include <QHash>
#include <QSet>

inline size_t qHash(Screen screen, size_t seed = 0) noexcept { return qHash(int(screen), seed); }

// Which of the ten screen panels are up, by their own visibility flags.
inline QSet<Screen> visibleScreens(const MainWindow &window)
{
    QSet<Screen> shown;
    for (Screen screen : AllScreens) {
        if (!window.screens[screen]->isHidden())
            shown.insert(screen);
    }
    return shown;
}

// The menu screen: the menu beside the title artwork.
inline const QSet<Screen> MenuScreen{Screen::Menu, Screen::Artwork};
// A game running: the board beside the score.
inline const QSet<Screen> GameScreen{Screen::Board, Screen::Score};
