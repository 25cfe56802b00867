#pragma once
// The drawing surface the renderer hands to drawables each frame. Coordinates are screen
// pixels, origin at the top-left, y down (like a screenshot). Pictures are content paths
// relative to the content folder ("pictures/bg_sky.png"); they are loaded on first use and
// cached, so objects that are never drawn never cost texture memory.
#include "engine/core/math.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace slate::render {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    std::string font = "fonts/Andika-Bold.ttf"; // content path; Devanagari needs a Devanagari font
    float size = 32;                            // pixels
    Color color = Color::black();
    HAlign halign = HAlign::Center;
    VAlign valign = VAlign::Middle;
    bool wrap = false;       // wrap words to the box width
    bool devanagari = false; // shape as Devanagari (else chosen from the text)
    bool bold = false;       // slanted / emboldened by the font engine: for faces
    bool italic = false;     // without a bold or italic file of their own
    float outlineWidth = 0;  // pixels, drawn under the text
    Color outlineColor = Color::black();
    Vec2 shadowOffset{0, 0}; // pixels; zero = no shadow
    Color shadowColor{0, 0, 0, 0.35f};
    bool editing = false; // a text being typed: it changes every keystroke, so few are kept
};

// A shape that hides parts of masked pictures (the tracing stamps): a picture's alpha, placed
// as a quad on screen. A picture-less mask is a filled ellipse inside the quad.
struct MaskShape {
    std::string picture;         // optional
    std::array<Vec2, 4> corners; // top-left, top-right, bottom-right, bottom-left
};

// A corner of a coloured triangle (3D models are drawn as lit, depth-sorted triangles).
struct ColorVertex {
    Vec2 position; // painter pixels
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Pixels handed over by the caller (a camera image): rows of RGBA bytes.
struct PixelImage {
    int width = 0, height = 0;
    int stride = 0; // bytes per row
    const uint8_t* rgba = nullptr;
    long long version = 0; // changes whenever the pixels do
};

// Every drawing call is also written down by FrameRecord (frame_record.h): a new one must be
// recorded and replayed there too.
class Painter {
  public:
    virtual ~Painter() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Solid fills. clear covers the whole output, or only the current clip.
    virtual void clear(Color c) = 0;
    virtual void fillRect(Rect r, Color c) = 0;
    virtual void fillRoundRect(Rect r, float radius, Color c) = 0;
    virtual void strokeRoundRect(Rect r, float radius, float width, Color c) = 0;
    virtual void fillCircle(Vec2 center, float radius, Color c) = 0;
    // A polyline with round joins, width in pixels.
    virtual void drawLine(const std::vector<Vec2>& points, float width, Color c) = 0;

    // Pictures. `src` in picture pixels (w == 0: whole picture).
    virtual void drawImage(const std::string& picture, Rect src, Rect dst, Color tint) = 0;
    // Any quad (rotated / flipped): corners top-left, top-right, bottom-right, bottom-left.
    virtual void drawImageQuad(const std::string& picture, Rect src, const std::array<Vec2, 4>& corners,
                               Color tint) = 0;
    // Nine-slice: `border` = left, top, right, bottom in picture pixels; drawn at `scale`.
    virtual void drawImageSliced(const std::string& picture, Rect border, Rect dst, Color tint,
                                 float scale) = 0;
    // A picture drawn only outside the given masks.
    virtual void drawImageQuadMasked(const std::string& picture, Rect src, const std::array<Vec2, 4>& corners,
                                     Color tint, const std::vector<MaskShape>& masks, bool visibleInside) = 0;
    // Triangles, three corners each, drawn in the given order (later ones on top). Every
    // backend that puts pixels on screen implements this and drawPixels; recording painters
    // of tests may leave them out.
    virtual void drawTriangles(const std::vector<ColorVertex>&) {}
    // Caller-owned pixels into `dst`; `key` names a texture kept between frames and updated
    // only when the image's version changes.
    virtual void drawPixels(const std::string& /*key*/, const PixelImage&, Rect /*dst*/) {}

    // Natural size of a picture in pixels ({0,0} if it cannot be loaded).
    virtual Vec2 imageSize(const std::string& picture) = 0;

    // Text inside a box.
    virtual void drawText(const std::string& utf8, const TextStyle& style, Rect box) = 0;
    virtual Vec2 measureText(const std::string& utf8, const TextStyle& style, float wrapWidth = 0) = 0;

    // Clipping (scroll views): nested clips intersect.
    virtual void pushClip(Rect r) = 0;
    virtual void popClip() = 0;
};

} // namespace slate::render
