#include "match3/TileDataMatrixUtility.h"

#include <algorithm>
#include <array>
#include <limits>

namespace MatchThreeEngine {

namespace {

// The written rules rescan the whole matrix after every trial swap. The same answers come from
// the length of the run of equal types through each cell along its row and along its column
// (a cell's match score follows from those two lengths alone). A swap of two neighbours only
// changes the runs of the one row and two columns (or two rows and one column) it touches, so a
// trial recounts just those lines, and the best score among the cells it leaves alone comes
// from each row's three best cells, counted once. A pair tried from its second end leaves the
// same board as the try from its first end, so that score is remembered, not recounted.
// Scratch space sits on the stack for boards of everyday size, so a move search allocates
// nothing.
constexpr size_t kStackInts = 8192;

// The score of the Match whose origin sits on runs of these lengths (origin included).
inline int cellScore(int32_t rowRun, int32_t colRun) {
    int32_t h = rowRun - 1;
    int32_t v = colRun - 1;
    int32_t s = (h >= 2 ? h : 0) + (v >= 2 ? v : 0);
    return s != 0 ? s + 1 : -1;
}

// Run lengths of n values read `stride` apart, written to `out` one after another.
inline void countRuns(const int32_t* values, int n, size_t stride, int32_t* out) {
    int i = 0;
    while (i < n) {
        const int32_t v = values[i * stride];
        int end = i + 1;
        while (end < n && values[end * stride] == v)
            ++end;
        for (int k = i; k < end; ++k)
            out[k] = end - i;
        i = end;
    }
}

class Runs {
  public:
    explicit Runs(const TileMatrix& tiles) : w_(tiles.width()), h_(tiles.height()) {
        const size_t n = static_cast<size_t>(w_) * static_cast<size_t>(h_);
        const size_t line = static_cast<size_t>(std::max(w_, h_));
        const size_t need = 5 * n + 6 * static_cast<size_t>(h_) + 6 * line;
        int32_t* p = local_.data();
        if (need > kStackInts) {
            heap_.resize(need);
            p = heap_.data();
        }
        auto take = [&p](size_t count) {
            int32_t* out = p;
            p += count;
            return out;
        };
        type_ = take(n);
        row_ = take(n);
        col_ = take(n);
        across_ = take(n);
        down_ = take(n);
        topScore_ = take(3 * static_cast<size_t>(h_));
        topCol_ = take(3 * static_cast<size_t>(h_));
        for (auto& buffer : lines_)
            buffer = take(line);

        const auto& cells = tiles.cells();
        for (size_t i = 0; i < n; ++i)
            type_[i] = cells[i].TypeId;
        for (int y = 0; y < h_; ++y)
            countRuns(type_ + y * stride(), w_, 1, row_ + y * stride());
        for (int x = 0; x < w_; ++x) {
            int32_t* runs = lines_[0];
            countRuns(type_ + x, h_, stride(), runs);
            for (int y = 0; y < h_; ++y)
                col_[y * stride() + x] = runs[y];
        }
        best_ = -1;
        for (int y = 0; y < h_; ++y) {
            int32_t* score = topScore_ + 3 * y;
            int32_t* column = topCol_ + 3 * y;
            for (int k = 0; k < 3; ++k)
                score[k] = -1, column[k] = -1;
            for (int x = 0; x < w_; ++x) {
                int s = cellScore(row_[y * stride() + x], col_[y * stride() + x]);
                best_ = std::max(best_, s);
                // Keep the three best cells of the row, best first.
                for (int k = 0; k < 3; ++k) {
                    if (s > score[k]) {
                        for (int j = 2; j > k; --j)
                            score[j] = score[j - 1], column[j] = column[j - 1];
                        score[k] = s;
                        column[k] = x;
                        break;
                    }
                }
            }
        }
    }
    Runs(const Runs&) = delete;
    Runs& operator=(const Runs&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    int cells() const { return w_ * h_; }
    int32_t type(int x, int y) const { return type_[y * stride() + x]; }
    int score(int i) const { return cellScore(row_[i], col_[i]); }
    int bestScore() const { return best_; }

    // Index of the first cell with the highest score, or -1 when no cell has a match.
    int bestIndex() const {
        if (best_ < 0) return -1;
        for (int i = 0; i < cells(); ++i)
            if (score(i) == best_) return i;
        return -1;
    }

    // The best score on the board once (x, y) and its neighbour (nx, ny) trade types. A pair's
    // score is counted on its try from the left or upper tile, which the search order makes
    // first, and read back on the try from the other end.
    int scoreAfterSwap(int x, int y, int nx, int ny) const {
        if (nx < x) return across_[y * stride() + nx];
        if (ny < y) return down_[ny * stride() + x];
        int s = type(x, y) == type(nx, ny) ? best_ : ny == y ? acrossSwap(x, y) : downSwap(x, y);
        (ny == y ? across_ : down_)[y * stride() + x] = s;
        return s;
    }

  private:
    size_t stride() const { return static_cast<size_t>(w_); }

    // (a, y) and (a + 1, y) trade types: row y and columns a, a + 1 change.
    int acrossSwap(int a, int y) const {
        const int b = a + 1;
        int32_t* rowTypes = lines_[0];
        int32_t* rowRuns = lines_[1];
        std::copy(type_ + y * stride(), type_ + (y + 1) * stride(), rowTypes);
        std::swap(rowTypes[a], rowTypes[b]);
        countRuns(rowTypes, w_, 1, rowRuns);
        int32_t* colTypes = lines_[2];
        int32_t* runsA = lines_[3];
        int32_t* runsB = lines_[4];
        for (int r = 0; r < h_; ++r)
            colTypes[r] = type_[r * stride() + a];
        colTypes[y] = type(b, y);
        countRuns(colTypes, h_, 1, runsA);
        for (int r = 0; r < h_; ++r)
            colTypes[r] = type_[r * stride() + b];
        colTypes[y] = type(a, y);
        countRuns(colTypes, h_, 1, runsB);

        int best = -1;
        for (int c = 0; c < w_; ++c) {
            int32_t colRun = c == a ? runsA[y] : c == b ? runsB[y] : col_[y * stride() + c];
            best = std::max(best, cellScore(rowRuns[c], colRun));
        }
        for (int r = 0; r < h_; ++r) {
            if (r == y) continue;
            best = std::max(best, cellScore(row_[r * stride() + a], runsA[r]));
            best = std::max(best, cellScore(row_[r * stride() + b], runsB[r]));
            best = std::max(best, rowBestOutside(r, a, b));
        }
        return best;
    }

    // (x, a) and (x, a + 1) trade types: column x and rows a, a + 1 change.
    int downSwap(int x, int a) const {
        const int b = a + 1;
        int32_t* colTypes = lines_[0];
        int32_t* colRuns = lines_[1];
        for (int r = 0; r < h_; ++r)
            colTypes[r] = type_[r * stride() + x];
        std::swap(colTypes[a], colTypes[b]);
        countRuns(colTypes, h_, 1, colRuns);
        int32_t* rowTypes = lines_[2];
        int32_t* runsA = lines_[3];
        int32_t* runsB = lines_[4];
        std::copy(type_ + a * stride(), type_ + (a + 1) * stride(), rowTypes);
        rowTypes[x] = type(x, b);
        countRuns(rowTypes, w_, 1, runsA);
        std::copy(type_ + b * stride(), type_ + (b + 1) * stride(), rowTypes);
        rowTypes[x] = type(x, a);
        countRuns(rowTypes, w_, 1, runsB);

        int best = -1;
        for (int r = 0; r < h_; ++r) {
            int32_t rowRun = r == a ? runsA[x] : r == b ? runsB[x] : row_[r * stride() + x];
            best = std::max(best, cellScore(rowRun, colRuns[r]));
        }
        for (int c = 0; c < w_; ++c) {
            if (c == x) continue;
            best = std::max(best, cellScore(runsA[c], col_[a * stride() + c]));
            best = std::max(best, cellScore(runsB[c], col_[b * stride() + c]));
        }
        for (int r = 0; r < h_; ++r)
            if (r != a && r != b) best = std::max(best, rowBestOutside(r, x, x));
        return best;
    }

    // The best unchanged score of row r among the columns other than c1 and c2.
    int rowBestOutside(int r, int c1, int c2) const {
        const int32_t* score = topScore_ + 3 * r;
        const int32_t* column = topCol_ + 3 * r;
        for (int k = 0; k < 3; ++k)
            if (column[k] != c1 && column[k] != c2) return score[k];
        return -1;
    }

    int w_;
    int h_;
    int best_ = -1;
    std::array<int32_t, kStackInts> local_; // left uninitialised: every used entry is written
    std::vector<int32_t> heap_;
    int32_t* type_ = nullptr;
    int32_t* row_ = nullptr;
    int32_t* col_ = nullptr;
    int32_t* across_ = nullptr; // score after swapping (x, y) with (x + 1, y), once tried
    int32_t* down_ = nullptr;   // score after swapping (x, y) with (x, y + 1), once tried
    int32_t* topScore_ = nullptr;
    int32_t* topCol_ = nullptr;
    int32_t* lines_[6] = {};
};

constexpr int kDirections[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};

// Tries every in-bounds swap in search order; onSwap(x, y, nx, ny, best score after the swap,
// -1 for none) returns false to stop.
template <class OnSwap> void searchSwaps(const Runs& runs, OnSwap&& onSwap) {
    const int w = runs.width();
    const int h = runs.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (const auto& d : kDirections) {
                int nx = x + d[0];
                int ny = y + d[1];
                if (nx < 0 || nx > w - 1 || ny < 0 || ny > h - 1) continue;
                if (!onSwap(x, y, nx, ny, runs.scoreAfterSwap(x, y, nx, ny))) return;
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
