/*
 * Picks a picture by the shape of the rectangle and computes the centred part of it that has the
 * same proportions. This runs every frame after start, so the last picture and size are remembered
 * and the work is repeated only when one of them changes.
 */
#include "shell/ScreenBackground.h"

#include "engine/core/engine.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

void ScreenBackground::fit() {
    auto* image = getComponent<slate::ui::Image>();
    auto* rt = getComponent<slate::ui::RectTransform>();
    if (!image || !rt) return;
    slate::Rect r = rt->rect();
    if (r.w <= 0 || r.h <= 0) return;
    // A square counts as wide and prefers the landscape picture.
    bool wide = r.w >= r.h;
    const std::string& preferred = wide ? landscape : portrait;
    const std::string& picture = preferred.empty() ? (wide ? portrait : landscape) : preferred;
    if (picture.empty()) return;
    if (picture == lastPicture_ && r.w == lastW_ && r.h == lastH_) return;
    lastPicture_ = picture;
    lastW_ = r.w, lastH_ = r.h;
    image->preserveAspect = false;
    image->type = slate::ui::ImageType::Simple;
    slate::Rect source{};
    if (auto* renderer = engine().get<slate::render::Renderer>()) {
        slate::Vec2 size = renderer->painter().imageSize(picture);
        if (size.x > 0 && size.y > 0) {
            // Width over height for both. A 1080 x 1920 rectangle wants 0.5625; a 1536 x 2048
            // picture has 0.75, so it keeps 2048 * 0.5625 = 1152 of its width, starting at x =
            // (1536 - 1152) / 2 = 192.
            float want = r.w / r.h, have = size.x / size.y;
            if (have > want) { // wider than the screen: trim the sides
                float w = size.y * want;
                source = {(size.x - w) / 2, 0, w, size.y};
            } else { // taller: trim top and bottom evenly
                float h = size.x / want;
                source = {0, (size.y - h) / 2, size.x, h};
            }
        }
    }
    image->setSprite(picture, source);
}
