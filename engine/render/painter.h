#pragma once
// The drawing surface the renderer hands to drawables each frame. Coordinates are screen
// pixels, origin at the top-left, y down (like a screenshot). Pictures are content paths
// relative to the content folder ("pictures/bg_sky.png"); they are loaded on first use and
// cached, so objects that are never drawn never cost texture memory.
//
// Each drawing call below makes its command (display_list.h) and hands it to execute(); a
// painter is the set of execute overloads, one per command kind.
#include "engine/core/math.h"
#include "engine/render/display_list.h"

#include <array>
#include <string>
#include <variant>
#include <vector>

namespace slate::render {

class Painter {
  public:
    virtual ~Painter() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;

    void clear(Color c) { execute(draw::Clear{c}); }
    void fillRect(Rect r, Color c) { execute(draw::FillRect{r, c}); }
    void fillRoundRect(Rect r, float radius, Color c) { execute(draw::FillRoundRect{r, radius, c}); }
    void strokeRoundRect(Rect r, float radius, float width, Color c) {
        execute(draw::StrokeRoundRect{r, radius, width, c});
    }
    void fillCircle(Vec2 center, float radius, Color c) { execute(draw::FillCircle{center, radius, c}); }
    void drawLine(const std::vector<Vec2>& points, float width, Color c) {
        execute(draw::Line{points, width, c});
    }
    void drawImage(const std::string& picture, Rect src, Rect dst, Color tint) {
        execute(draw::Image{picture, src, dst, tint});
    }
    void drawImageQuad(const std::string& picture, Rect src, const std::array<Vec2, 4>& corners, Color tint) {
        execute(draw::ImageQuad{picture, src, corners, tint});
    }
    void drawImageSliced(const std::string& picture, Rect border, Rect dst, Color tint, float scale) {
        execute(draw::ImageSliced{picture, border, dst, tint, scale});
    }
    void drawImageQuadMasked(const std::string& picture, Rect src, const std::array<Vec2, 4>& corners,
                             Color tint, const std::vector<MaskShape>& masks, bool visibleInside) {
        execute(draw::ImageMasked{picture, src, corners, tint, masks, visibleInside});
    }
    void drawTriangles(const std::vector<ColorVertex>& vertices) { execute(draw::Triangles{vertices}); }
    void drawPixels(const std::string& key, const PixelImage& image, Rect dst) {
        execute(draw::Pixels{key, image, dst});
    }
    void drawText(const std::string& utf8, const TextStyle& style, Rect box) {
        execute(draw::Text{utf8, style, box});
    }
    void pushClip(Rect r) { execute(draw::PushClip{r}); }
    void popClip() { execute(draw::PopClip{}); }

    // Any command, as a frame's list holds it.
    void run(const DrawCommand& command) {
        std::visit([this](const auto& c) { execute(c); }, command);
    }

    // Natural size of a picture in pixels ({0,0} if it cannot be loaded).
    virtual Vec2 imageSize(const std::string& picture) = 0;
    virtual Vec2 measureText(const std::string& utf8, const TextStyle& style, float wrapWidth = 0) = 0;

    virtual void execute(const draw::Clear&) = 0;
    virtual void execute(const draw::FillRect&) = 0;
    virtual void execute(const draw::FillRoundRect&) = 0;
    virtual void execute(const draw::StrokeRoundRect&) = 0;
    virtual void execute(const draw::FillCircle&) = 0;
    virtual void execute(const draw::Line&) = 0;
    virtual void execute(const draw::Image&) = 0;
    virtual void execute(const draw::ImageQuad&) = 0;
    virtual void execute(const draw::ImageSliced&) = 0;
    virtual void execute(const draw::ImageMasked&) = 0;
    virtual void execute(const draw::Triangles&) = 0;
    virtual void execute(const draw::Pixels&) = 0;
    virtual void execute(const draw::Text&) = 0;
    virtual void execute(const draw::PushClip&) = 0;
    virtual void execute(const draw::PopClip&) = 0;
};

} // namespace slate::render
