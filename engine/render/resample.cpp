/*
 * Resizes a region of ARGB pixels in two passes, across and then down. A table per axis lists
 * which source pixels feed a destination pixel and with what weight, so shrinking, growing and
 * mirroring share the same two loops. The first pass keeps alpha-weighted colour sums as floats;
 * the second combines those rows, divides the alpha back out and packs the result. Resizing in
 * full is the window case with a window covering the whole output.
 */
#include "engine/render/resample_impl.h"

#include <algorithm>
#include <cmath>

namespace slate::render::detail {
namespace {

// One source pixel's share in a destination pixel; the shares of one destination pixel add up to
// 1, apart from float rounding.
struct Tap {
    int index;
    float weight;
};

// For each destination index, the source indexes (0..n-1) and weights that make it.
std::vector<std::vector<Tap>> filter(int n, int d, bool flip) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(d));
    const float scale = static_cast<float>(d) / static_cast<float>(n);
    for (int o = 0; o < d; ++o) {
        // Mirroring only changes the slot the taps are stored in, so the weights are the same
        // either way.
        auto& t = taps[static_cast<size_t>(flip ? d - 1 - o : o)];
        if (scale < 1) {
            // Box: the source interval this pixel covers, partial pixels at both ends.
            float a = o / scale, b = (o + 1) / scale;
            // Shrinking 3 pixels to 2, output 0 covers 0 to 1.5: pixel 0 weighs 2/3 and pixel 1
            // weighs 1/3. The test against n stops a rounded-up end from reaching past the last
            // pixel.
            for (int i = static_cast<int>(std::floor(a)); i < static_cast<int>(std::ceil(b)) && i < n; ++i) {
                float w = std::min(b, i + 1.f) - std::max(a, static_cast<float>(i));
                if (w > 0) t.push_back({i, w * scale});
            }
        } else {
            // Pixel centres are lined up, hence the halves. Growing 2 to 4, output 1 lands at 0.25
            // and takes 3/4 of pixel 0 and 1/4 of pixel 1.
            float u = (o + 0.5f) / scale - 0.5f;
            // Output 0 of that example lands at -0.25, which must floor to -1; a plain cast would
            // give 0 and a negative weight. Clamping then puts both taps on the edge pixel.
            int i = static_cast<int>(std::floor(u));
            float f = u - i;
            int i0 = std::clamp(i, 0, n - 1), i1 = std::clamp(i + 1, 0, n - 1);
            t.push_back({i0, 1 - f});
            t.push_back({i1, f});
        }
    }
    return taps;
}

} // namespace

std::vector<uint32_t> resample(const uint32_t* pixels, int pitch, int sx, int sy, int sw, int sh, int dw,
                               int dh, bool flipX, bool flipY) {
    return resampleWindow(pixels, pitch, sx, sy, sw, sh, dw, dh, flipX, flipY, {0, 0, dw, dh});
}

std::vector<uint32_t> resampleWindow(const uint32_t* pixels, int pitch, int sx, int sy, int sw, int sh,
                                     int dw, int dh, bool flipX, bool flipY, OutputWindow win) {
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return {};
    // The window is cut to the output, so the result can be smaller than asked: x 90 and w 20 in a
    // width of 100 leave 10 columns.
    win.x = std::clamp(win.x, 0, dw), win.y = std::clamp(win.y, 0, dh);
    win.w = std::clamp(win.w, 0, dw - win.x), win.h = std::clamp(win.h, 0, dh - win.y);
    std::vector<uint32_t> out(static_cast<size_t>(win.w) * win.h);
    if (out.empty()) return out;
    // The taps of the whole output, of which the window takes its own: each pixel is worked out
    // exactly as it is in the whole.
    auto hx = filter(sw, dw, flipX), vy = filter(sh, dh, flipY);
    int first = sh, last = -1; // the source rows the window's taps reach
    for (int y = win.y; y < win.y + win.h; ++y)
        for (const Tap& t : vy[static_cast<size_t>(y)])
            first = std::min(first, t.index), last = std::max(last, t.index);
    if (last < first) return out;
    // Rows first, premultiplied: rows x window width x 4 floats.
    const int ww = win.w;
    std::vector<float> mid(static_cast<size_t>(last - first + 1) * ww * 4);
    for (int y = first; y <= last; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(sy + y) * pitch + sx;
        float* m = &mid[static_cast<size_t>(y - first) * ww * 4];
        for (int x = 0; x < ww; ++x) {
            float a = 0, r = 0, g = 0, b = 0;
            for (const Tap& t : hx[static_cast<size_t>(win.x + x)]) {
                uint32_t p = row[t.index];
                // Colours are summed times alpha. An opaque red and a clear pixel at half weight
                // each give alpha 127.5 and still pure red after the division below.
                float pa = (p >> 24) * t.weight;
                a += pa;
                r += ((p >> 16) & 0xff) * pa;
                g += ((p >> 8) & 0xff) * pa;
                b += (p & 0xff) * pa;
            }
            m[4 * x] = a, m[4 * x + 1] = r, m[4 * x + 2] = g, m[4 * x + 3] = b;
        }
    }
    for (int y = 0; y < win.h; ++y) {
        uint32_t* o = &out[static_cast<size_t>(y) * ww];
        const auto& taps = vy[static_cast<size_t>(win.y + y)];
        for (int x = 0; x < ww; ++x) {
            float a = 0, r = 0, g = 0, b = 0;
            for (const Tap& t : taps) {
                const float* m = &mid[(static_cast<size_t>(t.index - first) * ww + x) * 4];
                a += m[0] * t.weight;
                r += m[1] * t.weight;
                g += m[2] * t.weight;
                b += m[3] * t.weight;
            }
            // Nearly clear pixels become plain zero, which also keeps the division by alpha away
            // from zero.
            if (a <= 0.5f) {
                o[x] = 0;
                continue;
            }
            auto ch = [](float v) { return static_cast<uint32_t>(std::clamp(v + 0.5f, 0.f, 255.f)); };
            o[x] = (ch(a) << 24) | (ch(r / a) << 16) | (ch(g / a) << 8) | ch(b / a);
        }
    }
    return out;
}

} // namespace slate::render::detail
