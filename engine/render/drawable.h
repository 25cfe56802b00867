#pragma once
// Anything that puts pixels on screen implements Drawable next to being a Component.
// Each frame the renderer walks the active scene and then the surviving objects (active
// objects, enabled components only) and collects every Drawable it finds:
//   1. World drawables, sorted by sortingOrder() and then by hierarchy order, drawn with
//      the main camera (sprites, lines).
//   2. Overlay drawables, sorted by sortingOrder() (stable, hierarchy order for ties),
//      drawn after the world. An overlay drawable owns its subtree: the renderer does not
//      look for drawables below the object that carries it, so a canvas draws its own
//      children in whatever order it likes.
#include "engine/core/math.h"
#include "engine/render/display_list.h"

#include <vector>

namespace slate {
class Engine;
}

namespace slate::render {

class Camera;
class Painter;

enum class DrawSpace { World, Overlay };

struct DrawContext {
    Painter& painter;
    Engine& engine;
    Camera* camera = nullptr; // main camera of this frame; may be null
    int screenWidth = 0;      // output size in pixels
    int screenHeight = 0;
    // Active mask shapes of this frame, already in painter pixels (see SpriteMask).
    const std::vector<MaskShape>* masks = nullptr;
    // The camera's mapping for this frame (filled in by the renderer).
    Vec2 viewCentre{0, 0};
    float unitPixels = 1;

    // World point -> painter pixels (top-left origin, y down). Without a camera a world
    // unit is one pixel with the origin at the bottom-left (the overlay convention).
    Vec2 worldToScreen(Vec3 world) const;
    // Length of one world unit in pixels (1 without a camera).
    float pixelsPerUnit() const { return unitPixels; }
    // Overlay position (pixels, bottom-left origin, y up: a UI object's world position)
    // -> painter pixels.
    Vec2 overlayToScreen(Vec3 p) const { return {p.x, static_cast<float>(screenHeight) - p.y}; }
    const std::vector<MaskShape>& activeMasks() const;
};

class Drawable {
  public:
    virtual ~Drawable() = default;
    virtual DrawSpace space() const { return DrawSpace::World; }
    virtual int sortingOrder() const { return 0; }
    virtual void draw(DrawContext& ctx) = 0;
};

} // namespace slate::render
