#pragma once
// A painter that writes down what a frame asks for instead of drawing it. The renderer
// records every frame, compares the record with the one last shown and only replays it into
// the real painter when the two differ, so a screen where nothing moved costs no pixels while
// what is shown is always exactly what a full redraw gives (the record is the whole input of
// the painter). Questions about sizes go straight to the real painter.
#include "engine/render/painter.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace slate::render {

class FrameRecord : public Painter {
  public:
    explicit FrameRecord(Painter& target) : target_(target) {}

    // Starts a new, empty record of a frame of this size.
    void begin(int width, int height) {
        bytes_.clear();
        width_ = width;
        height_ = height;
    }
    // Draws the record into the target painter.
    void replay(Painter& into) const;
    bool sameAs(const FrameRecord& other) const { return bytes_ == other.bytes_; }
    void swap(FrameRecord& other) { bytes_.swap(other.bytes_); }
    size_t size() const { return bytes_.size(); }

    int width() const override { return width_; }
    int height() const override { return height_; }
    void clear(Color c) override;
    void fillRect(Rect r, Color c) override;
    void fillRoundRect(Rect r, float radius, Color c) override;
    void strokeRoundRect(Rect r, float radius, float width, Color c) override;
    void fillCircle(Vec2 center, float radius, Color c) override;
    void drawLine(const std::vector<Vec2>& points, float width, Color c) override;
    void drawImage(const std::string& picture, Rect src, Rect dst, Color tint) override;
    void drawImageQuad(const std::string& picture, Rect src, const std::array<Vec2, 4>& corners, Color tint) override;
    void drawImageSliced(const std::string& picture, Rect border, Rect dst, Color tint, float scale) override;
    void drawImageQuadMasked(const std::string& picture, Rect src, const std::array<Vec2, 4>& corners, Color tint,
                             const std::vector<MaskShape>& masks, bool visibleInside) override;
    Vec2 imageSize(const std::string& picture) override { return target_.imageSize(picture); }
    void drawText(const std::string& utf8, const TextStyle& style, Rect box) override;
    Vec2 measureText(const std::string& utf8, const TextStyle& style, float wrapWidth = 0) override {
        return target_.measureText(utf8, style, wrapWidth);
    }
    void pushClip(Rect r) override;
    void popClip() override;
    void drawTriangles(const std::vector<ColorVertex>& vertices) override;
    // The pixels are not copied: a record is replayed in the frame that made it.
    void drawPixels(const std::string& key, const PixelImage& image, Rect dst) override;

  private:
    template <class T> void put(const T& v) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        bytes_.insert(bytes_.end(), p, p + sizeof(T));
    }
    void put(const std::string& s) {
        put(static_cast<uint32_t>(s.size()));
        bytes_.insert(bytes_.end(), s.begin(), s.end());
    }
    void put(const std::vector<Vec2>& v) {
        put(static_cast<uint32_t>(v.size()));
        for (const Vec2& p : v) put(p);
    }
    void put(const std::vector<MaskShape>& masks);
    void put(const TextStyle& s);

    Painter& target_;
    std::vector<uint8_t> bytes_;
    int width_ = 0, height_ = 0;
};

} // namespace slate::render
