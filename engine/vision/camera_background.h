#pragma once
// Draws the camera picture behind everything else, filling the screen, and gives the main
// camera the real camera's field of view so 3D models land on the markers they belong to.
// The picture is placed so that the camera's principal point sits at the middle of the
// screen (a perspective camera's centre), scaled to cover the screen.
//
// Without a camera picture it draws a friendly stand-in: a picture (portrait or landscape,
// whichever fits the screen) or a colour.
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/drawable.h"

#include <string>

namespace slate::vision {

class CameraBackground : public Component, public render::Drawable {
  public:
    std::string portrait; // content paths of the stand-in pictures
    std::string landscape;
    Color color = Color::rgb255(255, 246, 227);

    static void reflect(TypeBuilder<CameraBackground>& t);

    int sortingOrder() const override { return -30000; }
    void draw(render::DrawContext& ctx) override;
    void lateUpdate() override;
    void awake() override;
    void onDestroy() override;

    // Where the camera picture goes on a screen of this size, and the vertical field of view
    // that matches it (false while there is no picture).
    bool placement(int screenW, int screenH, Rect& dst, float& verticalFov) const;

  private:
    bool registered_ = false;
};

} // namespace slate::vision
