#pragma once
// What a frame draws, as data: one command per drawing call, holding that call's arguments.
// A frame is a list of these (the renderer keeps the one on screen and compares the next with
// it), and every painter executes each kind; a kind added here is a compile error in every
// painter that does not draw it, and a field added to a command or a style takes part in the
// comparison of frames (frame_record.cpp walks every field) without anything else to update.
#include "engine/core/math.h"

#include <array>
#include <cstdint>
#include <string>
#include <variant>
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
    bool operator==(const TextStyle&) const = default;
};

// A shape that hides parts of masked pictures (the tracing stamps): a picture's alpha, placed
// as a quad on screen. A picture-less mask is a filled ellipse inside the quad.
struct MaskShape {
    std::string picture;         // optional
    std::array<Vec2, 4> corners; // top-left, top-right, bottom-right, bottom-left
    bool operator==(const MaskShape&) const = default;
};

// A corner of a coloured triangle (3D models are drawn as lit, depth-sorted triangles).
struct ColorVertex {
    Vec2 position; // painter pixels
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const ColorVertex&) const = default;
};

// Pixels handed over by the caller (a camera image): rows of RGBA bytes. Not copied: a frame
// is drawn while its caller still holds them, and the version tells a new picture apart.
struct PixelImage {
    int width = 0, height = 0;
    int stride = 0; // bytes per row
    const uint8_t* rgba = nullptr;
    long long version = 0; // changes whenever the pixels do
    bool operator==(const PixelImage&) const = default;
};

// Screen pixels, origin top-left, y down; pictures are content paths (see painter.h).
namespace draw {

// The whole output, or only the current clip.
struct Clear {
    Color color;
    bool operator==(const Clear&) const = default;
};
struct FillRect {
    Rect rect;
    Color color;
    bool operator==(const FillRect&) const = default;
};
struct FillRoundRect {
    Rect rect;
    float radius = 0;
    Color color;
    bool operator==(const FillRoundRect&) const = default;
};
struct StrokeRoundRect {
    Rect rect;
    float radius = 0;
    float width = 0;
    Color color;
    bool operator==(const StrokeRoundRect&) const = default;
};
struct FillCircle {
    Vec2 center;
    float radius = 0;
    Color color;
    bool operator==(const FillCircle&) const = default;
};
// A polyline with round joins, width in pixels.
struct Line {
    std::vector<Vec2> points;
    float width = 0;
    Color color;
    bool operator==(const Line&) const = default;
};
// `src` in picture pixels (w == 0: the whole picture); negative destination sizes mirror.
struct Image {
    std::string picture;
    Rect src;
    Rect dst;
    Color tint;
    bool operator==(const Image&) const = default;
};
// Any quad (turned / flipped): corners top-left, top-right, bottom-right, bottom-left.
struct ImageQuad {
    std::string picture;
    Rect src;
    std::array<Vec2, 4> corners;
    Color tint;
    bool operator==(const ImageQuad&) const = default;
};
// Nine-slice: `border` = left, top, right, bottom in picture pixels; drawn at `scale`.
struct ImageSliced {
    std::string picture;
    Rect border;
    Rect dst;
    Color tint;
    float scale = 1;
    bool operator==(const ImageSliced&) const = default;
};
// A picture drawn only outside the masks (or only inside them).
struct ImageMasked {
    std::string picture;
    Rect src;
    std::array<Vec2, 4> corners;
    Color tint;
    std::vector<MaskShape> masks;
    bool visibleInside = false;
    bool operator==(const ImageMasked&) const = default;
};
// Three corners each, drawn in order (later ones on top).
struct Triangles {
    std::vector<ColorVertex> vertices;
    bool operator==(const Triangles&) const = default;
};
// Caller-owned pixels into `dst`; `key` names a texture kept between frames and updated only
// when the image's version changes.
struct Pixels {
    std::string key;
    PixelImage image;
    Rect dst;
    bool operator==(const Pixels&) const = default;
};
// Text inside a box.
struct Text {
    std::string text;
    TextStyle style;
    Rect box;
    bool operator==(const Text&) const = default;
};
// Clipping (scroll views): nested clips intersect.
struct PushClip {
    Rect rect;
    bool operator==(const PushClip&) const = default;
};
struct PopClip {
    bool operator==(const PopClip&) const = default;
};

} // namespace draw

using DrawCommand =
    std::variant<draw::Clear, draw::FillRect, draw::FillRoundRect, draw::StrokeRoundRect, draw::FillCircle,
                 draw::Line, draw::Image, draw::ImageQuad, draw::ImageSliced, draw::ImageMasked,
                 draw::Triangles, draw::Pixels, draw::Text, draw::PushClip, draw::PopClip>;
using DisplayList = std::vector<DrawCommand>;

} // namespace slate::render
