/*
 * Converts world points to the painter's top-left, y-down pixels and hands out the frame's masks,
 * or a shared empty list when none are set.
 */
#include "engine/render/drawable.h"

namespace slate::render {

Vec2 DrawContext::worldToScreen(Vec3 w) const {
    if (!camera) return {w.x, static_cast<float>(screenHeight) - w.y};
    return {(w.x - viewCentre.x) * unitPixels + screenWidth * 0.5f,
            screenHeight * 0.5f - (w.y - viewCentre.y) * unitPixels};
}

const std::vector<MaskShape>& DrawContext::activeMasks() const {
    static const std::vector<MaskShape> none;
    return masks ? *masks : none;
}

} // namespace slate::render
