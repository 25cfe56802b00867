#include "engine/render/turn_raster_impl.h"

#include <algorithm>
#include <cmath>

namespace slate::render::detail {

void premultiply(uint32_t* px, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = px[i], a = p >> 24;
        if (a == 255) continue;
        auto m = [a](uint32_t c) { return (c * a + 127) / 255; };
        px[i] = (a << 24) | (m((p >> 16) & 0xff) << 16) | (m((p >> 8) & 0xff) << 8) | m(p & 0xff);
    }
}

namespace {

// 255 / a in 16.16 fixed point: a tinted (translucent) picture is unpremultiplied at every
// pixel, and three divisions a pixel cost more than the sampling.
constexpr std::array<uint32_t, 256> kUnpremultiply = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t a = 1; a < 256; ++a)
        t[a] = (255u * 65536u + a / 2) / a;
    return t;
}();

// Where along a row t0 + i * dt lies inside (lo, hi): the first index in and the first past.
void spanInside(double t0, double dt, double lo, double hi, int n, int& first, int& last) {
    if (dt == 0) {
        if (!(t0 > lo && t0 < hi)) first = last = 0;
        return;
    }
    double a = (lo - t0) / dt, b = (hi - t0) / dt;
    if (a > b) std::swap(a, b);
    first = std::max(first, static_cast<int>(std::clamp(std::floor(a) + 1, 0.0, static_cast<double>(n))));
    last = std::min(last, static_cast<int>(std::clamp(std::ceil(b), 0.0, static_cast<double>(n))));
}

} // namespace

void tintPremultiplied(uint32_t* px, size_t n, uint32_t tint) {
    const uint32_t ta = tint >> 24, tr = (tint >> 16) & 0xff, tg = (tint >> 8) & 0xff, tb = tint & 0xff;
    // Colour channels take the tint's alpha as well: they carry their pixel's alpha already.
    const uint32_t kr = tr * ta, kg = tg * ta, kb = tb * ta;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = px[i];
        px[i] = (((p >> 24) * ta / 255) << 24) | ((((p >> 16) & 0xff) * kr / 65025) << 16) |
                ((((p >> 8) & 0xff) * kg / 65025) << 8) | ((p & 0xff) * kb / 65025);
    }
}

namespace {

// Two channels a multiply: red and blue, then alpha and green, 8-bit weights.
inline uint32_t lerp(uint32_t p, uint32_t q, uint32_t t) {
    const uint32_t rb = (((p & 0xff00ffu) * (256 - t) + (q & 0xff00ffu) * t) >> 8) & 0xff00ffu;
    const uint32_t ag = (((p >> 8) & 0xff00ffu) * (256 - t) + ((q >> 8) & 0xff00ffu) * t) & 0xff00ff00u;
    return rb | ag;
}

struct Row {
    const uint32_t* src;
    int w, h;
    uint32_t tint; // alpha only, for silhouettes
    bool silhouette;
};

// A premultiplied sample to the straight pixel written out.
inline uint32_t finish(uint32_t m, const Row& r) {
    uint32_t a = m >> 24;
    if (a == 0) return 0;
    if (r.silhouette) return (a * r.tint / 255) << 24;
    if (a == 255) return m;
    const uint32_t k = kUnpremultiply[a];
    const uint32_t cr = std::min(255u, (((m >> 16) & 0xff) * k + 32768) >> 16),
                   cg = std::min(255u, (((m >> 8) & 0xff) * k + 32768) >> 16),
                   cb = std::min(255u, ((m & 0xff) * k + 32768) >> 16);
    return (a << 24) | (cr << 16) | (cg << 8) | cb;
}

// Pixels [i0, i1) of a row whose sampling square may reach past the picture.
void edgeRun(const Row& r, int64_t u, int64_t v, int64_t du, int64_t dv, int i0, int i1, uint32_t* out) {
    auto texel = [&r](int x, int y) -> uint32_t {
        return (x < 0 || y < 0 || x >= r.w || y >= r.h) ? 0u : r.src[static_cast<size_t>(y) * r.w + x];
    };
    for (int i = i0; i < i1; ++i, u += du, v += dv) {
        const int x = static_cast<int>(u >> 16), y = static_cast<int>(v >> 16); // floor
        const uint32_t tx = static_cast<uint32_t>(u >> 8) & 0xff, ty = static_cast<uint32_t>(v >> 8) & 0xff;
        out[i] = finish(
            lerp(lerp(texel(x, y), texel(x + 1, y), tx), lerp(texel(x, y + 1), texel(x + 1, y + 1), tx), ty),
            r);
    }
}

// Pixels [i0, i1) of a row whose sampling square lies inside the picture.
void innerRun(const Row& r, int64_t u, int64_t v, int64_t du, int64_t dv, int i0, int i1, uint32_t* out) {
    for (int i = i0; i < i1; ++i, u += du, v += dv) {
        const uint32_t* s = r.src + static_cast<size_t>(v >> 16) * r.w + static_cast<size_t>(u >> 16);
        const uint32_t tx = static_cast<uint32_t>(u >> 8) & 0xff, ty = static_cast<uint32_t>(v >> 8) & 0xff;
        out[i] = finish(lerp(lerp(s[0], s[1], tx), lerp(s[r.w], s[r.w + 1], tx), ty), r);
    }
}

} // namespace

void rasterTurned(const TurnSource& source, uint32_t tint, const std::array<Vec2, 4>& c, int bx, int by,
                  int bw, int bh, uint32_t* out) {
    const int w = source.w, h = source.h;
    const Vec2 e1 = c[1] - c[0], e2 = c[3] - c[0];
    const double n1 = double(e1.x) * e1.x + double(e1.y) * e1.y,
                 n2 = double(e2.x) * e2.x + double(e2.y) * e2.y;
    std::fill(out, out + static_cast<size_t>(std::max(0, bw)) * std::max(0, bh), 0u);
    if (!source.px || w <= 0 || h <= 0 || bw <= 0 || bh <= 0 || !(n1 > 0) || !(n2 > 0) || (tint >> 24) == 0)
        return;
    const bool silhouette = (tint & 0xffffffu) == 0;
    if (!silhouette && tint != 0xffffffffu) return; // coloured tints are laid on the pixels first
    const Row row{source.px, w, h, tint >> 24, silhouette};
    const uint32_t solid = (tint >> 24) << 24; // a silhouette over an opaque pixel
    // Picture pixels per screen pixel along x and y, for both picture axes. u and v are the
    // sampling position less half a pixel (texel centres are whole numbers), in 16.16 fixed
    // point along a row.
    const double dux = e1.x * w / n1, duy = e1.y * w / n1;
    const double dvx = e2.x * h / n2, dvy = e2.y * h / n2;
    constexpr double kOne = 65536.0;
    const int64_t fdu = std::llround(dux * kOne), fdv = std::llround(dvx * kOne);
    // Stepping in fixed point drifts by a fraction of a pixel over a row: the inner run keeps
    // this far from the picture's last texels.
    constexpr double kMargin = 0.05;
    for (int j = 0; j < bh; ++j) {
        const double py = by + j + 0.5 - c[0].y, px0 = bx + 0.5 - c[0].x;
        const double u0 = px0 * dux + py * duy - 0.5, v0 = px0 * dvx + py * dvy - 0.5;
        // Beyond half a pixel outside the picture nothing of it shows.
        int first = 0, last = bw;
        spanInside(u0, dux, -1, w, bw, first, last);
        spanInside(v0, dvx, -1, h, bw, first, last);
        if (first >= last) continue;
        int inFirst = first, inLast = last;
        spanInside(u0, dux, kMargin, w - 1 - kMargin, bw, inFirst, inLast);
        spanInside(v0, dvx, kMargin, h - 1 - kMargin, bw, inFirst, inLast);
        if (inFirst >= inLast) inFirst = inLast = last;
        auto uAt = [&](int i) { return std::llround((u0 + i * dux) * kOne); };
        auto vAt = [&](int i) { return std::llround((v0 + i * dvx) * kOne); };
        uint32_t* o = out + static_cast<size_t>(j) * bw;
        edgeRun(row, uAt(first), vAt(first), fdu, fdv, first, inFirst, o);
        if (silhouette && source.opaque)
            std::fill(o + inFirst, o + inLast, solid);
        else
            innerRun(row, uAt(inFirst), vAt(inFirst), fdu, fdv, inFirst, inLast, o);
        edgeRun(row, uAt(inLast), vAt(inLast), fdu, fdv, inLast, last, o);
    }
}

} // namespace slate::render::detail
