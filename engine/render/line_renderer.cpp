/*
 * Draws a polyline through stored points: each draw maps them to painter pixels in a reused buffer
 * and issues one drawLine call. Call setPositionCount before setPosition, which only overwrites
 * existing entries and logs an error for other indices.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/log.h"
#include "engine/render/painter.h"

namespace slate::render {

void LineRenderer::reflect(TypeBuilder<LineRenderer>& t) {
    t.field("positions", &LineRenderer::positions_);
    t.field("widthMultiplier", &LineRenderer::widthMultiplier_);
    t.field("color", &LineRenderer::color_);
    t.field("useWorldSpace", &LineRenderer::useWorldSpace_);
    t.field("sortingOrder", &LineRenderer::sortingOrder_);
}

void LineRenderer::setPositionCount(int n) {
    // A negative count becomes 0; shrinking drops points from the end, and growing keeps the ones
    // already set.
    positions_.resize(static_cast<size_t>(std::max(0, n)));
}

void LineRenderer::setPosition(int i, Vec3 p) {
    if (i < 0 || i >= positionCount()) {
        log::error(log::format("LineRenderer.setPosition: index {0} is outside the {1} positions.", i,
                               positionCount()));
        return;
    }
    positions_[static_cast<size_t>(i)] = p;
}

Vec3 LineRenderer::getPosition(int i) const {
    if (i < 0 || i >= positionCount()) {
        log::error(log::format("LineRenderer.getPosition: index {0} is outside the {1} positions.", i,
                               positionCount()));
        return {};
    }
    return positions_[static_cast<size_t>(i)];
}

void LineRenderer::draw(DrawContext& ctx) {
    if (positions_.empty() || widthMultiplier_ <= 0 || color_.a <= 0) return;
    scratch_.clear();
    const Transform& t = transform();
    for (const Vec3& p : positions_)
        scratch_.push_back(ctx.worldToScreen(useWorldSpace_ ? p : t.transformPoint(p)));
    ctx.painter.drawLine(scratch_, widthMultiplier_ * ctx.pixelsPerUnit(), color_);
}

} // namespace slate::render
