#include "engine/vision/camera_background.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/painter.h"
#include "engine/vision/tracking.h"

#include <algorithm>
#include <cmath>

namespace slate::vision {

void CameraBackground::reflect(TypeBuilder<CameraBackground>& t) {
    t.field("portrait", &CameraBackground::portrait);
    t.field("landscape", &CameraBackground::landscape);
    t.field("color", &CameraBackground::color);
}

void CameraBackground::awake() {
    Tracking::of(engine()).addViewer(this);
    registered_ = true;
}

void CameraBackground::onDestroy() {
    // Only a component whose awake ran has a viewer to remove, and Tracking may already be gone by
    // now.
    if (registered_)
        if (auto* t = engine().get<Tracking>()) t->removeViewer(this);
    registered_ = false;
}

bool CameraBackground::placement(int W, int H, Rect& dst, float& fov) const {
    auto* t = engine().get<Tracking>();
    if (!t || !t->hasPicture()) return false;
    const TrackedFrame& f = t->current();
    const Image& img = *f.image;
    if (img.empty() || W <= 0 || H <= 0) return false;
    const CameraModel& cam = f.camera;
    // Cover the screen, the principal point at its middle (an off-centre calibration leaves
    // a thin black edge rather than misplacing the models).
    float s = std::max(float(W) / img.width, float(H) / img.height);
    // A 640 x 480 picture on a 1280 x 720 screen gets s = 2; with cy = 240 its top lies at 360 -
    // 480 = -120.
    dst = {W * 0.5f - cam.cx * s, H * 0.5f - cam.cy * s, img.width * s, img.height * s};
    // The focal length scales with the picture: with fy = 600 and s = 2, half the height over it
    // is 360 / 1200, about 33.4 degrees in all.
    fov = rad2deg(2 * std::atan(H * 0.5f / (cam.fy * s)));
    return std::isfinite(fov) && fov > 0;
}

void CameraBackground::lateUpdate() {
    auto* cam = render::Camera::main(engine());
    if (!cam || !cam->perspective) return;
    Vec2 screen = cam->screenSize();
    Rect dst;
    float fov;
    // Without a picture the camera keeps the field of view it last had.
    if (placement(int(screen.x), int(screen.y), dst, fov)) cam->fieldOfView = fov;
}

void CameraBackground::draw(render::DrawContext& ctx) {
    Rect dst;
    float fov;
    if (placement(ctx.screenWidth, ctx.screenHeight, dst, fov)) {
        // Needs no null check, as placement has just succeeded through the same Tracking.
        auto* t = engine().get<Tracking>();
        const Image& img = *t->current().image;
        render::PixelImage px{img.width, img.height, img.width * 4, img.rgba.data(), t->pictureVersion()};
        ctx.painter.fillRect({0, 0, float(ctx.screenWidth), float(ctx.screenHeight)}, Color::black());
        ctx.painter.drawPixels("camera", px, dst);
        return;
    }
    ctx.painter.fillRect({0, 0, float(ctx.screenWidth), float(ctx.screenHeight)}, color);
    // A square screen counts as portrait; either picture stands in for the other when that one is
    // empty.
    const std::string& pic = ctx.screenWidth > ctx.screenHeight ? (landscape.empty() ? portrait : landscape)
                                                                : (portrait.empty() ? landscape : portrait);
    if (pic.empty()) return;
    Vec2 size = ctx.painter.imageSize(pic);
    if (size.x <= 0 || size.y <= 0) return;
    // Cover: crop the picture to the screen's shape around its middle.
    float sw = float(ctx.screenWidth), sh = float(ctx.screenHeight);
    float scale = std::max(sw / size.x, sh / size.y);
    // An 800 x 800 picture on a 1000 x 500 screen has scale 1.25, so the crop is 800 x 400,
    // starting 200 down.
    float cw = sw / scale, ch = sh / scale;
    ctx.painter.drawImage(pic, {(size.x - cw) / 2, (size.y - ch) / 2, cw, ch}, {0, 0, sw, sh},
                          Color::white());
}

} // namespace slate::vision
