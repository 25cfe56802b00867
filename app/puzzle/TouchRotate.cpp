/*
 * Turns its object by 90 degrees on a tap, animated by a routine. onPointerClick starts
 * RotateAnimation unless the puzzle is won or a turn is running; isRotating and the CanvasGroup
 * added in awake block input until the routine ends.
 */
#include "puzzle/TouchRotate.h"
#include "puzzle/GameControl.h"

#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>

using namespace slate;

void TouchRotate::reflect(TypeBuilder<TouchRotate>& t) {
    t.field("rotationDuration", &TouchRotate::rotationDuration);
}

// Rounding stops small errors from adding up over many turns: 89.6 + 90 gives 180.
float TouchRotate::TargetAngle(float start, float angle) {
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    return static_cast<float>(std::nearbyint(static_cast<double>(start) + angle));
}

void TouchRotate::awake() {
    auto* group = gameObject().addComponent<ui::CanvasGroup>();
    group->interactable = true;
    canvasGroup = group;
}

void TouchRotate::onPointerClick(ui::PointerEventData&) {
    if (GameControl::youWin || isRotating) return;
    startRoutine(RotateAnimation(90.f));
}

Routine TouchRotate::RotateAnimation(float angle) {
    isRotating = true;
    if (canvasGroup) canvasGroup->interactable = false;
    float start = GameControl::Wrap360(transform().rotation());
    float target = TargetAngle(start, angle);
    float d = GameControl::ShortestTurn(start, target);
    float duration = std::max(rotationDuration, 0.f);
    float elapsed = 0;
    while (elapsed < duration) {
        float t = std::clamp(elapsed / duration, 0.f, 1.f);
        transform().setRotation(start + t * d);
        elapsed += engine().clock().deltaTime();
        co_await NextFrame{};
    }
    // The last animated step has t below 1, so the exact angle is set here; a duration of 0 skips
    // the loop and jumps straight to it.
    transform().setRotation(target);
    isRotating = false;
    if (canvasGroup) canvasGroup->interactable = true;
}
