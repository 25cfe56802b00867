#pragma once
// The value snapshot of a match-three board: one TileData per cell, in a rectangular matrix
// indexed (x, y). Every rule question is answered on such a snapshot, never on the live tiles,
// so changing a matrix never touches the board.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace MatchThreeEngine {

struct TileData {
    int32_t X = 0;      // column within the row, 0 = first tile of the row
    int32_t Y = 0;      // row index on the board, 0 = first row
    int32_t TypeId = 0; // id of the tile's TileTypeAsset

    TileData() = default;
    TileData(int32_t x, int32_t y, int32_t typeId) : X(x), Y(y), TypeId(typeId) {}
    bool operator==(const TileData&) const = default;
};

// Width x height entries; (x, y) names column x of row y. Copies are deep.
class TileMatrix {
  public:
    TileMatrix() = default;
    TileMatrix(int width, int height)
        : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
          cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

    int width() const { return width_; }
    int height() const { return height_; }
    // 0: the width, 1: the height.
    int GetLength(int dimension) const { return dimension == 0 ? width_ : height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    TileData& operator()(int x, int y) { return cells_[index(x, y)]; }
    const TileData& operator()(int x, int y) const { return cells_[index(x, y)]; }
    // Row-major storage: the entry of (x, y) is at y * width + x.
    const std::vector<TileData>& cells() const { return cells_; }

    bool operator==(const TileMatrix&) const = default;

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x;
    }
    int width_ = 0;
    int height_ = 0;
    std::vector<TileData> cells_;
};

} // namespace MatchThreeEngine
