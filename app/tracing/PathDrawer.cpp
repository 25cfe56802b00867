/*
 * Carries one stroke's Path and builds the components that go with it. CreatePath makes a starting
 * shape around the object's position, and DrawPath measures the path's gaps and gives the edge
 * collider and the line their points.
 */
#include "tracing/PathDrawer.h"

#include "engine/physics/physics2d.h"
#include "engine/render/line_renderer.h"

#include <cmath>

using namespace slate;

void PathDrawer::start() {
    // What the child sees are the guide and fill pictures; the line only helps authoring.
    if (!myLineRenderer) myLineRenderer = getComponent<render::LineRenderer>();
    if (myLineRenderer) myLineRenderer->setEnabled(false);
}

void PathDrawer::CreatePath() {
    Vec3 p = transform().position();
    path = Path({p.x, p.y});
    myLineRenderer = gameObject().addComponent<render::LineRenderer>();
    myLineRenderer->setWidthMultiplier(0.2f);
}

// The distances come from the path member, while the collider and line use the points argument,
// which may hold a different number of points.
void PathDrawer::DrawPath(const std::vector<Vec2>& points) {
    int n = path.NumPoints();
    // n points have n - 1 gaps, and a path of none or one gets an empty list. Points (0, 0) and
    // (3, 4) give a single entry of 5.
    pointsDistance.assign(static_cast<size_t>(n > 0 ? n - 1 : 0), 0.f);
    for (int i = 0; i + 1 < n; ++i) {
        float dx = path[i].x - path[i + 1].x, dy = path[i].y - path[i + 1].y;
        pointsDistance[static_cast<size_t>(i)] = std::sqrt(dx * dx + dy * dy);
    }

    auto* collider = getComponent<EdgeCollider2D>();
    // An existing collider is reused, so repeated calls don't pile up colliders.
    if (!collider) collider = gameObject().addComponent<EdgeCollider2D>();
    collider->offset = {0, 0};
    collider->setPoints(points);

    // The line is optional; distances and collider are already set by now.
    if (!myLineRenderer) return;
    myLineRenderer->setPositionCount(static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        myLineRenderer->setPosition(static_cast<int>(i), {points[i].x, points[i].y, 0});
}
