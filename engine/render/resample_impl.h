#pragma once
// Resizing pictures on the CPU. Drawing a picture at a size other than its own is done once
// per size into a cached copy (SDL's software renderer would otherwise stretch and blend
// through scratch surfaces on every draw, and its stretch is a plain two-tap filter):
// shrinking averages every covered source pixel, growing interpolates linearly, colours are
// weighted by alpha so transparent surroundings do not darken the edges.
#include <cstdint>
#include <vector>

namespace slate::render::detail {

// `pixels` is ARGB8888 with `pitch` pixels per row; the region (sx, sy, sw, sh) is resized
// to dw x dh, mirrored as asked. Returns dw * dh ARGB8888 pixels.
std::vector<uint32_t> resample(const uint32_t* pixels, int pitch, int sx, int sy, int sw, int sh, int dw,
                               int dh, bool flipX = false, bool flipY = false);
// Only the window (x, y, w, h) of that dw x dh result, w * h pixels, each the same as in the
// whole: a picture blown up far past the screen is resized only where it shows.
struct OutputWindow {
    int x = 0, y = 0, w = 0, h = 0;
};
std::vector<uint32_t> resampleWindow(const uint32_t* pixels, int pitch, int sx, int sy, int sw, int sh,
                                     int dw, int dh, bool flipX, bool flipY, OutputWindow window);

} // namespace slate::render::detail
