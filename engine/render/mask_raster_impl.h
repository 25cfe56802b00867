#pragma once
// CPU side of masked pictures. A masked draw keeps a copy of its picture region and a
// "remaining" coverage byte per picture pixel; each mask shape is mapped from the screen
// into picture space and multiplies its coverage out of that buffer. Tracing stamps are
// only ever appended (or all removed), so a frame whose mask list extends the previous
// one only rasterises the new stamps and uploads the rectangle they touched.
#include "engine/core/math.h"
#include "engine/render/painter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace slate::render::detail {

struct IRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    void unite(const IRect& o);
};

struct AlphaImage {
    int w = 0, h = 0;
    std::vector<uint8_t> alpha;
};

bool sameMask(const MaskShape& a, const MaskShape& b);

class MaskedImage {
  public:
    // Takes a copy of the picture region (ARGB8888, `pitch` bytes per row).
    void setPixels(const uint8_t* pixels, int pitch, int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }

    // Brings the coverage up to date with this frame's placement and masks. Returns the
    // picture rectangle whose output pixels changed (empty if none).
    using AlphaLookup = std::function<const AlphaImage*(const std::string& picture)>;
    IRect sync(const std::array<Vec2, 4>& corners, bool visibleInside, const std::vector<MaskShape>& masks,
               const AlphaLookup& lookup);

    // Output pixels (ARGB8888) of a rectangle, written to dst with `pitch` bytes per row.
    void writeOutput(const IRect& r, uint8_t* dst, int pitch) const;
    uint32_t outputPixel(int x, int y) const;

    int appliedMasks() const { return static_cast<int>(applied_.size()); }
    int rebuilds() const { return rebuilds_; }

  private:
    IRect apply(const MaskShape& m, const AlphaImage* alpha);

    int w_ = 0, h_ = 0;
    std::vector<uint32_t> base_;
    std::vector<uint8_t> remain_; // 255: untouched, 0: fully under masks
    std::array<Vec2, 4> corners_{};
    bool inside_ = false;
    bool placed_ = false;
    std::vector<MaskShape> applied_;
    int rebuilds_ = 0;
};

} // namespace slate::render::detail
