#pragma once
// Coverage rasters for anti-aliased shapes, computed on the CPU. SDL's software renderer
// snaps triangle corners to whole pixels and blends each triangle through a scratch
// surface, which is both blocky and slow; instead rounded corners and circles come from
// small cached coverage pictures, straight parts are plain rectangle fills, and lines are
// rasterised span by span into one coverage buffer (so translucent lines never overlap
// themselves at the joins).
#include "engine/core/math.h"

#include <cstdint>
#include <vector>

namespace slate::render::detail {

struct Coverage {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<uint8_t> alpha; // w * h, 255 = fully covered
    bool empty() const { return w <= 0 || h <= 0; }
    uint8_t at(int px, int py) const { return alpha[static_cast<size_t>(py - y) * w + (px - x)]; }
};

// A disc of the given diameter centred in a size x size square; with band > 0 only a ring
// that wide along its rim. Its quarters are the corners of rounded boxes.
void discCoverage(Coverage& out, int size, float diameter, float band = 0);
// A round pen of `width` pixels along the points (round joins and ends), clipped to
// 0..clipW x 0..clipH.
void polylineCoverage(Coverage& out, const std::vector<Vec2>& points, float width, int clipW, int clipH);

} // namespace slate::render::detail
