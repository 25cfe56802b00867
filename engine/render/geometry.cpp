/*
 * Builds triangle meshes for filled and stroked rounded boxes, discs and thick lines, appending to
 * the caller's mesh. The box shapes trace one outline at several offsets, then join neighbouring
 * outlines with strips whose alpha falls to zero over the feather. That pairing works point by
 * point, so the outlines of one shape must share a segment count. Discs are boxes with full
 * radius, and lines are quads with discs at their points.
 */
#include "engine/render/geometry_impl.h"

#include <cmath>
#include <numbers>

namespace slate::render::detail {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Alpha comes from the argument and not from c.a, so callers pass the product they want. It is
// clamped and rounded to a byte: 0.5 gives 127.5 + 0.5 = 128. The returned index is what the
// triangle lists refer to.
int addVertex(Mesh& m, Vec2 p, Color c, float alpha) {
    Vtx v{p.x, p.y, c.r8(), c.g8(), c.b8(), static_cast<uint8_t>(std::clamp(alpha, 0.f, 1.f) * 255.f + 0.5f), 0, 0};
    m.vertices.push_back(v);
    return static_cast<int>(m.vertices.size()) - 1;
}

// The corners must follow each other round the perimeter, because the two triangles share the
// diagonal a-c.
void quad(Mesh& m, int a, int b, int c, int d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Two closed contours with the same number of points joined by a strip of quads.
void ring(Mesh& m, const std::vector<Vec2>& inner, float innerAlpha, const std::vector<Vec2>& outer,
          float outerAlpha, Color c) {
    const int n = static_cast<int>(inner.size());
    // Meshes are appended to, so indices start at the current vertex count. Inner points take base
    // to base + n - 1 and outer points the n after them.
    const int base = static_cast<int>(m.vertices.size());
    for (int i = 0; i < n; ++i) addVertex(m, inner[i], c, innerAlpha);
    for (int i = 0; i < n; ++i) addVertex(m, outer[i], c, outerAlpha);
    for (int i = 0; i < n; ++i) {
        // The last point joins back to the first, which closes the strip.
        int j = (i + 1) % n;
        quad(m, base + i, base + j, base + n + j, base + n + i);
    }
}

// A convex closed contour filled from its centroid.
void fan(Mesh& m, const std::vector<Vec2>& contour, float alpha, Color c) {
    const int n = static_cast<int>(contour.size());
    // Fewer than three points enclose no area, and none at all would divide by zero below.
    if (n < 3) return;
    Vec2 centre{0, 0};
    for (auto p : contour) centre = centre + p;
    centre = centre / static_cast<float>(n);
    int mid = addVertex(m, centre, c, alpha);
    const int base = static_cast<int>(m.vertices.size());
    for (auto p : contour) addVertex(m, p, c, alpha);
    for (int i = 0; i < n; ++i) m.indices.insert(m.indices.end(), {mid, base + i, base + (i + 1) % n});
}

} // namespace

// The count grows with the square root of the radius: 16 gives 4 * 2.5 = 10 segments per corner,
// and the cap of 40 is reached at radius 256.
int cornerSegments(float radius) {
    return std::clamp(static_cast<int>(std::sqrt(std::max(radius, 0.f)) * 2.5f), 2, 40);
}

void roundRectContour(std::vector<Vec2>& out, Rect r, float radius, float offset, int segments) {
    out.clear();
    radius = std::clamp(radius, 0.f, std::min(r.w, r.h) / 2);
    const float grown = radius + offset;
    // Corner centres of the un-grown shape; y grows downwards, so clockwise on screen
    // means increasing angle.
    const Vec2 centres[4] = {{r.x + radius, r.y + radius},
                             {r.x + r.w - radius, r.y + radius},
                             {r.x + r.w - radius, r.y + r.h - radius},
                             {r.x + radius, r.y + r.h - radius}};
    const Vec2 diagonals[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k) {
        // Corner 0 sweeps from pi (left) to 3 pi / 2 (top), and each later corner starts a quarter
        // turn further on.
        const float start = kPi + k * kPi / 2;
        for (int s = 0; s <= segments; ++s) {
            if (grown >= 0) {
                float a = start + (kPi / 2) * static_cast<float>(s) / static_cast<float>(segments);
                out.push_back({centres[k].x + grown * std::cos(a), centres[k].y + grown * std::sin(a)});
            } else {
                // With radius 2 and offset -5, grown is -3, so the top-left point lands at (r.x +
                // 5, r.y + 5). The point is repeated for each step, which keeps the point count
                // equal to that of rounded outlines.
                out.push_back(centres[k] + diagonals[k] * grown); // a sharp corner, inside the shape
            }
        }
    }
}

void addFillRoundRect(Mesh& m, Rect r, float radius, Color c) {
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    radius = std::clamp(radius, 0.f, std::min(r.w, r.h) / 2);
    // Shapes thinner than the feather fade instead of inverting.
    float inset = std::min(0.5f, std::min(r.w, r.h) / 2);
    // A box 0.4 pixels wide gets 0.4 of the alpha.
    float alpha = c.a * std::min(1.f, std::min(r.w, r.h));
    // Both outlines use the count chosen for the larger one, since ring pairs their points by
    // index.
    int segs = cornerSegments(radius + 0.5f);
    std::vector<Vec2> inner, outer;
    roundRectContour(inner, r, radius, -inset, segs);
    roundRectContour(outer, r, radius, 0.5f, segs);
    fan(m, inner, alpha, c);
    ring(m, inner, alpha, outer, 0, c);
}

void addStrokeRoundRect(Mesh& m, Rect r, float radius, float width, Color c) {
    if (r.w <= 0 || r.h <= 0 || width <= 0 || c.a <= 0) return;
    radius = std::clamp(radius, 0.f, std::min(r.w, r.h) / 2);
    width = std::min(width, std::min(r.w, r.h) / 2);
    // A line thinner than a pixel is drawn one pixel wide with less alpha: width 0.25 keeps a
    // quarter. The alpha must be taken before the width is raised.
    float alpha = c.a * std::min(1.f, width);
    width = std::max(width, 1.f);
    int segs = cornerSegments(radius + 0.5f);
    std::vector<Vec2> c0, c1, c2, c3;
    // The stroke lies inside the box edge. Width 3 gives offsets 0.5, -0.5, -2.5 and -3.5: a solid
    // band of two pixels between two one-pixel feathers.
    roundRectContour(c0, r, radius, 0.5f, segs);
    roundRectContour(c1, r, radius, -0.5f, segs);
    roundRectContour(c2, r, radius, -(width - 0.5f), segs);
    roundRectContour(c3, r, radius, -(width + 0.5f), segs);
    ring(m, c1, alpha, c0, 0, c);
    ring(m, c2, alpha, c1, alpha, c);
    ring(m, c3, 0, c2, alpha, c);
}

void addFillCircle(Mesh& m, Vec2 centre, float radius, Color c) {
    if (radius <= 0) return;
    addFillRoundRect(m, {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, radius, c);
}

void addPolyline(Mesh& m, const std::vector<Vec2>& points, float width, Color c) {
    if (points.empty() || width <= 0 || c.a <= 0) return;
    float alpha = c.a * std::min(1.f, width);
    width = std::max(width, 1.f);
    // Since width is at least 1 here, the discs below are at least one pixel across and
    // addFillRoundRect does not fade them a second time.
    const float hw = width / 2;
    Color solid = c;
    solid.a = alpha;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        Vec2 p0 = points[i], p1 = points[i + 1];
        Vec2 d = p1 - p0;
        float len = d.length();
        // A repeated point has no direction, and dividing by its length would blow up.
        if (len < 1e-4f) continue;
        d = d / len;
        Vec2 n{-d.y, d.x};
        const int base = static_cast<int>(m.vertices.size());
        // Four vertices cross the line at each end. For width 3 they sit at 2, 1, -1 and -2 from
        // the axis with alpha 0, full, full, 0, and the loop below joins them into three strips.
        for (Vec2 p : {p0, p1}) {
            addVertex(m, p + n * (hw + 0.5f), c, 0);
            addVertex(m, p + n * (hw - 0.5f), c, alpha);
            addVertex(m, p - n * (hw - 0.5f), c, alpha);
            addVertex(m, p - n * (hw + 0.5f), c, 0);
        }
        for (int k = 0; k < 3; ++k) quad(m, base + k, base + k + 1, base + 4 + k + 1, base + 4 + k);
    }
    // Joins and ends: a disc at every point (skipping repeats) closes the gaps.
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0 && Vec2::distance(points[i], points[i - 1]) < 1e-4f) continue;
        addFillCircle(m, points[i], hw, solid);
    }
}

} // namespace slate::render::detail
