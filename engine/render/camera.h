#pragma once
// Orthographic camera looking along +z from its transform's position (its rotation is not
// used). The view shows 2 * orthographicSize world units vertically; when the screen is too
// narrow to show minVisibleWidth units across, the view grows until it does (portrait phones).
// Screen points are pixels with the origin at the bottom-left and y up, like Input.
//
// With `perspective` the camera is a pinhole looking along +z (3D models, a camera image
// behind them): `fieldOfView` is the vertical angle, rays start at the camera and spread.
#include "engine/core/component.h"
#include "engine/core/live_list.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace slate {
class Engine;
}

namespace slate::render {

class Camera : public Component {
  public:
    float orthographicSize = 5; // half the view height in world units
    float minVisibleWidth = 0;  // world units that must fit across the screen
    Color backgroundColor = Color::rgb255(250, 246, 236);
    bool perspective = false;
    float fieldOfView = 60;      // degrees, vertical (perspective only)
    float nearClipPlane = 0.05f; // world units in front of the camera (perspective only)

    static void reflect(TypeBuilder<Camera>& t);

    // The first active, enabled camera of the active scene, else of the surviving objects.
    static Camera* main(Engine& engine);

    // Screen point (pixels, z = distance in front of the camera) <-> world point.
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    // Ray through a screen point: starts on the camera plane, runs along +z.
    Ray screenPointToRay(Vec2 screen) const;

    // Perspective: pixels per world unit at a distance of one unit (the focal length).
    float focalPixels() const;

    // Pixels per world unit for the current screen size.
    float pixelsPerUnit() const;
    // The visible area in world units (width, height), and its bounds (lower-left origin).
    Vec2 viewportSize() const;
    Rect viewportRect() const;

    // Screen size the mapping uses: the renderer's output, or this override when set (>0)
    // or when there is no renderer (default 1280x720).
    void setScreenSizeOverride(int width, int height) { overrideW_ = width, overrideH_ = height; }
    Vec2 screenSize() const;

    void awake() override;
    void onDestroy() override;

  private:
    int overrideW_ = 0, overrideH_ = 0;
    LiveEntry<Camera> live_;
};

} // namespace slate::render
