#pragma once

#include <array>

// The fixed cells and order in which coins appear: route position k (1-based) is
// the board's coin k - 1. It visits every cell of the 10 by 10 board once.
namespace CoinRoute {

struct Cell
{
    int column;
    int row;
};

inline constexpr int CellSize = 32;
inline constexpr int Length = 100;

// clang-format off
inline constexpr std::array<Cell, Length> Cells{{
    {3, 3}, {1, 0}, {4, 7}, {8, 1}, {9, 2}, {5, 3}, {8, 2}, {2, 1}, {3, 5}, {6, 3},
    {7, 0}, {1, 8}, {5, 0}, {6, 5}, {7, 1}, {2, 0}, {0, 1}, {6, 9}, {3, 4}, {3, 1},
    {5, 7}, {5, 1}, {6, 1}, {1, 9}, {4, 2}, {9, 1}, {0, 2}, {0, 3}, {1, 2}, {2, 2},
    {8, 6}, {5, 9}, {5, 2}, {5, 6}, {7, 2}, {1, 7}, {0, 4}, {1, 4}, {3, 9}, {7, 7},
    {8, 0}, {3, 6}, {7, 3}, {7, 4}, {8, 4}, {9, 4}, {2, 4}, {1, 5}, {3, 2}, {9, 0},
    {4, 5}, {1, 1}, {6, 4}, {7, 5}, {0, 8}, {1, 3}, {0, 6}, {1, 6}, {8, 9}, {3, 8},
    {0, 7}, {6, 6}, {5, 5}, {7, 8}, {9, 5}, {9, 6}, {6, 0}, {2, 6}, {4, 3}, {3, 7},
    {4, 0}, {5, 4}, {4, 1}, {4, 4}, {8, 7}, {9, 7}, {2, 7}, {8, 5}, {0, 5}, {2, 3},
    {4, 6}, {5, 8}, {6, 8}, {8, 8}, {3, 0}, {9, 8}, {0, 9}, {2, 8}, {2, 9}, {6, 7},
    {4, 9}, {7, 9}, {2, 5}, {4, 8}, {9, 9}, {7, 6}, {6, 2}, {8, 3}, {9, 3}, {0, 0},
}};
// clang-format on

// Route positions (1-based) whose coin shows the banknote picture.
inline constexpr std::array<int, 27> Banknotes{
    2, 3, 6, 13, 14, 15, 20, 24, 27, 31, 32, 36, 37, 39, 43, 45, 50, 57, 60, 62, 64, 74, 75, 80, 85, 93, 99,
};

constexpr Cell cellOf(int position) { return Cells[position - 1]; }

constexpr bool isBanknote(int position)
{
    for (int p : Banknotes) {
        if (p == position)
            return true;
    }
    return false;
}

} // namespace CoinRoute
