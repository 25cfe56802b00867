/*
 * Cuts mask shapes out of a picture, working in picture pixels whatever the placement on screen.
 * setPixels stores the picture and resets the coverage, so it has to come before sync. sync
 * compares the new placement and mask list with what it applied last time, then either stamps just
 * the additional masks through apply or starts over. The rectangle it returns is the part
 * writeOutput has to produce again from stored colour and coverage.
 */
#include "engine/render/mask_raster_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace slate::render::detail {
namespace {

// Affine frame of a parallelogram given by its top-left, top-right and bottom-left corners.
struct Frame {
    Vec2 origin, ex, ey;
    // Screen point -> (a, b) with origin + a*ex + b*ey = p. False if degenerate.
    bool inverse(float& m00, float& m01, float& m10, float& m11) const {
        float det = ex.x * ey.y - ey.x * ex.y;
        // The outputs stay unset here, so callers must test the result before using them.
        if (std::fabs(det) < 1e-9f) return false;
        // Maps an offset from origin, not a point: with ex = (100, 0) and ey = (0, 50), det is
        // 5000 and the offset (50, 25) becomes (0.5, 0.5).
        m00 = ey.y / det;
        m01 = -ey.x / det;
        m10 = -ex.y / det;
        m11 = ex.x / det;
        return true;
    }
};

// Corner 2 is not read; it is taken to complete the parallelogram.
Frame frameOf(const std::array<Vec2, 4>& c) {
    return {c[0], c[1] - c[0], c[3] - c[0]};
}

} // namespace

void IRect::unite(const IRect& o) {
    if (o.empty()) return;
    // Without this case an empty rectangle at (0, 0) would stretch the union to the picture's
    // corner.
    if (empty()) {
        *this = o;
        return;
    }
    // The far edges are taken before x and y move, since w and h still refer to the old ones: x 2,
    // w 3 united with x 4, w 5 gives x1 = 9, then x = 2 and w = 7.
    int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    x = std::min(x, o.x);
    y = std::min(y, o.y);
    w = x1 - x;
    h = y1 - y;
}

bool sameMask(const MaskShape& a, const MaskShape& b) {
    return a.corners == b.corners && a.picture == b.picture;
}

void MaskedImage::setPixels(const uint8_t* pixels, int pitch, int w, int h) {
    w_ = w;
    h_ = h;
    base_.resize(static_cast<size_t>(w) * h);
    // Copied row by row because pitch may be more than w * 4, while base_ has no gaps between
    // rows.
    for (int y = 0; y < h; ++y)
        std::memcpy(&base_[static_cast<size_t>(y) * w], pixels + y * pitch, w * 4);
    remain_.assign(static_cast<size_t>(w) * h, 255);
    applied_.clear();
    // Makes the next sync start over and report the whole picture, even at an unchanged placement.
    placed_ = false;
}

IRect MaskedImage::sync(const std::array<Vec2, 4>& corners, bool visibleInside,
                        const std::vector<MaskShape>& masks, const AlphaLookup& lookup) {
    IRect dirty;
    // True when the applied masks are a prefix of the new list: after A, B the list A, B, C stamps
    // just C, while A, C starts over. The size test also keeps the loop below from reading past
    // the end of masks.
    bool extends =
        placed_ && corners == corners_ && visibleInside == inside_ && masks.size() >= applied_.size();
    for (size_t i = 0; extends && i < applied_.size(); ++i)
        extends = sameMask(applied_[i], masks[i]);
    size_t from = applied_.size();
    if (!extends) {
        // Moved, or a stamp went away: start again from the untouched picture.
        ++rebuilds_;
        std::fill(remain_.begin(), remain_.end(), 255);
        applied_.clear();
        from = 0;
        // Coverage comes back everywhere, also where no stamp of the new list lands.
        dirty = {0, 0, w_, h_};
        corners_ = corners;
        inside_ = visibleInside;
        placed_ = true;
    }
    for (size_t i = from; i < masks.size(); ++i) {
        const AlphaImage* alpha =
            masks[i].picture.empty() ? nullptr : (lookup ? lookup(masks[i].picture) : nullptr);
        dirty.unite(apply(masks[i], alpha));
        // Recorded even if apply changed nothing, so that applied_ keeps matching masks index by
        // index.
        applied_.push_back(masks[i]);
    }
    return dirty;
}

IRect MaskedImage::apply(const MaskShape& m, const AlphaImage* alpha) {
    if (w_ == 0 || h_ == 0) return {};
    if (!m.picture.empty() && !alpha) return {}; // a mask whose picture is missing hides nothing
    // Picture pixel (u, v) -> screen: sprite.origin + u/w * ex + v/h * ey.
    Frame sprite = frameOf(corners_);
    Frame mask = frameOf(m.corners);
    float s00, s01, s10, s11, k00, k01, k10, k11;
    if (!sprite.inverse(s00, s01, s10, s11) || !mask.inverse(k00, k01, k10, k11)) return {};

    // Bounds of the mask in picture pixels.
    float u0 = 1e30f, v0 = 1e30f, u1 = -1e30f, v1 = -1e30f;
    for (Vec2 p : m.corners) {
        Vec2 d = p - sprite.origin;
        float a = (s00 * d.x + s01 * d.y) * w_, b = (s10 * d.x + s11 * d.y) * h_;
        u0 = std::min(u0, a), u1 = std::max(u1, a), v0 = std::min(v0, b), v1 = std::max(v1, b);
    }
    // Widened by a pixel on each side for the soft rim, then clipped to the picture: bounds 3.4 to
    // 7.2 give columns 2 to 8.
    int x0 = std::max(0, static_cast<int>(std::floor(u0)) - 1),
        x1 = std::min(w_, static_cast<int>(std::ceil(u1)) + 1);
    int y0 = std::max(0, static_cast<int>(std::floor(v0)) - 1),
        y1 = std::min(h_, static_cast<int>(std::ceil(v1)) + 1);
    if (x0 >= x1 || y0 >= y1) return {};

    // Mask coordinates (0..1 across the mask quad) of picture pixel centres, stepped incrementally.
    Vec2 du = sprite.ex / static_cast<float>(w_), dv = sprite.ey / static_cast<float>(h_);
    auto toMask = [&](Vec2 s) {
        Vec2 d = s - mask.origin;
        return Vec2{k00 * d.x + k01 * d.y, k10 * d.x + k11 * d.y};
    };
    Vec2 origin = toMask(sprite.origin);
    // Adding mask.origin cancels the subtraction in toMask, leaving the pure change in mask
    // coordinates per picture pixel.
    Vec2 stepU = toMask(mask.origin + du), stepV = toMask(mask.origin + dv);

    // Edge softness: one screen pixel, or one picture pixel when those are larger on screen.
    float maskRadius = std::min(mask.ex.length(), mask.ey.length()) / 2;
    float soft = std::max(1.f, std::max(du.length(), dv.length()));
    // The rim is 1 / edge wide in units of the radius: radius 30 with soft 3 gives edge 10, so
    // coverage fades between 0.95 and 1.05.
    float edge = maskRadius / soft;
    // Only the rim needs a square root: inside it everything goes, outside nothing does.
    const float rimIn = std::max(0.f, 1 - 0.5f / edge), rimOut = 1 + 0.5f / edge;
    // The clamp of rimIn to 0 matters for tiny masks: at edge 0.25 it would be -1, whose square
    // would count the whole ellipse as fully covered.
    const float inner2 = rimIn * rimIn, outer2 = rimOut * rimOut;

    for (int y = y0; y < y1; ++y) {
        Vec2 row = origin + stepU * (x0 + 0.5f) + stepV * (y + 0.5f);
        uint8_t* out = &remain_[static_cast<size_t>(y) * w_];
        for (int x = x0; x < x1; ++x, row = row + stepU) {
            if (out[x] == 0) continue; // already fully under earlier stamps
            float cover;
            if (!alpha) {
                float dx = row.x - 0.5f, dy = row.y - 0.5f;
                // The factor 4 makes r2 exactly 1 on the ellipse touching the quad's sides: at (1,
                // 0.5), dx is 0.5 and 4 * 0.25 = 1.
                float r2 = 4 * (dx * dx + dy * dy);
                if (r2 >= outer2) continue;
                if (r2 <= inner2) {
                    out[x] = 0;
                    continue;
                }
                // Half covered exactly on the ellipse; with edge 10, a distance of 0.98 gives 0.7.
                cover = std::clamp((1 - std::sqrt(r2)) * edge + 0.5f, 0.f, 1.f);
            } else {
                if (row.x < 0 || row.y < 0 || row.x >= 1 || row.y >= 1) continue;
                // Nearest sample; the min guards against the product rounding up to the full
                // width.
                int mx = std::min(alpha->w - 1, static_cast<int>(row.x * alpha->w));
                int my = std::min(alpha->h - 1, static_cast<int>(row.y * alpha->h));
                cover = alpha->alpha[static_cast<size_t>(my) * alpha->w + mx] / 255.f;
            }
            if (cover <= 0) continue;
            // Overlapping stamps multiply: two of cover 0.5 take 255 to 128, then to 64.
            out[x] = static_cast<uint8_t>(out[x] * (1 - cover) + 0.5f);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

uint32_t MaskedImage::outputPixel(int x, int y) const {
    size_t i = static_cast<size_t>(y) * w_ + x;
    uint32_t p = base_[i];
    uint32_t keep = inside_ ? 255u - remain_[i] : remain_[i];
    // Adding 127 rounds to nearest: alpha 200 with keep 128 gives 100. The colour bytes are not
    // scaled by alpha.
    uint32_t a = ((p >> 24) * keep + 127) / 255;
    return (a << 24) | (p & 0x00ffffffu);
}

// dst receives the top-left pixel of r, not of the picture, and r must lie inside the picture.
void MaskedImage::writeOutput(const IRect& r, uint8_t* dst, int pitch) const {
    for (int y = 0; y < r.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * pitch);
        for (int x = 0; x < r.w; ++x)
            row[x] = outputPixel(r.x + x, r.y + y);
    }
}

} // namespace slate::render::detail
