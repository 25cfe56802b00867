#include "engine/render/frame_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace slate::render {
namespace {

// A margin for what whole-pixel rounding and soft edges add around a call's geometry.
constexpr float kMargin = 3;

Rect spanOf(float x0, float y0, float x1, float y1, float grow = 0) {
    return {x0 - grow - kMargin, y0 - grow - kMargin, x1 - x0 + 2 * (grow + kMargin),
            y1 - y0 + 2 * (grow + kMargin)};
}
Rect spanOf(Rect r, float grow = 0) {
    return spanOf(std::min(r.x, r.x + r.w), std::min(r.y, r.y + r.h), std::max(r.x, r.x + r.w),
                  std::max(r.y, r.y + r.h), grow);
}
template <class Points> Rect spanOfPoints(const Points& pts, float grow = 0) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    for (Vec2 p : pts) {
        x0 = first ? p.x : std::min(x0, p.x), y0 = first ? p.y : std::min(y0, p.y);
        x1 = first ? p.x : std::max(x1, p.x), y1 = first ? p.y : std::max(y1, p.y);
        first = false;
    }
    return spanOf(x0, y0, x1, y1, grow);
}
Rect unite(Rect a, Rect b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// The order masks are told apart in: by picture, then by the corners' bits (a total order,
// whatever the floats hold).
bool maskBefore(const MaskShape& x, const MaskShape& y) {
    if (x.picture != y.picture) return x.picture < y.picture;
    return std::memcmp(x.corners.data(), y.corners.data(), sizeof x.corners) < 0;
}

// A masked picture whose masks alone changed (a stamp added to a traced letter) changes only
// where the added or removed masks lie, not over the whole picture.
bool maskedChange(const DrawCommand& now, const DrawCommand& was, Rect bounds, Rect& out) {
    const auto* a = std::get_if<draw::ImageMasked>(&now);
    const auto* b = std::get_if<draw::ImageMasked>(&was);
    if (!a || !b) return false;
    // Every field but the masks must be the same (a field added to the command fails to bind here).
    const auto& [picture, src, corners, tint, masks, inside] = *a;
    if (picture != b->picture || std::memcmp(&src, &b->src, sizeof src) != 0 ||
        std::memcmp(corners.data(), b->corners.data(), sizeof corners) != 0 ||
        std::memcmp(&tint, &b->tint, sizeof tint) != 0 || inside != b->visibleInside)
        return false;
    std::vector<MaskShape> ma = masks, mb = b->masks, changed;
    std::sort(ma.begin(), ma.end(), maskBefore);
    std::sort(mb.begin(), mb.end(), maskBefore);
    std::set_symmetric_difference(ma.begin(), ma.end(), mb.begin(), mb.end(), std::back_inserter(changed),
                                  maskBefore);
    bool any = false;
    for (const MaskShape& m : changed) {
        Rect r = spanOfPoints(m.corners);
        out = any ? unite(out, r) : r;
        any = true;
    }
    if (!any) out = {bounds.x, bounds.y, 0, 0};
    return true;
}

} // namespace

template <class Command> void FrameRecord::keep(const Command& c, Rect bounds, bool whole) {
    // Not-a-number or endless bounds cannot be compared: such a call may touch anything.
    whole = whole || !std::isfinite(bounds.x) || !std::isfinite(bounds.y) || !std::isfinite(bounds.w) ||
            !std::isfinite(bounds.h);
    commands_.emplace_back(c);
    extents_.push_back({bounds, whole});
}

bool FrameRecord::changedRegion(const FrameRecord& shown, Rect& region) const {
    if (unbalanced_ || shown.unbalanced_ || shown.width_ != width_ || shown.height_ != height_) return false;
    const DisplayList &now = commands_, &was = shown.commands_;
    const size_t n = now.size(), m = was.size();
    size_t head = 0;
    while (head < n && head < m && now[head] == was[head])
        ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head && now[n - 1 - tail] == was[m - 1 - tail])
        ++tail;
    bool any = false;
    Rect r{};
    auto add = [&](const Extent& e) {
        if (e.whole) return false;
        r = any ? unite(r, e.bounds) : e.bounds;
        any = true;
        return true;
    };
    // Between the first and the last difference, calls are compared in pairs: one the same in
    // both frames (in the same order) is left out, so changes far apart in the frame do not
    // draw everything between them again.
    for (size_t i = head, j = head; i < n - tail || j < m - tail; ++i, ++j) {
        if (i < n - tail && j < m - tail && now[i] == was[j]) continue;
        Rect masks;
        if (i < n - tail && j < m - tail && maskedChange(now[i], was[j], extents_[i].bounds, masks)) {
            if (masks.w > 0) add(Extent{masks, false});
            continue;
        }
        if (i < n - tail && !add(extents_[i])) return false;
        if (j < m - tail && !add(shown.extents_[j])) return false;
    }
    // Clipped to the screen; a region as large as most of it is drawn whole.
    float x0 = std::max(0.f, std::floor(r.x)), y0 = std::max(0.f, std::floor(r.y));
    float x1 = std::min(static_cast<float>(width_), std::ceil(r.x + r.w));
    float y1 = std::min(static_cast<float>(height_), std::ceil(r.y + r.h));
    if (!any || x1 <= x0 || y1 <= y0) {
        region = {0, 0, 0, 0};
        return true;
    }
    if ((x1 - x0) * (y1 - y0) > 0.75f * static_cast<float>(width_) * static_cast<float>(height_))
        return false;
    region = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

Rect FrameRecord::textBounds(const draw::Text& c) {
    const TextStyle& style = c.style;
    const Rect box = c.box;
    // Where the painter places the text (it may overflow its box), plus outline and shadow.
    Vec2 size = target_.measureText(c.text, style, style.wrap ? box.w : 0);
    float x = style.halign == HAlign::Left    ? box.x
              : style.halign == HAlign::Right ? box.x + box.w - size.x
                                              : box.x + (box.w - size.x) / 2;
    float y = style.valign == VAlign::Top      ? box.y
              : style.valign == VAlign::Bottom ? box.y + box.h - size.y
                                               : box.y + (box.h - size.y) / 2;
    Rect text{x, y, size.x, size.y};
    Rect shadow{x + style.shadowOffset.x, y + style.shadowOffset.y, size.x, size.y};
    return spanOf(unite(text, shadow), std::max(0.f, style.outlineWidth) + 2);
}

void FrameRecord::execute(const draw::Clear& c) {
    keep(c, {}, true);
}

void FrameRecord::execute(const draw::FillRect& c) {
    keep(c, spanOf(c.rect));
}

void FrameRecord::execute(const draw::FillRoundRect& c) {
    keep(c, spanOf(c.rect));
}

void FrameRecord::execute(const draw::StrokeRoundRect& c) {
    keep(c, spanOf(c.rect));
}

void FrameRecord::execute(const draw::FillCircle& c) {
    keep(c, spanOf(c.center.x, c.center.y, c.center.x, c.center.y, std::fabs(c.radius) + 2));
}

void FrameRecord::execute(const draw::Line& c) {
    keep(c, spanOfPoints(c.points, std::fabs(c.width) / 2 + 2));
}

void FrameRecord::execute(const draw::Image& c) {
    keep(c, spanOf(c.dst));
}

void FrameRecord::execute(const draw::ImageQuad& c) {
    keep(c, spanOfPoints(c.corners));
}

void FrameRecord::execute(const draw::ImageSliced& c) {
    keep(c, spanOf(c.dst));
}

void FrameRecord::execute(const draw::ImageMasked& c) {
    keep(c, spanOfPoints(c.corners));
}

void FrameRecord::execute(const draw::Triangles& c) {
    std::vector<Vec2> corners(c.vertices.size());
    for (size_t i = 0; i < c.vertices.size(); ++i)
        corners[i] = c.vertices[i].position;
    keep(c, spanOfPoints(corners));
}

void FrameRecord::execute(const draw::Pixels& c) {
    // Stretched camera frames are drawn whole: SDL's stretch of a clipped part is not exact.
    keep(c, {}, true);
}

void FrameRecord::execute(const draw::Text& c) {
    keep(c, textBounds(c));
}

void FrameRecord::execute(const draw::PushClip& c) {
    ++clipDepth_;
    keep(c, {}, true);
}

void FrameRecord::execute(const draw::PopClip& c) {
    if (--clipDepth_ < 0) unbalanced_ = true;
    keep(c, {}, true);
}

} // namespace slate::render
