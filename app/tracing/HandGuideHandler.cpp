/*
 * Animates the hand picture along the current path, using routines for the timed parts and
 * update() for the travel. ShowGuide starts ShowRoutine, which picks the drawer for currentNumPath
 * and either awaits DotRoutine or sets isMoving, after which update() moves the hand from point to
 * point. storedRoutine_ holds the latest routine so that a new request can stop it first.
 * ClearGuideState is the common way back to the start, and Instance is how other components reach
 * the hand.
 */
#include "tracing/HandGuideHandler.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tracing/Game_Manager.h"
#include "tracing/PathDrawer.h"
#include "tracing/PathGenerateHandler.h"
#include "tracing/TouchMovementHandler.h"

#include <algorithm>
#include <cmath>

using namespace slate;

Handle<HandGuideHandler> HandGuideHandler::Instance;

namespace {
// Gives null when the handler, the path object or its PathDrawer is absent, so callers need just
// one check.
PathDrawer* drawerOf(int index) {
    auto* handler = PathGenerateHandler::Instance.get();
    if (!handler) return nullptr;
    GameObject* o = handler->pathAt(index);
    return o ? o->getComponent<PathDrawer>() : nullptr;
}
} // namespace

void HandGuideHandler::awake() {
    Instance = this;
    isShowGuide = false;
    isMoving = false;
}

void HandGuideHandler::onDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void HandGuideHandler::start() {
    if (!handGuide) return;
    // Every later scale is computed from this value, so repeated pulses don't build on each other.
    originalScale = handGuide->transform().localScale();
    handGuide->setActive(false);
    auto* handler = PathGenerateHandler::Instance.get();
    if (handler && handler->pathCount() > 0)
        if (PathDrawer* first = drawerOf(0); first && first->path.NumPoints() >= 1) placeHand(first->path[0]);
}

void HandGuideHandler::placeHand(Vec2 p) {
    if (!handGuide) return;
    Vec3 now = handGuide->transform().position();
    // Keeps the hand's own z, so its depth in the scene doesn't change.
    handGuide->transform().setPosition({p.x, p.y, now.z});
}

void HandGuideHandler::setHandScale(float factor) {
    if (!handGuide) return;
    Vec3 scale = originalScale * factor;
    // Forcing the sign instead of flipping it keeps the hand mirrored however often this runs. A
    // change to mirrored shows at the next call.
    if (mirrored) scale.x = -std::fabs(scale.x);
    handGuide->transform().setLocalScale(scale);
}

void HandGuideHandler::stopStoredRoutine() {
    if (storedRoutine_) stopRoutine(storedRoutine_);
    storedRoutine_ = {};
}

void HandGuideHandler::ShowGuide() {
    stopStoredRoutine();
    if (held) {
        HideGuide();
        return;
    }
    storedRoutine_ = startRoutine(ShowRoutine());
}

Routine HandGuideHandler::ShowRoutine() {
    isShowGuide = false;
    isMoving = false;
    currentPointIndex = 0;
    loopCount = 0;
    setHandScale(1);

    auto* handler = PathGenerateHandler::Instance.get();
    auto* touch = TouchMovementHandler::Instance.get();
    // The index can equal the path count once the last path is done; then there is nothing to
    // show.
    if (!handler || !touch || touch->currentNumPath < 0 || touch->currentNumPath >= handler->pathCount())
        co_return;
    PathDrawer* drawer = drawerOf(touch->currentNumPath);
    if (!drawer) co_return;
    _pathDrawer = drawer;

    const Path& path = drawer->path;
    // Two points 0.2 apart count as a dot and pulse; two points 0.5 apart are a short line and are
    // travelled.
    if (path.NumPoints() == 2 && Vec2::distance(path[0], path[1]) < DOT_THRESHOLD) {
        co_await DotRoutine();
        co_return;
    }
    co_await WaitSeconds{0.1f};
    // Checked again because held may have been set during the wait.
    if (held) {
        HideGuide();
        co_return;
    }
    if (handGuide) {
        handGuide->setActive(true);
        // The path is reached through the handle again, since the drawer may have been destroyed
        // during the wait.
        if (_pathDrawer && _pathDrawer->path.NumPoints() >= 2) {
            placeHand(_pathDrawer->path[0]);
            currentPointIndex = 0;
        }
        isShowGuide = true;
        isMoving = true;
    }
}

// Pulses the hand midway between the two points, then hides it. isMoving stays false, so update()
// doesn't move the hand meanwhile. Two pulses of 0.5 s down, 0.5 s up and a 0.2 s pause, plus the
// final 0.5 s, take about 2.9 s.
Routine HandGuideHandler::DotRoutine() {
    if (!handGuide || !_pathDrawer || _pathDrawer->path.NumPoints() < 2) co_return;
    const Path& path = _pathDrawer->path;
    placeHand((path[0] + path[1]) * 0.5f);
    handGuide->setActive(true);
    isShowGuide = true;

    for (int pulse = 0; pulse < PULSE_COUNT; ++pulse) {
        for (int phase = 0; phase < 2; ++phase) {
            float from = phase == 0 ? PULSE_SCALE_MAX : PULSE_SCALE_MIN;
            float to = phase == 0 ? PULSE_SCALE_MIN : PULSE_SCALE_MAX;
            float elapsed = 0;
            while (elapsed < PULSE_DURATION) {
                elapsed += engine().clock().deltaTime();
                // Capped at 1 so a long frame can't overshoot the end scale. Shrinking from 1.0 to
                // 0.6, an elapsed 0.25 s gives t = 0.5 and a scale of 0.8.
                float t = std::min(1.f, elapsed / PULSE_DURATION);
                setHandScale(from + (to - from) * t);
                co_await NextFrame{};
            }
        }
        co_await WaitSeconds{0.2f};
    }
    setHandScale(1);
    co_await WaitSeconds{0.5f};
    HideGuide();
}

void HandGuideHandler::update() {
    if (!isMoving) return;
    if (Game_Manager::Instance && Game_Manager::Instance->isGameEnded) return;
    PathDrawer* drawer = _pathDrawer.get();
    if (!drawer || drawer->path.NumPoints() < 2 || !handGuide) return;
    const Path& path = drawer->path;
    int n = path.NumPoints();
    if (currentPointIndex < 0 || currentPointIndex + 1 >= n) currentPointIndex = 0;

    Transform& hand = handGuide->transform();
    Vec3 s = hand.position();
    Vec2 target2 = path[currentPointIndex + 1];
    Vec3 target{target2.x, target2.y, s.z};
    // The floor of 0.05 keeps the hand moving forward even if speedFactor is zero or negative.
    // With a factor of 0.5 and a frame of 0.02 s the step is 0.02 units.
    float step = HAND_GUIDE_SPEED * std::max(speedFactor, 0.05f) * engine().clock().deltaTime();
    Vec3 delta = target - s;
    float remaining = delta.length();
    // Landing exactly on the target avoids overshoot, and the test for zero keeps the division
    // below valid.
    if (remaining <= step || remaining == 0)
        hand.setPosition(target);
    else
        hand.setPosition(s + delta * (step / remaining));

    // Uses the position from before this frame's move, so a point normally counts as reached one
    // frame after the hand lands on it.
    if (Vec2::distance(s.xy(), target2) < 0.01f) {
        currentPointIndex += 1;
        // With three points, index 1 means there is still a segment to go and index 2 means the
        // lap is done.
        if (currentPointIndex < n - 1) return;
        loopCount += 1;
        if (loopCount < MAX_LOOPS) {
            currentPointIndex = 0;
            placeHand(path[0]);
        } else {
            HideGuide();
            loopCount = 0;
        }
    }
}

// Leaves running routines alone; ClearGuideState is what stops them.
void HandGuideHandler::HideGuide() {
    if (handGuide) {
        setHandScale(1);
        handGuide->setActive(false);
    }
    isShowGuide = false;
    isMoving = false;
}

// Doesn't touch whether the hand is visible; the two callers differ in that.
void HandGuideHandler::ClearGuideState() {
    stopStoredRoutine();
    setHandScale(1);
    isShowGuide = false;
    isMoving = false;
    _pathDrawer = nullptr;
    currentPointIndex = 0;
    loopCount = 0;
    // Also stops routines of this component that storedRoutine_ doesn't hold.
    stopAllRoutines();
}

void HandGuideHandler::DefaultHandGuide() {
    // Routines are stopped before the hand is hidden, so a waiting one can't bring it back.
    ClearGuideState();
    HideGuide();
    log::info("Hand guide reset to default state");
}

void HandGuideHandler::ResetGuide() {
    // The same clean slate as DefaultHandGuide, but the hand stays visible for the new path.
    ClearGuideState();
    storedRoutine_ = startRoutine(ResetRoutine());
}

Routine HandGuideHandler::ResetRoutine() {
    co_await WaitSeconds{0.1f};
    auto* handler = PathGenerateHandler::Instance.get();
    auto* touch = TouchMovementHandler::Instance.get();
    if (!handler || !touch || touch->currentNumPath >= handler->pathCount()) {
        log::warn("Cannot reset guide: Invalid path or handler state");
        HideGuide();
        co_return;
    }
    // The hand is placed on path 0, while ShowGuide picks its path by currentNumPath; the two
    // agree after ResetGame, which zeroes the index.
    _pathDrawer = drawerOf(0);
    if (_pathDrawer && _pathDrawer->path.NumPoints() >= 1) {
        placeHand(_pathDrawer->path[0]);
        ShowGuide();
        log::info("Hand guide reset to first path");
    } else {
        log::warn("ResetGuide: Invalid PathDrawer or path points missing!");
        HideGuide();
    }
}
