#include "engine/render/frame_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <tuple>
#include <type_traits>
#include <utility>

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

// Frames are compared by the bits of their floats, as a copy of the screen would be: the same
// frame with a not-a-number in it (a layout that divided by zero) is still the same frame, so
// it leaves the screen idle. Every field of a command is walked, so a new one takes part.
struct AnyField {
    template <class T> operator T() const; // only ever named, never called
};
template <class T, size_t... I> constexpr bool bracedWith(std::index_sequence<I...>) {
    return requires {
        T{(void(I), AnyField{})...};
    };
}
// The most values T can be braced from: its fields (or its widest constructor, for the core
// math types, which take all their fields). A type of more fields fails to bind below.
template <class T, int N = 14> constexpr int fieldCount() {
    if constexpr (N == 0)
        return 0;
    else if constexpr (bracedWith<T>(std::make_index_sequence<N>{}))
        return N;
    else
        return fieldCount<T, N - 1>();
}
template <class T> auto fields(const T& x) {
    constexpr int n = fieldCount<T>();
    if constexpr (n == 1) {
        const auto& [f1] = x;
        return std::tie(f1);
    } else if constexpr (n == 2) {
        const auto& [f1, f2] = x;
        return std::tie(f1, f2);
    } else if constexpr (n == 3) {
        const auto& [f1, f2, f3] = x;
        return std::tie(f1, f2, f3);
    } else if constexpr (n == 4) {
        const auto& [f1, f2, f3, f4] = x;
        return std::tie(f1, f2, f3, f4);
    } else if constexpr (n == 5) {
        const auto& [f1, f2, f3, f4, f5] = x;
        return std::tie(f1, f2, f3, f4, f5);
    } else if constexpr (n == 6) {
        const auto& [f1, f2, f3, f4, f5, f6] = x;
        return std::tie(f1, f2, f3, f4, f5, f6);
    } else if constexpr (n == 7) {
        const auto& [f1, f2, f3, f4, f5, f6, f7] = x;
        return std::tie(f1, f2, f3, f4, f5, f6, f7);
    } else if constexpr (n == 8) {
        const auto& [f1, f2, f3, f4, f5, f6, f7, f8] = x;
        return std::tie(f1, f2, f3, f4, f5, f6, f7, f8);
    } else if constexpr (n == 9) {
        const auto& [f1, f2, f3, f4, f5, f6, f7, f8, f9] = x;
        return std::tie(f1, f2, f3, f4, f5, f6, f7, f8, f9);
    } else if constexpr (n == 10) {
        const auto& [f1, f2, f3, f4, f5, f6, f7, f8, f9, f10] = x;
        return std::tie(f1, f2, f3, f4, f5, f6, f7, f8, f9, f10);
    } else if constexpr (n == 11) {
        const auto& [f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11] = x;
        return std::tie(f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11);
    } else if constexpr (n == 12) {
        const auto& [f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12] = x;
        return std::tie(f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12);
    } else if constexpr (n == 13) {
        const auto& [f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13] = x;
        return std::tie(f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13);
    } else if constexpr (n == 14) {
        const auto& [f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14] = x;
        return std::tie(f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14);
    }
}
template <class T> struct IsSequence : std::false_type {};
template <class T> struct IsSequence<std::vector<T>> : std::true_type {};
template <class T, size_t N> struct IsSequence<std::array<T, N>> : std::true_type {};

// The page's libc++ 13 has no std::bit_cast; memcpy says the same and compiles to one load.
inline uint32_t floatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

template <class T> bool sameBits(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, float>) {
        return floatBits(a) == floatBits(b);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T> ||
                         std::is_same_v<T, std::string>) {
        return a == b;
    } else if constexpr (IsSequence<T>::value) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const auto& x, const auto& y) { return sameBits(x, y); });
    } else if constexpr (fieldCount<T>() == 0) {
        return true;
    } else {
        auto fa = fields(a), fb = fields(b);
        return [&]<size_t... I>(std::index_sequence<I...>) {
            return (sameBits(std::get<I>(fa), std::get<I>(fb)) && ...);
        }
        (std::make_index_sequence<std::tuple_size_v<decltype(fa)>>{});
    }
}
bool same(const DrawCommand& a, const DrawCommand& b) {
    return a.index() == b.index() &&
           std::visit([&b](const auto& x) { return sameBits(x, std::get<std::decay_t<decltype(x)>>(b)); }, a);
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
    if (!sameBits(picture, b->picture) || !sameBits(src, b->src) || !sameBits(corners, b->corners) ||
        !sameBits(tint, b->tint) || inside != b->visibleInside)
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

bool FrameRecord::sameAs(const FrameRecord& other) const {
    auto now = commands(), was = other.commands();
    return std::equal(now.begin(), now.end(), was.begin(), was.end(), same);
}

template <class Command> void FrameRecord::keep(const Command& c, Rect bounds, bool whole) {
    // Not-a-number or endless bounds cannot be compared: such a call may touch anything.
    whole = whole || !std::isfinite(bounds.x) || !std::isfinite(bounds.y) || !std::isfinite(bounds.w) ||
            !std::isfinite(bounds.h);
    // A call that cannot touch the screen (a transition square slid off it, a card scrolled far
    // away) is left out: it paints nothing, so a frame with it is the frame without it, and a
    // screen whose only motion happens off it stays idle instead of being drawn again.
    if (!whole && (bounds.x >= static_cast<float>(width_) || bounds.y >= static_cast<float>(height_) ||
                   bounds.x + bounds.w <= 0 || bounds.y + bounds.h <= 0))
        return;
    if (used_ == commands_.size())
        commands_.emplace_back(c);
    else if (auto* slot = std::get_if<Command>(&commands_[used_]))
        *slot = c;
    else
        commands_[used_] = c;
    ++used_;
    extents_.push_back({bounds, whole});
}

bool FrameRecord::changedRegion(const FrameRecord& shown, Rect& region) const {
    if (unbalanced_ || shown.unbalanced_ || shown.width_ != width_ || shown.height_ != height_) return false;
    const auto now = commands(), was = shown.commands();
    const size_t n = now.size(), m = was.size();
    size_t head = 0;
    while (head < n && head < m && same(now[head], was[head]))
        ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head && same(now[n - 1 - tail], was[m - 1 - tail]))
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
        if (i < n - tail && j < m - tail && same(now[i], was[j])) continue;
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
    // An opaque fill over the whole screen, outside any clip, hides everything drawn before it
    // (a transition square covering a scene as it opens): those calls are left out, so the
    // frame under a cover costs the cover alone.
    const Rect r = spanOf(c.rect, -kMargin); // the rectangle itself, whatever the sign of its size
    if (clipDepth_ == 0 && !unbalanced_ && c.color.a >= 1 && r.x <= 0 && r.y <= 0 &&
        r.x + r.w >= static_cast<float>(width_) && r.y + r.h >= static_cast<float>(height_)) {
        used_ = 0;
        extents_.clear();
    }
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
