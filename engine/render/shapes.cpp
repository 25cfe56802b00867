/*
 * Works out how much of each pixel a shape covers from the distance between the pixel's centre and
 * the shape. discCoverage tests every pixel of its square. polylineCoverage fits the picture to
 * the clipped bounds of the points, then stamps each segment into it: capsuleRow narrows a row to
 * the columns worth testing and segmentDistance decides the coverage there.
 */
#include "engine/render/shapes_impl.h"

#include <algorithm>
#include <cmath>

namespace slate::render::detail {
namespace {

// Clamping t makes points past an end measure to that end, which rounds the caps: a = (0,0), b =
// (10,0), p = (13,4) gives t = 1 and distance 5. A zero-length segment acts as a point.
float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a, ap = p - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.f, 1.f) : 0.f;
    return (p - (a + ab * t)).length();
}

struct Span {
    // Starts inverted, so lo > hi means nothing was added.
    float lo = 1e30f, hi = -1e30f;
    void add(float a, float b) {
        lo = std::min(lo, std::min(a, b));
        hi = std::max(hi, std::max(a, b));
    }
};

// x-range of the row y within distance r of segment a-b (a convex capsule), or nothing.
bool capsuleRow(Vec2 a, Vec2 b, float r, float y, float& lo, float& hi) {
    Span s;
    for (Vec2 c : {a, b}) {
        float dy = y - c.y;
        if (std::fabs(dy) <= r) {
            // Half the chord of the end circle: r = 5, dy = 3 gives 4.
            float dx = std::sqrt(r * r - dy * dy);
            s.add(c.x - dx, c.x + dx);
        }
    }
    Vec2 ab = b - a;
    float len = ab.length();
    if (len > 1e-6f) {
        Vec2 d = ab / len, n{-d.y, d.x};
        // |n.(p-a)| <= r and 0 <= d.(p-a) <= len, for p = (x, y): two intervals in x.
        float blo = -1e30f, bhi = 1e30f;
        bool ok = true;
        auto clampTo = [&](float k, float c, float lo, float hi) { // lo <= k*x + c <= hi
            // x hardly affects this limit, so it holds for the whole row or rules the body out;
            // dividing by k would blow up.
            if (std::fabs(k) < 1e-6f) {
                ok = ok && c >= lo && c <= hi;
                return;
            }
            float x0 = (lo - c) / k, x1 = (hi - c) / k;
            if (x0 > x1) std::swap(x0, x1);
            blo = std::max(blo, x0);
            bhi = std::min(bhi, x1);
        };
        clampTo(n.x, n.x * -a.x + n.y * (y - a.y), -r, r);
        clampTo(d.x, d.x * -a.x + d.y * (y - a.y), 0, len);
        // The capsule is convex, so merging the body's interval with those of the end circles
        // leaves no gap.
        if (ok && blo <= bhi) s.add(blo, bhi);
    }
    if (s.lo > s.hi) return false;
    lo = s.lo;
    hi = s.hi;
    return true;
}

} // namespace

void discCoverage(Coverage& out, int size, float diameter, float band) {
    out.x = out.y = 0;
    out.w = out.h = size;
    out.alpha.assign(static_cast<size_t>(size) * size, 0);
    const float c = size / 2.f, r = diameter / 2;
    // A band at least as wide as the radius leaves no hole and gives a full disc.
    const float inner = band > 0 ? r - band : 0.f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = Vec2::distance({x + 0.5f, y + 0.5f}, {c, c});
            // The edge fades over one pixel: with r = 5, d = 4.5 gives 1, 5 gives 0.5 and 5.5
            // gives 0.
            float v = std::clamp(r + 0.5f - d, 0.f, 1.f);
            if (inner > 0) v -= std::clamp(inner + 0.5f - d, 0.f, 1.f);
            out.alpha[static_cast<size_t>(y) * size + x] = channelByte(v);
        }
}

void polylineCoverage(Coverage& out, const std::vector<Vec2>& points, float width, int clipW, int clipH) {
    out.w = out.h = 0;
    out.alpha.clear();
    if (points.empty() || width <= 0) return;
    // Thinner than a pixel: a one-pixel pen, fainter.
    const float fade = std::min(1.f, width);
    // A width of 0.4 gives r = 0.5 and fade = 0.4.
    const float r = std::max(width, 1.f) / 2;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 p : points)
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    int bx0 = std::max(0, static_cast<int>(std::floor(x0 - r - 1))),
        by0 = std::max(0, static_cast<int>(std::floor(y0 - r - 1)));
    int bx1 = std::min(clipW, static_cast<int>(std::ceil(x1 + r + 1))),
        by1 = std::min(clipH, static_cast<int>(std::ceil(y1 + r + 1)));
    if (bx0 >= bx1 || by0 >= by1) return;
    out.x = bx0;
    out.y = by0;
    out.w = bx1 - bx0;
    out.h = by1 - by0;
    out.alpha.assign(static_cast<size_t>(out.w) * out.h, 0);

    auto stamp = [&](Vec2 a, Vec2 b) {
        int ya = std::max(by0, static_cast<int>(std::floor(std::min(a.y, b.y) - r - 1)));
        int yb = std::min(by1, static_cast<int>(std::ceil(std::max(a.y, b.y) + r + 1)));
        for (int y = ya; y < yb; ++y) {
            float yc = y + 0.5f, lo, hi;
            // Coverage reaches r + 0.5, so searching r + 1 keeps the soft edge.
            if (!capsuleRow(a, b, r + 1, yc, lo, hi)) continue;
            int xa = std::max(bx0, static_cast<int>(std::floor(lo))),
                xb = std::min(bx1, static_cast<int>(std::ceil(hi)) + 1);
            uint8_t* row = out.alpha.data() + static_cast<size_t>(y - by0) * out.w;
            for (int x = xa; x < xb; ++x) {
                float c = std::clamp(r + 0.5f - segmentDistance({x + 0.5f, yc}, a, b), 0.f, 1.f) * fade;
                uint8_t v = channelByte(c);
                // The larger value wins, so segments do not add up where they meet.
                if (v > row[x - bx0]) row[x - bx0] = v;
            }
        }
    };
    if (points.size() == 1) stamp(points[0], points[0]);
    for (size_t i = 0; i + 1 < points.size(); ++i)
        stamp(points[i], points[i + 1]);
}

} // namespace slate::render::detail
