#include "engine/render/frame_record.h"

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
        for (Vec2& v : out) v = get<Vec2>();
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

void FrameRecord::clear(Color c) {
    put(Op::Clear);
    put(c);
}

void FrameRecord::fillRect(Rect r, Color c) {
    put(Op::FillRect);
    put(r);
    put(c);
}

void FrameRecord::fillRoundRect(Rect r, float radius, Color c) {
    put(Op::FillRoundRect);
    put(r);
    put(radius);
    put(c);
}

void FrameRecord::strokeRoundRect(Rect r, float radius, float width, Color c) {
    put(Op::StrokeRoundRect);
    put(r);
    put(radius);
    put(width);
    put(c);
}

void FrameRecord::fillCircle(Vec2 center, float radius, Color c) {
    put(Op::FillCircle);
    put(center);
    put(radius);
    put(c);
}

void FrameRecord::drawLine(const std::vector<Vec2>& points, float width, Color c) {
    put(Op::Line);
    put(points);
    put(width);
    put(c);
}

void FrameRecord::drawImage(const std::string& picture, Rect src, Rect dst, Color tint) {
    put(Op::Image);
    put(picture);
    put(src);
    put(dst);
    put(tint);
}

void FrameRecord::drawImageQuad(const std::string& picture, Rect src, const std::array<Vec2, 4>& corners, Color tint) {
    put(Op::ImageQuad);
    put(picture);
    put(src);
    put(corners);
    put(tint);
}

void FrameRecord::drawImageSliced(const std::string& picture, Rect border, Rect dst, Color tint, float scale) {
    put(Op::ImageSliced);
    put(picture);
    put(border);
    put(dst);
    put(tint);
    put(scale);
}

void FrameRecord::drawImageQuadMasked(const std::string& picture, Rect src, const std::array<Vec2, 4>& corners,
                                      Color tint, const std::vector<MaskShape>& masks, bool visibleInside) {
    put(Op::ImageMasked);
    put(picture);
    put(src);
    put(corners);
    put(tint);
    put(masks);
    put(visibleInside);
}

void FrameRecord::drawText(const std::string& utf8, const TextStyle& style, Rect box) {
    put(Op::Text);
    put(utf8);
    put(style);
    put(box);
}

void FrameRecord::pushClip(Rect r) {
    put(Op::PushClip);
    put(r);
}

void FrameRecord::popClip() { put(Op::PopClip); }

void FrameRecord::drawTriangles(const std::vector<ColorVertex>& v) {
    static_assert(std::is_trivially_copyable_v<ColorVertex>);
    put(Op::Triangles);
    put(static_cast<uint32_t>(v.size()));
    const auto* p = reinterpret_cast<const uint8_t*>(v.data());
    bytes_.insert(bytes_.end(), p, p + v.size() * sizeof(ColorVertex));
}

void FrameRecord::drawPixels(const std::string& key, const PixelImage& image, Rect dst) {
    put(Op::Pixels);
    put(key);
    put(image.width);
    put(image.height);
    put(image.stride);
    put(reinterpret_cast<uintptr_t>(image.rgba));
    put(image.version);
    put(dst);
}

void FrameRecord::replay(Painter& p) const {
    Reader in(bytes_);
    std::vector<Vec2> points;
    std::vector<ColorVertex> vertices;
    std::vector<MaskShape> masks;
    while (!in.done()) {
        switch (in.get<Op>()) {
        case Op::Clear: p.clear(in.get<Color>()); break;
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
        case Op::PushClip: p.pushClip(in.get<Rect>()); break;
        case Op::PopClip: p.popClip(); break;
        case Op::Triangles: {
            vertices.resize(in.get<uint32_t>());
            for (ColorVertex& v : vertices) v = in.get<ColorVertex>();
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
