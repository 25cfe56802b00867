#include "match3/TileDataMatrixUtility.h"

#include <algorithm>
#include <array>
#include <limits>

namespace MatchThreeEngine {

namespace {

// The written rules rescan the whole matrix after every trial swap. The same answers come from
// the length of the run of equal types through each cell, along its row and along its column: a
// swap only changes the runs of the one row and two columns (or two rows and one column) it
// touches, so only those are recounted. The search works on these counts in a scratch buffer on
// the stack, so a move search allocates nothing for boards up to kStackCells cells.
constexpr int kStackCells = 1024;

// The score of the Match whose origin sits on runs of these lengths (origin included).
inline int cellScore(int32_t rowRun, int32_t colRun) {
    int32_t h = rowRun - 1;
    int32_t v = colRun - 1;
    int32_t s = (h >= 2 ? h : 0) + (v >= 2 ? v : 0);
    return s != 0 ? s + 1 : -1;
}

class Runs {
  public:
    explicit Runs(const TileMatrix& tiles) : w_(tiles.width()), h_(tiles.height()) {
        size_t n = static_cast<size_t>(w_) * static_cast<size_t>(h_);
        int32_t* base = local_.data();
        if (n > static_cast<size_t>(kStackCells)) {
            heap_.resize(3 * n);
            base = heap_.data();
        }
        type_ = base;
        row_ = base + n;
        col_ = base + 2 * n;
        const auto& cells = tiles.cells();
        for (size_t i = 0; i < n; ++i)
            type_[i] = cells[i].TypeId;
        for (int y = 0; y < h_; ++y)
            countRow(y);
        for (int x = 0; x < w_; ++x)
            countColumn(x);
    }
    Runs(const Runs&) = delete;
    Runs& operator=(const Runs&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    int cells() const { return w_ * h_; }
    int score(int i) const { return cellScore(row_[i], col_[i]); }
    int32_t type(int i) const { return type_[i]; }

    int bestScore() const {
        int best = -1;
        const int n = cells();
        for (int i = 0; i < n; ++i)
            best = std::max(best, cellScore(row_[i], col_[i]));
        return best;
    }
    // Index of the first cell with the highest score, or -1 when no cell has a match.
    int bestIndex() const {
        int best = -1;
        int at = -1;
        const int n = cells();
        for (int i = 0; i < n; ++i) {
            int s = cellScore(row_[i], col_[i]);
            if (s > best) best = s, at = i;
        }
        return at;
    }

    // Exchanges two neighbouring cells' types and recounts the lines they lie on.
    void swapNeighbours(int x1, int y1, int x2, int y2) {
        std::swap(type_[y1 * w_ + x1], type_[y2 * w_ + x2]);
        if (y1 == y2) {
            countRow(y1);
            countColumn(x1);
            countColumn(x2);
        } else {
            countColumn(x1);
            countRow(y1);
            countRow(y2);
        }
    }

  private:
    void countRow(int y) {
        const int32_t* t = type_ + static_cast<size_t>(y) * w_;
        int32_t* r = row_ + static_cast<size_t>(y) * w_;
        int x = 0;
        while (x < w_) {
            int end = x + 1;
            while (end < w_ && t[end] == t[x])
                ++end;
            for (int i = x; i < end; ++i)
                r[i] = end - x;
            x = end;
        }
    }
    void countColumn(int x) {
        const int32_t* t = type_ + x;
        int32_t* c = col_ + x;
        int y = 0;
        while (y < h_) {
            int end = y + 1;
            while (end < h_ && t[static_cast<size_t>(end) * w_] == t[static_cast<size_t>(y) * w_])
                ++end;
            for (int i = y; i < end; ++i)
                c[static_cast<size_t>(i) * w_] = end - y;
            y = end;
        }
    }

    int w_;
    int h_;
    std::array<int32_t, 3 * kStackCells> local_; // left uninitialised: every used entry is written
    std::vector<int32_t> heap_;
    int32_t* type_ = nullptr;
    int32_t* row_ = nullptr;
    int32_t* col_ = nullptr;
};

constexpr int kDirections[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};

// Tries every in-bounds swap in search order; onSwap(x, y, nx, ny, best score after the swap,
// -1 for none) returns false to stop.
template <class OnSwap> void searchSwaps(Runs& runs, OnSwap&& onSwap) {
    const int w = runs.width();
    const int h = runs.height();
    const int unchanged = runs.bestScore();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (const auto& d : kDirections) {
                int nx = x + d[0];
                int ny = y + d[1];
                if (nx < 0 || nx > w - 1 || ny < 0 || ny > h - 1) continue;
                int score = unchanged;
                // Two equal types trade places without changing the board.
                if (runs.type(y * w + x) != runs.type(ny * w + nx)) {
                    runs.swapNeighbours(x, y, nx, ny);
                    score = runs.bestScore();
                    runs.swapNeighbours(x, y, nx, ny);
                }
                if (!onSwap(x, y, nx, ny, score)) return;
            }
        }
    }
}

} // namespace

void TileDataMatrixUtility::Swap(int x1, int y1, int x2, int y2, TileMatrix& tiles) {
    std::swap(tiles(x1, y1), tiles(x2, y2));
}

std::pair<std::vector<TileData>, std::vector<TileData>>
TileDataMatrixUtility::GetConnections(int originX, int originY, const TileMatrix& tiles) {
    std::pair<std::vector<TileData>, std::vector<TileData>> out;
    if (!tiles.contains(originX, originY)) return out;
    const int32_t type = tiles(originX, originY).TypeId;
    const int width = tiles.GetLength(0);
    const int height = tiles.GetLength(1);
    auto& horizontal = out.first;
    auto& vertical = out.second;
    for (int x = originX - 1; x >= 0 && tiles(x, originY).TypeId == type; --x)
        horizontal.push_back(tiles(x, originY));
    for (int x = originX + 1; x <= width - 1 && tiles(x, originY).TypeId == type; ++x)
        horizontal.push_back(tiles(x, originY));
    for (int y = originY - 1; y >= 0 && tiles(originX, y).TypeId == type; --y)
        vertical.push_back(tiles(originX, y));
    for (int y = originY + 1; y <= height - 1 && tiles(originX, y).TypeId == type; ++y)
        vertical.push_back(tiles(originX, y));
    return out;
}

std::optional<Match> TileDataMatrixUtility::FindBestMatch(const TileMatrix& tiles) {
    Runs runs(tiles);
    int at = runs.bestIndex();
    if (at < 0) return std::nullopt;
    int x = at % tiles.width();
    int y = at / tiles.width();
    auto [horizontal, vertical] = GetConnections(x, y, tiles);
    return Match(tiles(x, y), horizontal, vertical);
}

std::vector<Match> TileDataMatrixUtility::FindAllMatches(const TileMatrix& tiles) {
    std::vector<Match> out;
    Runs runs(tiles);
    for (int i = 0; i < runs.cells(); ++i) {
        if (runs.score(i) < 0) continue;
        int x = i % tiles.width();
        int y = i / tiles.width();
        auto [horizontal, vertical] = GetConnections(x, y, tiles);
        out.emplace_back(tiles(x, y), horizontal, vertical);
    }
    return out;
}

std::optional<Move> TileDataMatrixUtility::FindMove(const TileMatrix& tiles) {
    Runs runs(tiles);
    std::optional<Move> result;
    searchSwaps(runs, [&](int x, int y, int nx, int ny, int score) {
        if (score < 0) return true;
        result.emplace(x, y, nx, ny);
        return false;
    });
    return result;
}

std::optional<Move> TileDataMatrixUtility::FindBestMove(const TileMatrix& tiles) {
    Runs runs(tiles);
    std::optional<Move> result;
    int bestScore = std::numeric_limits<int32_t>::min();
    searchSwaps(runs, [&](int x, int y, int nx, int ny, int score) {
        if (score >= 0 && score > bestScore) {
            result.emplace(x, y, nx, ny);
            bestScore = score;
        }
        return true;
    });
    return result;
}

TileDataMatrixUtility::Offset TileDataMatrixUtility::GetDirectionOffset(uint8_t direction) {
    if (direction > 3) return {0, 0};
    return {kDirections[direction][0], kDirections[direction][1]};
}

} // namespace MatchThreeEngine
