#pragma once
// A swap of two neighbouring tiles: (X1, Y1) is where the search started, (X2, Y2) its neighbour.
namespace MatchThreeEngine {

struct Move {
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;
    int Y2 = 0;

    Move() = default;
    Move(int x1, int y1, int x2, int y2) : X1(x1), Y1(y1), X2(x2), Y2(y2) {}
    bool operator==(const Move&) const = default;
};

} // namespace MatchThreeEngine
