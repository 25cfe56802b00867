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
#include <utility>
#include <vector>

namespace slate::render {

class FrameRecord : public Painter {
  public:
    explicit FrameRecord(Painter& target) : target_(target) {}

    // Starts a new, empty record of a frame of this size.
    void begin(int width, int height) {
        bytes_.clear();
        ops_.clear();
        clipDepth_ = 0;
        unbalanced_ = false;
        width_ = width;
        height_ = height;
    }
    // Draws the record into the target painter.
    void replay(Painter& into) const;
    bool sameAs(const FrameRecord& other) const { return bytes_ == other.bytes_; }
    // Where this frame can differ from `shown` (a frame of the same size on screen): the calls
    // before the first and after the last that differ are the same in both, so only the
    // bounds of the differing calls, old and new, can change. False when that is the whole
    // screen or cannot be told (a changed clip or clear, pixels handed over by the caller).
    bool changedRegion(const FrameRecord& shown, Rect& region) const;
    void swap(FrameRecord& other) {
        bytes_.swap(other.bytes_);
        ops_.swap(other.ops_);
        std::swap(unbalanced_, other.unbalanced_);
        std::swap(width_, other.width_);
        std::swap(height_, other.height_);
    }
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
    void drawImageQuad(const std::string& picture, Rect src, const std::array<Vec2, 4>& corners,
                       Color tint) override;
    void drawImageSliced(const std::string& picture, Rect border, Rect dst, Color tint, float scale) override;
    void drawImageQuadMasked(const std::string& picture, Rect src, const std::array<Vec2, 4>& corners,
                             Color tint, const std::vector<MaskShape>& masks, bool visibleInside) override;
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
        for (const Vec2& p : v)
            put(p);
    }
    void put(const std::vector<MaskShape>& masks);
    void put(const TextStyle& s);

    // Where each call's bytes are and what of the screen it can touch (whole = anywhere).
    struct Call {
        uint32_t begin, end;
        Rect bounds;
        bool whole;
    };
    size_t open() const { return bytes_.size(); }
    void close(size_t begin, Rect bounds, bool whole = false);
    Rect textBounds(const std::string& utf8, const TextStyle& style, Rect box);
    bool sameCall(const Call& a, const FrameRecord& other, const Call& b) const;
    bool maskedChange(const Call& a, const FrameRecord& other, const Call& b, Rect& out) const;

    Painter& target_;
    std::vector<uint8_t> bytes_;
    std::vector<Call> ops_;
    int clipDepth_ = 0;
    bool unbalanced_ = false; // a clip popped that was never pushed
    int width_ = 0, height_ = 0;
};

} // namespace slate::render
