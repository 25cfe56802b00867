/*
 * Draws a single line by adding points to a LineRenderer while the primary pointer is held. A
 * press starts the line, update() extends it, and a release clears isDrawing but leaves the line
 * visible until the next press replaces it.
 */
#include "tracing/LineDrawer.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"

using namespace slate;

void LineDrawer::start() {
    line = getComponent<render::LineRenderer>();
    if (line) line->setPositionCount(0);
}

// Returns false and leaves out unchanged if there is no input or camera. z is set to 0 so that
// distances are measured in the drawing plane.
bool LineDrawer::pointerWorld(Vec3& out) const {
    auto* input = engine().get<Input>();
    auto* camera = render::Camera::main(engine());
    if (!input || !camera) return false;
    Vec2 screen = input->primaryPosition();
    out = camera->screenToWorldPoint({screen.x, screen.y, 0});
    out.z = 0;
    return true;
}

void LineDrawer::update() {
    auto* input = engine().get<Input>();
    if (!input || !line) return;
    // The primary button: mouse button 0 or, on a touch screen, the first finger.
    bool down = input->getPrimaryButtonDown();
    bool held = input->getPrimaryButton();
    bool up = input->getPrimaryButtonUp();

    Vec3 w;
    if (down && pointerWorld(w)) {
        line->setPositions({w});
        previousPosition = w;
        isDrawing = true;
    }
    // isDrawing is set only by a press that found a world position, so holding the button after a
    // failed press draws nothing.
    if (held && isDrawing && pointerWorld(w)) {
        if ((w - previousPosition).length() > minDistance) {
            // The count must grow first, so that the new last index exists when it is written.
            line->setPositionCount(line->positionCount() + 1);
            line->setPosition(line->positionCount() - 1, w);
            previousPosition = w;
        }
    }
    if (up) isDrawing = false;
}
