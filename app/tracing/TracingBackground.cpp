/*
 * Fits one sprite over the camera's view at start and again in each late update, so a resized or
 * turned screen is followed.
 */
#include "tracing/TracingBackground.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"

#include <algorithm>

using namespace slate;

void TracingBackground::fit() {
    if (!sprite_) sprite_ = getComponent<render::SpriteRenderer>();
    auto* camera = render::Camera::main(engine());
    if (!sprite_ || !camera) return;
    Rect view = camera->viewportRect();
    if (view.w <= 0 || view.h <= 0) return;
    // A square view counts as landscape, and a missing landscape picture falls back to the
    // portrait one.
    const std::string& picture =
        (view.w < view.h || landscapeSprite.empty()) ? portraitSprite : landscapeSprite;
    if (picture.empty()) return;
    if (sprite_->sprite() != picture) sprite_->setSprite(picture);

    // Cover the view keeping the picture's shape (stretch when its size is unknown).
    float aspect = 0;
    if (auto* r = engine().get<render::Renderer>()) {
        Vec2 s = r->painter().imageSize(picture);
        if (s.x > 0 && s.y > 0) aspect = s.x / s.y;
    }
    Vec2 size{view.w, view.h};
    // With a picture of ratio 1.5, a view of 20 x 10 gives a size of 20 x 13.3 and a view of 10 x
    // 20 gives 30 x 20.
    if (aspect > 0)
        size = (view.w / view.h > aspect) ? Vec2{view.w, view.w / aspect} : Vec2{view.h * aspect, view.h};
    sprite_->setSize(size);
    Vec2 c = view.center();
    Vec3 p = transform().position();
    transform().setPosition({c.x, c.y, p.z});
}
