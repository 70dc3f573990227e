#pragma once

#include "coinroute.h"
#include "screen.h"

#include <array>

class QLabel;
class QWidget;

// The widgets the game reads and writes; the window's layout builds them.
struct BoardWidgets
{
    QWidget *window = nullptr;
    ByScreen<QWidget *> screens;
    QLabel *policeman = nullptr;
    QLabel *thief = nullptr;
    std::array<QLabel *, CoinRoute::Length> coins{}; // in route order
    QLabel *score = nullptr;
    QLabel *level = nullptr;
    QLabel *caughtSummary = nullptr;
    QLabel *gaveUpSummary = nullptr;
};
