#pragma once
// Triangle meshes for anti-aliased shapes. Every edge gets a one-pixel feather whose
// outer vertices are transparent, so a renderer without multisampling (SDL's software
// renderer interpolates vertex colours) still draws smooth circles, rounded boxes and lines.
#include "engine/core/math.h"

#include <cstdint>
#include <vector>

namespace slate::render::detail {

// Same layout as SDL_Vertex, so a mesh can be handed to SDL without copying.
struct Vtx {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

struct Mesh {
    std::vector<Vtx> vertices;
    std::vector<int> indices;
    void clear() {
        vertices.clear();
        indices.clear();
    }
    bool empty() const { return indices.empty(); }
};

// Points of the outline of `r` grown by `offset` (negative shrinks) with corner radius
// `radius` + offset, clockwise from the top-left corner, `segments` + 1 points per corner.
// Corners whose grown radius is negative become sharp.
void roundRectContour(std::vector<Vec2>& out, Rect r, float radius, float offset, int segments);
int cornerSegments(float radius);

void addFillRoundRect(Mesh& m, Rect r, float radius, Color c);
void addStrokeRoundRect(Mesh& m, Rect r, float radius, float width, Color c);
void addFillCircle(Mesh& m, Vec2 centre, float radius, Color c);
// A round pen drawn along the points: round joins and round ends.
void addPolyline(Mesh& m, const std::vector<Vec2>& points, float width, Color c);

} // namespace slate::render::detail
