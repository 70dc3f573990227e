#pragma once

#include <array>

class QLabel;
class QWidget;

// The widgets the game reads and writes; the window's layout builds them.
struct BoardWidgets {
    QWidget *Form1 = nullptr;
    std::array<QWidget *, 11> Picture{};  // Picture1 .. Picture10; [0] unused
    std::array<QLabel *, 103> Image{};    // Image1 policeman, Image2 thief, Image3 .. Image102 coins
    QLabel *Label3 = nullptr;             // score text
    QLabel *Label7 = nullptr;             // level text
    QLabel *Label42 = nullptr;            // gave-up summary
    QLabel *Label45 = nullptr;            // caught summary
};
