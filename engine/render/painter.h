#pragma once
// The drawing surface the renderer hands to drawables each frame. Coordinates are screen
// pixels, origin at the top-left, y down (like a screenshot). Pictures are content paths
// relative to the content folder ("pictures/bg_sky.png"); they are loaded on first use and
// cached, so objects that are never drawn never cost texture memory.
//
// Each drawing call below makes its command (display_list.h) and hands it to execute(); a
// painter is the set of execute overloads, one per command kind. A command that holds names or
// lists is made in one kept per painter and kind, so a busy frame's thousand calls reuse their
// strings' and lists' storage instead of allocating each; execute() only reads its command
// for the length of the call (a painter that keeps one copies it).
#include "engine/core/math.h"
#include "engine/render/display_list.h"

#include <array>
#include <span>
#include <string>
#include <utility>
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
        emit(scratch_.line, [&](draw::Line& l) {
            l.points.assign(points.begin(), points.end());
            l.width = width;
            l.color = c;
        });
    }
    void drawImage(const std::string& picture, Rect src, Rect dst, Color tint) {
        emit(scratch_.image, [&](draw::Image& i) {
            i.picture.assign(picture);
            i.src = src;
            i.dst = dst;
            i.tint = tint;
        });
    }
    void drawImageQuad(const std::string& picture, Rect src, const std::array<Vec2, 4>& corners, Color tint) {
        emit(scratch_.quad, [&](draw::ImageQuad& q) {
            q.picture.assign(picture);
            q.src = src;
            q.corners = corners;
            q.tint = tint;
        });
    }
    void drawImageSliced(const std::string& picture, Rect border, Rect dst, Color tint, float scale) {
        emit(scratch_.sliced, [&](draw::ImageSliced& s) {
            s.picture.assign(picture);
            s.border = border;
            s.dst = dst;
            s.tint = tint;
            s.scale = scale;
        });
    }
    void drawImageQuadMasked(const std::string& picture, Rect src, const std::array<Vec2, 4>& corners,
                             Color tint, const std::vector<MaskShape>& masks, bool visibleInside) {
        emit(scratch_.masked, [&](draw::ImageMasked& m) {
            m.picture.assign(picture);
            m.src = src;
            m.corners = corners;
            m.tint = tint;
            m.masks.assign(masks.begin(), masks.end());
            m.visibleInside = visibleInside;
        });
    }
    void drawTriangles(const std::vector<ColorVertex>& vertices) {
        emit(scratch_.triangles,
             [&](draw::Triangles& t) { t.vertices.assign(vertices.begin(), vertices.end()); });
    }
    void drawPixels(const std::string& key, const PixelImage& image, Rect dst) {
        emit(scratch_.pixels, [&](draw::Pixels& p) {
            p.key.assign(key);
            p.image = image;
            p.dst = dst;
        });
    }
    void drawText(const std::string& utf8, const TextStyle& style, Rect box) {
        emit(scratch_.text, [&](draw::Text& t) {
            t.text.assign(utf8);
            t.style = style;
            t.box = box;
        });
    }
    void pushClip(Rect r) { execute(draw::PushClip{r}); }
    void popClip() { execute(draw::PopClip{}); }

    // Any command, as a frame's list holds it.
    void run(const DrawCommand& command) {
        std::visit([this](const auto& c) { execute(c); }, command);
    }

    // A whole frame's commands, just before they are run: a painter may get ready what they
    // need all at once (the SDL painter decodes the pictures the frame opens side by side).
    virtual void prepare(std::span<const DrawCommand> frame) { (void)frame; }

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

  private:
    // Fills the kept command of its kind and runs it. A call made from inside an execute (a
    // painter drawing one command through another) gets a command of its own, so the one being
    // executed is never written over.
    template <class Command, class Fill> void emit(Command& kept, Fill fill) {
        if (emitting_) {
            Command own;
            fill(own);
            execute(own);
            return;
        }
        struct Busy {
            bool& flag;
            explicit Busy(bool& f) : flag(f) { flag = true; }
            ~Busy() { flag = false; }
        } busy(emitting_);
        fill(kept);
        execute(std::as_const(kept));
    }
    struct Scratch {
        draw::Line line;
        draw::Image image;
        draw::ImageQuad quad;
        draw::ImageSliced sliced;
        draw::ImageMasked masked;
        draw::Triangles triangles;
        draw::Pixels pixels;
        draw::Text text;
    } scratch_;
    bool emitting_ = false;
};

} // namespace slate::render
