#pragma once
// Turned pictures drawn on the CPU. SDL's software renderer turns a picture through scratch
// surfaces of its whole size on every draw, and fills textured triangles pixel by pixel through
// a generic blender whenever the screen's format is not the picture's; a turning piece was
// most of a frame either way. Here each screen pixel the turned rectangle reaches samples the
// upright copy under it once (bilinear, so the turned edges come out smooth).
#include "engine/core/math.h"

#include <array>
#include <cstdint>
#include <vector>

namespace slate::render::detail {

// Straight ARGB8888 pixels to premultiplied ones, in place (what bilinear sampling needs so
// transparent neighbours do not darken an edge).
void premultiply(uint32_t* px, size_t n);
// Premultiplied pixels modulated by a tint (ARGB), as SDL modulates a texture's colour and alpha.
void tintPremultiplied(uint32_t* px, size_t n, uint32_t tint);

// A premultiplied picture for rasterTurned. `opaque`: no pixel lets anything through.
struct TurnSource {
    const uint32_t* px = nullptr;
    int w = 0, h = 0;
    bool opaque = false;
};

// Draws the picture placed with its corners at c (top-left, top-right, bottom-right,
// bottom-left, in screen pixels; a rectangle) and modulated by tint (ARGB, as SDL modulates a
// texture) into the screen box (bx, by, bw, bh): out receives bw * bh straight ARGB8888
// pixels, transparent wherever the picture does not reach. A black tint of an opaque picture
// (the usual shadow or outline) is filled without sampling inside.
void rasterTurned(const TurnSource& src, uint32_t tint, const std::array<Vec2, 4>& c, int bx, int by, int bw,
                  int bh, uint32_t* out);

} // namespace slate::render::detail
