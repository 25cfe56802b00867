#include "tracing/PointerAllignmentChecker.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "tracing/Game_Manager.h"
#include "tracing/HandGuideHandler.h"
#include "tracing/SceneSearch.h"
#include "tracing/TouchMovementHandler.h"
#include "tracing/TracingCoach.h"

using namespace slate;

GameObject* PointerAllignmentChecker::masksParent() {
    if (!masks_) masks_ = tracing::findByName(scene(), "Masks");
    return masks_.get();
}

void PointerAllignmentChecker::awake() {
    masksParent();
}

void PointerAllignmentChecker::update() {
    auto* touch = TouchMovementHandler::Instance.get();
    auto* input = engine().get<Input>();
    if (!touch || !input) return;
    if (touch->isAligned) {
        if (auto* camera = render::Camera::main(engine())) {
            Vec2 screen = touch->tracingScreenPosition();
            Vec3 w = camera->screenToWorldPoint({screen.x, screen.y, 0});
            scene().instantiate(myMask, Vec3{w.x, w.y, 0}, masksParent());
        }
    }
    // Only the tracing finger's lift counts: another finger or a palm leaving changes nothing.
    auto finger = touch->tracingTouch();
    bool lifted = input->getMouseButtonUp(0) || (finger && finger->phase == TouchPhase::Ended);
    if (lifted) RemovePointer();
}

void PointerAllignmentChecker::onTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().compareTag("myPath")) return;
    touchingPath_ = true;
    if (auto* touch = TouchMovementHandler::Instance.get()) touch->isAligned = true;
}

void PointerAllignmentChecker::onTriggerExit2D(Collider2D& other) {
    if (!other.gameObject().compareTag("myPath")) return;
    touchingPath_ = false;
    if (auto* touch = TouchMovementHandler::Instance.get()) touch->isAligned = false;
    RemovePointer();
}

void PointerAllignmentChecker::RemoveStamps() {
    if (GameObject* masks = masksParent()) {
        auto stamps = masks->transform().children();
        for (auto* stamp : stamps)
            scene().destroy(stamp);
    }
}

void PointerAllignmentChecker::RemovePointer() {
    RemoveStamps();
    // The handler reads as having no pointer once the frame's destroys are done.
    auto* touch = TouchMovementHandler::Instance.get();
    if (!touch || !touch->PointerGO) return;
    const bool interrupted = touch->PointerGO.get() == &gameObject() && !touch->hasHitPathPoints.empty() &&
                             touch->hasHitPathPoints[0] &&
                             !(Game_Manager::Instance && Game_Manager::Instance->isGameEnded);
    scene().destroy(touch->PointerGO.get());
    if (!interrupted) return;
    // A stroke interrupted by a lift or a slide off keeps its progress, but the child has to
    // begin again at the green dot: the hand shows the stroke at once and a voice says so.
    if (HandGuideHandler::Instance) HandGuideHandler::Instance->ShowGuide();
    TracingCoach::Missed(TracingCoach::Miss::Lifted);
}

void PointerAllignmentChecker::onDestroy() {
    // A pointer that goes while it lies on the stroke (the tracing engine removes it when a
    // stroke is finished or abandoned) ends its overlap: the physics layer drops a vanished
    // collider's pairs without an end event, so the end is handled here. Otherwise the stamps
    // would stay and wipe the next stroke's guide where the strokes meet.
    if (!touchingPath_) return;
    touchingPath_ = false;
    if (!masks_) return; // the scene is being torn down
    auto* touch = TouchMovementHandler::Instance.get();
    if (touch && (!touch->PointerGO || touch->PointerGO.get() == &gameObject())) touch->isAligned = false;
    RemoveStamps();
}
