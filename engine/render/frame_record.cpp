#include "engine/render/frame_record.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <type_traits>

namespace slate::render {
namespace {

// A field added to these must be written and read below too, or frames differing only in it
// would be taken for the same and the field would be lost on replay.
static_assert(sizeof(void*) != 8 || sizeof(TextStyle) == 112, "TextStyle changed: record the new field");
static_assert(sizeof(void*) != 8 || sizeof(MaskShape) == 64, "MaskShape changed: record the new field");

enum class Op : uint8_t {
    Clear,
    FillRect,
    FillRoundRect,
    StrokeRoundRect,
    FillCircle,
    Line,
    Image,
    ImageQuad,
    ImageSliced,
    ImageMasked,
    Text,
    PushClip,
    PopClip,
    Triangles,
    Pixels,
};

class Reader {
  public:
    explicit Reader(const std::vector<uint8_t>& b) : p_(b.data()), end_(b.data() + b.size()) {}
    bool done() const { return p_ >= end_; }
    template <class T> T get() {
        static_assert(std::is_trivially_copyable_v<T>);
        T v;
        std::memcpy(&v, p_, sizeof(T));
        p_ += sizeof(T);
        return v;
    }
    std::string str() {
        auto n = get<uint32_t>();
        std::string s(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return s;
    }
    void points(std::vector<Vec2>& out) {
        out.resize(get<uint32_t>());
        for (Vec2& v : out)
            v = get<Vec2>();
    }
    void masks(std::vector<MaskShape>& out) {
        out.resize(get<uint32_t>());
        for (MaskShape& m : out) {
            m.picture = str();
            m.corners = get<std::array<Vec2, 4>>();
        }
    }
    TextStyle style() {
        TextStyle s;
        s.font = str();
        s.size = get<float>();
        s.color = get<Color>();
        s.halign = get<HAlign>();
        s.valign = get<VAlign>();
        s.wrap = get<bool>();
        s.devanagari = get<bool>();
        s.bold = get<bool>();
        s.italic = get<bool>();
        s.outlineWidth = get<float>();
        s.outlineColor = get<Color>();
        s.shadowOffset = get<Vec2>();
        s.shadowColor = get<Color>();
        return s;
    }

  private:
    const uint8_t* p_;
    const uint8_t* end_;
};

} // namespace

void FrameRecord::put(const std::vector<MaskShape>& masks) {
    put(static_cast<uint32_t>(masks.size()));
    for (const MaskShape& m : masks) {
        put(m.picture);
        put(m.corners);
    }
}

void FrameRecord::put(const TextStyle& s) {
    put(s.font);
    put(s.size);
    put(s.color);
    put(s.halign);
    put(s.valign);
    put(s.wrap);
    put(s.devanagari);
    put(s.bold);
    put(s.italic);
    put(s.outlineWidth);
    put(s.outlineColor);
    put(s.shadowOffset);
    put(s.shadowColor);
}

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

} // namespace

void FrameRecord::close(size_t begin, Rect bounds, bool whole) {
    // Not-a-number or endless bounds cannot be compared: such a call may touch anything.
    whole = whole || !std::isfinite(bounds.x) || !std::isfinite(bounds.y) || !std::isfinite(bounds.w) ||
            !std::isfinite(bounds.h);
    ops_.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(bytes_.size()), bounds, whole});
}

bool FrameRecord::sameCall(const Call& a, const FrameRecord& other, const Call& b) const {
    return a.end - a.begin == b.end - b.begin &&
           std::memcmp(bytes_.data() + a.begin, other.bytes_.data() + b.begin, a.end - a.begin) == 0;
}

// A masked picture whose masks alone changed (a stamp added to a traced letter) changes only
// where the added or removed masks lie, not over the whole picture.
bool FrameRecord::maskedChange(const Call& a, const FrameRecord& other, const Call& b, Rect& out) const {
    const uint8_t* pa = bytes_.data() + a.begin;
    const uint8_t* pb = other.bytes_.data() + b.begin;
    if (static_cast<Op>(pa[0]) != Op::ImageMasked || static_cast<Op>(pb[0]) != Op::ImageMasked) return false;
    auto u32 = [](const uint8_t* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    };
    // Op, picture, source rectangle, corners and tint come before the masks.
    const size_t head = 1 + 4 + u32(pa + 1) + sizeof(Rect) + sizeof(std::array<Vec2, 4>) + sizeof(Color);
    if (head + 4 > a.end - a.begin || head + 4 > b.end - b.begin || std::memcmp(pa, pb, head) != 0 ||
        pa[a.end - a.begin - 1] != pb[b.end - b.begin - 1])
        return false;
    using Mask = std::pair<const uint8_t*, size_t>; // bytes of one mask: picture and corners
    auto masks = [&](const uint8_t* p) {
        std::vector<Mask> list(u32(p + head));
        const uint8_t* q = p + head + 4;
        for (Mask& m : list) {
            m = {q, 4 + u32(q) + sizeof(std::array<Vec2, 4>)};
            q += m.second;
        }
        return list;
    };
    auto less = [](const Mask& x, const Mask& y) {
        return x.second != y.second ? x.second < y.second : std::memcmp(x.first, y.first, x.second) < 0;
    };
    std::vector<Mask> ma = masks(pa), mb = masks(pb), changed;
    std::sort(ma.begin(), ma.end(), less);
    std::sort(mb.begin(), mb.end(), less);
    std::set_symmetric_difference(ma.begin(), ma.end(), mb.begin(), mb.end(), std::back_inserter(changed),
                                  less);
    bool any = false;
    for (const Mask& m : changed) {
        std::array<Vec2, 4> corners;
        std::memcpy(corners.data(), m.first + m.second - sizeof corners, sizeof corners);
        Rect r = spanOfPoints(corners);
        out = any ? unite(out, r) : r;
        any = true;
    }
    if (!any) out = {a.bounds.x, a.bounds.y, 0, 0};
    return true;
}

bool FrameRecord::changedRegion(const FrameRecord& shown, Rect& region) const {
    if (unbalanced_ || shown.unbalanced_ || shown.width_ != width_ || shown.height_ != height_) return false;
    const size_t n = ops_.size(), m = shown.ops_.size();
    size_t head = 0;
    while (head < n && head < m && sameCall(ops_[head], shown, shown.ops_[head]))
        ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head &&
           sameCall(ops_[n - 1 - tail], shown, shown.ops_[m - 1 - tail]))
        ++tail;
    bool any = false;
    Rect r{};
    auto add = [&](const Call& c) {
        if (c.whole) return false;
        r = any ? unite(r, c.bounds) : c.bounds;
        any = true;
        return true;
    };
    // Between the first and the last difference, calls are compared in pairs: one the same in
    // both frames (in the same order) is left out, so changes far apart in the frame do not
    // draw everything between them again.
    for (size_t i = head, j = head; i < n - tail || j < m - tail; ++i, ++j) {
        if (i < n - tail && j < m - tail && sameCall(ops_[i], shown, shown.ops_[j])) continue;
        Rect masks;
        if (i < n - tail && j < m - tail && maskedChange(ops_[i], shown, shown.ops_[j], masks)) {
            if (masks.w > 0) add(Call{0, 0, masks, false});
            continue;
        }
        if (i < n - tail && !add(ops_[i])) return false;
        if (j < m - tail && !add(shown.ops_[j])) return false;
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

Rect FrameRecord::textBounds(const std::string& utf8, const TextStyle& style, Rect box) {
    // Where the painter places the text (it may overflow its box), plus outline and shadow.
    Vec2 size = target_.measureText(utf8, style, style.wrap ? box.w : 0);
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

void FrameRecord::clear(Color c) {
    size_t at = open();
    put(Op::Clear);
    put(c);
    close(at, {}, true);
}

void FrameRecord::fillRect(Rect r, Color c) {
    size_t at = open();
    put(Op::FillRect);
    put(r);
    put(c);
    close(at, spanOf(r));
}

void FrameRecord::fillRoundRect(Rect r, float radius, Color c) {
    size_t at = open();
    put(Op::FillRoundRect);
    put(r);
    put(radius);
    put(c);
    close(at, spanOf(r));
}

void FrameRecord::strokeRoundRect(Rect r, float radius, float width, Color c) {
    size_t at = open();
    put(Op::StrokeRoundRect);
    put(r);
    put(radius);
    put(width);
    put(c);
    close(at, spanOf(r));
}

void FrameRecord::fillCircle(Vec2 center, float radius, Color c) {
    size_t at = open();
    put(Op::FillCircle);
    put(center);
    put(radius);
    put(c);
    close(at, spanOf(center.x, center.y, center.x, center.y, std::fabs(radius) + 2));
}

void FrameRecord::drawLine(const std::vector<Vec2>& points, float width, Color c) {
    size_t at = open();
    put(Op::Line);
    put(points);
    put(width);
    put(c);
    close(at, spanOfPoints(points, std::fabs(width) / 2 + 2));
}

void FrameRecord::drawImage(const std::string& picture, Rect src, Rect dst, Color tint) {
    size_t at = open();
    put(Op::Image);
    put(picture);
    put(src);
    put(dst);
    put(tint);
    close(at, spanOf(dst));
}

void FrameRecord::drawImageQuad(const std::string& picture, Rect src, const std::array<Vec2, 4>& corners,
                                Color tint) {
    size_t at = open();
    put(Op::ImageQuad);
    put(picture);
    put(src);
    put(corners);
    put(tint);
    close(at, spanOfPoints(corners));
}

void FrameRecord::drawImageSliced(const std::string& picture, Rect border, Rect dst, Color tint,
                                  float scale) {
    size_t at = open();
    put(Op::ImageSliced);
    put(picture);
    put(border);
    put(dst);
    put(tint);
    put(scale);
    close(at, spanOf(dst));
}

void FrameRecord::drawImageQuadMasked(const std::string& picture, Rect src,
                                      const std::array<Vec2, 4>& corners, Color tint,
                                      const std::vector<MaskShape>& masks, bool visibleInside) {
    size_t at = open();
    put(Op::ImageMasked);
    put(picture);
    put(src);
    put(corners);
    put(tint);
    put(masks);
    put(visibleInside);
    close(at, spanOfPoints(corners));
}

void FrameRecord::drawText(const std::string& utf8, const TextStyle& style, Rect box) {
    size_t at = open();
    put(Op::Text);
    put(utf8);
    put(style);
    put(box);
    close(at, textBounds(utf8, style, box));
}

void FrameRecord::pushClip(Rect r) {
    size_t at = open();
    put(Op::PushClip);
    put(r);
    ++clipDepth_;
    close(at, {}, true);
}

void FrameRecord::popClip() {
    size_t at = open();
    put(Op::PopClip);
    if (--clipDepth_ < 0) unbalanced_ = true;
    close(at, {}, true);
}

void FrameRecord::drawTriangles(const std::vector<ColorVertex>& v) {
    static_assert(std::is_trivially_copyable_v<ColorVertex>);
    size_t at = open();
    put(Op::Triangles);
    put(static_cast<uint32_t>(v.size()));
    const auto* p = reinterpret_cast<const uint8_t*>(v.data());
    bytes_.insert(bytes_.end(), p, p + v.size() * sizeof(ColorVertex));
    std::vector<Vec2> corners(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        corners[i] = v[i].position;
    close(at, spanOfPoints(corners));
}

void FrameRecord::drawPixels(const std::string& key, const PixelImage& image, Rect dst) {
    size_t at = open();
    put(Op::Pixels);
    put(key);
    put(image.width);
    put(image.height);
    put(image.stride);
    put(reinterpret_cast<uintptr_t>(image.rgba));
    put(image.version);
    put(dst);
    // Stretched camera frames are drawn whole: SDL's stretch of a clipped part is not exact.
    close(at, {}, true);
}

void FrameRecord::replay(Painter& p) const {
    Reader in(bytes_);
    std::vector<Vec2> points;
    std::vector<ColorVertex> vertices;
    std::vector<MaskShape> masks;
    while (!in.done()) {
        switch (in.get<Op>()) {
        case Op::Clear:
            p.clear(in.get<Color>());
            break;
        case Op::FillRect: {
            auto r = in.get<Rect>();
            p.fillRect(r, in.get<Color>());
            break;
        }
        case Op::FillRoundRect: {
            auto r = in.get<Rect>();
            auto radius = in.get<float>();
            p.fillRoundRect(r, radius, in.get<Color>());
            break;
        }
        case Op::StrokeRoundRect: {
            auto r = in.get<Rect>();
            auto radius = in.get<float>();
            auto width = in.get<float>();
            p.strokeRoundRect(r, radius, width, in.get<Color>());
            break;
        }
        case Op::FillCircle: {
            auto c = in.get<Vec2>();
            auto radius = in.get<float>();
            p.fillCircle(c, radius, in.get<Color>());
            break;
        }
        case Op::Line: {
            in.points(points);
            auto width = in.get<float>();
            p.drawLine(points, width, in.get<Color>());
            break;
        }
        case Op::Image: {
            auto pic = in.str();
            auto src = in.get<Rect>();
            auto dst = in.get<Rect>();
            p.drawImage(pic, src, dst, in.get<Color>());
            break;
        }
        case Op::ImageQuad: {
            auto pic = in.str();
            auto src = in.get<Rect>();
            auto corners = in.get<std::array<Vec2, 4>>();
            p.drawImageQuad(pic, src, corners, in.get<Color>());
            break;
        }
        case Op::ImageSliced: {
            auto pic = in.str();
            auto border = in.get<Rect>();
            auto dst = in.get<Rect>();
            auto tint = in.get<Color>();
            p.drawImageSliced(pic, border, dst, tint, in.get<float>());
            break;
        }
        case Op::ImageMasked: {
            auto pic = in.str();
            auto src = in.get<Rect>();
            auto corners = in.get<std::array<Vec2, 4>>();
            auto tint = in.get<Color>();
            in.masks(masks);
            p.drawImageQuadMasked(pic, src, corners, tint, masks, in.get<bool>());
            break;
        }
        case Op::Text: {
            auto text = in.str();
            auto style = in.style();
            p.drawText(text, style, in.get<Rect>());
            break;
        }
        case Op::PushClip:
            p.pushClip(in.get<Rect>());
            break;
        case Op::PopClip:
            p.popClip();
            break;
        case Op::Triangles: {
            vertices.resize(in.get<uint32_t>());
            for (ColorVertex& v : vertices)
                v = in.get<ColorVertex>();
            p.drawTriangles(vertices);
            break;
        }
        case Op::Pixels: {
            auto key = in.str();
            PixelImage img;
            img.width = in.get<int>();
            img.height = in.get<int>();
            img.stride = in.get<int>();
            img.rgba = reinterpret_cast<const uint8_t*>(in.get<uintptr_t>());
            img.version = in.get<long long>();
            p.drawPixels(key, img, in.get<Rect>());
            break;
        }
        }
    }
}

} // namespace slate::render
