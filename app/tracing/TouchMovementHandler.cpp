/*
 * Turns mouse or touch input into a trace along the current stroke. update picks the tracing
 * touch, casts its screen position onto a plane and hands the hit to CreatePointer or MovePointer;
 * ApplyPosition then ticks off the stroke's points in order, and the last one leads to the next
 * stroke or the end of the game. The flags in hasHitPathPoints, the cursor currentPathPointToHit
 * and way_ describe one stroke and are set up together by InitializePathTracking, which needs
 * paths in PathGenerateHandler first. TracingCoach hears of starts, misses and finishes, and can
 * end a stroke itself through CompleteStrokeForChild.
 */
#include "tracing/TouchMovementHandler.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "tracing/Game_Manager.h"
#include "tracing/HandGuideHandler.h"
#include "tracing/PathDrawer.h"
#include "tracing/PathGenerateHandler.h"
#include "tracing/PathTracingHandler.h"
#include "tracing/TracingCoach.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace slate;

Handle<TouchMovementHandler> TouchMovementHandler::Instance;

namespace {
std::string vec3Text(Vec3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}
} // namespace

// Puts origin + direction * t into the plane equation and solves for t. With normal (0, 0, -1) and
// distance 0, a ray from z = -10 along +z gives a = -1 and t = (-10 - 0) / -1 = 10, so it hits at
// z = 0.
std::optional<Vec3> TracingPlane::intersect(const Ray& ray) const {
    float a = Vec3::dot(ray.direction, normal);
    if (std::fabs(a) < 1e-6f) return std::nullopt;
    float t = (-Vec3::dot(ray.origin, normal) - distance) / a;
    if (t <= 0) return std::nullopt;
    return ray.origin + ray.direction * t;
}

void TouchMovementHandler::awake() {
    if (Instance && Instance.get() != this) {
        log::error("Multiple instances of TouchMovementHandler detected. Destroying duplicate.");
        duplicate_ = true;
        scene().destroy(&gameObject());
        return;
    }
    Instance = this;
}

void TouchMovementHandler::onDestroy() {
    // A duplicate being torn down must not clear the handle of the instance that stays.
    if (Instance.get() == this) Instance = nullptr;
}

void TouchMovementHandler::start() {
    if (duplicate_) return;
    currentNumPath = 0;
    currentPathPointToHit = 0;
    newPlane = TracingPlane::through({0, 0, -1}, transform().position());
    startRoutine(InitializeAfterFrame());
}

// Tracking needs PathGenerateHandler to have paths by the end of the frame. If it has none, the
// flags stay empty and trackedPath returns null until a later InitializePathTracking succeeds.
Routine TouchMovementHandler::InitializeAfterFrame() {
    co_await EndOfFrame{};
    InitializePathTracking();
    if (HandGuideHandler::Instance) HandGuideHandler::Instance->ShowGuide();
    log::info("TouchMovementHandler initialized with guide.");
}

void TouchMovementHandler::update() {
    if (duplicate_) return;
    if (Game_Manager::Instance && Game_Manager::Instance->isGameEnded) return;
    auto* input = engine().get<Input>();
    if (!input) return;
    bool touching = input->touchCount() > 0;
    if (!touching && !input->getMouseButton(0)) return;
    bool began = input->getMouseButtonDown(0);
    bool moving = input->getMouseButton(0);
    Vec2 screen = input->mousePosition();
    if (touching) {
        // The finger that traces keeps the stroke while it is down; a second finger or a
        // palm landing meanwhile neither breaks it nor starts another. Without a stroke under
        // way, a finger-sized touch that begins takes over.
        std::optional<Touch> chosen = tracingTouch();
        if (!chosen || !PointerGO) {
            for (const Touch& t : input->touches())
                if (t.phase == TouchPhase::Began && fingerSized(t)) {
                    chosen = t;
                    fingerId_ = t.fingerId;
                    break;
                }
        }
        if (!chosen) chosen = input->getTouch(0); // only mapped: it can neither begin nor move
        screen = chosen->position;
        bool tracked = fingerId_ && chosen->fingerId == *fingerId_ && fingerSized(*chosen);
        began = began || (tracked && chosen->phase == TouchPhase::Began);
        moving = moving || (tracked && chosen->phase == TouchPhase::Moved);
    }

    auto* camera = render::Camera::main(engine());
    if (!camera) return;
    auto hit = newPlane.intersect(camera->screenPointToRay(screen));
    if (!hit) return;
    PointerPosition = *hit;
    if (began) CreatePointer(PointerPosition);
    // CreatePointer may already have dropped the pointer again for a wrong start, so PointerGO is
    // tested after it.
    if (moving && PointerGO) MovePointer(PointerPosition);
}

// Measures the touch in world units by projecting two screen points t.size apart. If 100 screen
// units span 1.5 world units, a touch of 100 passes the default limit of 2 and one of 150 (2.25)
// does not.
bool TouchMovementHandler::fingerSized(const Touch& t) const {
    if (!(t.size > 0)) return true; // the platform does not say: every touch may be a finger
    auto* camera = render::Camera::main(engine());
    if (!camera) return true;
    Vec3 a = camera->screenToWorldPoint({0, 0, 0});
    Vec3 b = camera->screenToWorldPoint({t.size, 0, 0});
    return Vec2::distance(a.xy(), b.xy()) <= maxTouchSize;
}

// fingerId_ is not cleared when the finger lifts, so a remembered id with no touch behind it is
// normal and gives none.
std::optional<Touch> TouchMovementHandler::tracingTouch() const {
    auto* input = engine().get<Input>();
    if (!input || !fingerId_) return std::nullopt;
    for (const Touch& t : input->touches())
        if (t.fingerId == *fingerId_) return t;
    return std::nullopt;
}

Vec2 TouchMovementHandler::tracingScreenPosition() const {
    if (auto t = tracingTouch()) return t->position;
    auto* input = engine().get<Input>();
    return input ? input->primaryPosition() : Vec2{};
}

int TouchMovementHandler::pathCount() const {
    return PathGenerateHandler::Instance ? PathGenerateHandler::Instance->pathCount() : 0;
}

// Callers index the flags and the path's points with the same number, so both sizes must match: 8
// flags with a drawer that now holds 12 points give null.
PathDrawer* TouchMovementHandler::trackedPath() const {
    auto* handler = PathGenerateHandler::Instance.get();
    if (!handler) return nullptr;
    GameObject* path = handler->pathAt(currentNumPath);
    auto* drawer = path ? path->getComponent<PathDrawer>() : nullptr;
    if (!drawer || drawer->path.NumPoints() == 0) return nullptr;
    if (static_cast<int>(hasHitPathPoints.size()) != drawer->path.NumPoints()) return nullptr;
    return drawer;
}

// Starts the current stroke from nothing: one false flag per point, the cursor at 0 and no
// recorded way. Calling it in the middle of a stroke discards the progress.
void TouchMovementHandler::InitializePathTracking() {
    auto* handler = PathGenerateHandler::Instance.get();
    if (!handler || handler->pathCount() == 0) {
        log::warn("Cannot initialize path tracking: PathGenerateHandler not ready");
        return;
    }
    if (currentNumPath >= handler->pathCount()) currentNumPath = 0;
    GameObject* path = handler->pathAt(currentNumPath);
    if (!path) {
        log::warn("Current path is null");
        hasHitPathPoints.clear();
        return;
    }
    auto* drawer = path->getComponent<PathDrawer>();
    if (drawer) {
        hasHitPathPoints.assign(static_cast<size_t>(drawer->path.NumPoints()), false);
        currentPathPointToHit = 0;
        way_.clear();
    } else {
        log::warn("Invalid PathDrawer component or path data");
        hasHitPathPoints.clear();
    }
}

void TouchMovementHandler::CreatePointer(Vec3 position) {
    // A touch whose end went unnoticed (a cancelled touch) leaves its pointer behind: replace
    // it rather than leaving a stray pointer that keeps painting stamps.
    if (PointerGO) scene().destroy(PointerGO.get());
    PointerGO = scene().instantiate(PointerPrefab, position);
    lastPosition_ = position.xy();
    log::info("Pointer instantiated at: " + vec3Text(position));

    PathDrawer* drawer = trackedPath();
    if (!drawer) return;
    // A touch exactly maxPointsDistance away is accepted here, while the later points need the
    // finger strictly nearer.
    float d = Vec2::distance(position.xy(), drawer->path[0]);
    if (d > maxPointsDistance) {
        log::info("Pointer too far from starting point. Destroying pointer.");
        // The reset has to come before Missed, which can finish the stroke for the child and make
        // the next one current.
        DestroyPointer();
        TracingCoach::Missed(TracingCoach::Miss::WrongStart); // the wrong end, or another stroke
        return;
    }
    // The flag is still set when an old pointer was replaced above, since that skips
    // DestroyPointer and its reset.
    if (hasHitPathPoints[0]) {
        // Resumes with the progress made so far; a hand shown after the lift gives way.
        auto* hand = HandGuideHandler::Instance.get();
        if (hand && (hand->IsGuideShowing() || hand->hasStoredRoutine())) hand->DefaultHandGuide();
        return;
    }
    log::info("Starting point detected. Player has begun tracing.");
    way_.assign(1, position.xy());
    if (TracingCoach::Instance) TracingCoach::Instance->StrokeBegan();
    hasHitPathPoints[0] = true;
    currentPathPointToHit = 1;
    if (HandGuideHandler::Instance) HandGuideHandler::Instance->DefaultHandGuide();
}

void TouchMovementHandler::MovePointer(Vec3 position) {
    if (PointerGO) PointerGO->transform().setPosition(position);
    // Every moved frame: developer chatter, not a line for the log file of a phone.
    log::debug("Pointer moved to: " + vec3Text(position));

    // The finger passed everything between the last position and this one: a quick swipe
    // at a low frame rate must reach the same points, in the same order, as a slow one at a
    // high rate. The way is replayed in short steps, each under the rules of one position.
    Vec2 to = position.xy();
    Vec2 from = lastPosition_.value_or(to);
    if (!hasHitPathPoints.empty() && hasHitPathPoints[0]) way_.push_back(to);
    lastPosition_ = to;
    float length = Vec2::distance(from, to);
    // With maxPointsDistance 1 the step is 0.25, so a move of 2 units is tested at 8 places. A
    // move of length 0 still gives one sample, and past the cap the steps grow longer instead of
    // more numerous. The floor of 0.01 keeps a zero distance from causing a division by zero.
    float step = std::max(maxPointsDistance, 0.01f) * 0.25f;
    int samples = std::clamp(static_cast<int>(std::ceil(length / step)), 1, MAX_REPLAY_STEPS);
    // Remembered to notice a change of stroke: the samples left over belong to the old stroke and
    // must not hit points of the new one.
    const int path = currentNumPath;
    for (int i = 1; i <= samples; ++i) {
        if (!ApplyPosition(from + (to - from) * (static_cast<float>(i) / static_cast<float>(samples)))) break;
        if (currentNumPath != path || !PointerGO) break; // the stroke ended or was abandoned
    }
}

bool TouchMovementHandler::ApplyPosition(Vec2 position) {
    PathDrawer* drawer = trackedPath();
    if (!drawer) return false;
    // Every point within reach is taken, strictly in order: the next point is tested only
    // once the one before it is reached, so skipping ahead is impossible.
    bool moved = false;
    // With the next points 0.5, 1 and 1.5 units along a line and a reach of 1, a finger at 0.7
    // takes all three in one call.
    while (currentPathPointToHit >= 0 && currentPathPointToHit < drawer->path.NumPoints()) {
        float d = Vec2::distance(position, drawer->path[currentPathPointToHit]);
        if (d < maxPointsDistance) {
            auto k = static_cast<size_t>(currentPathPointToHit);
            if (hasHitPathPoints[k]) break;
            hasHitPathPoints[k] = true;
            currentPathPointToHit = static_cast<int>(k) + 1;
            moved = true;
            log::info(log::format("Point {0} hit successfully.", static_cast<int>(k)));
            if (std::all_of(hasHitPathPoints.begin(), hasHitPathPoints.end(), [](bool b) { return b; })) {
                HandlePathCompletion();
                return false;
            }
            continue;
        }
        // The distance is to the next point due, not to the line between points. Right after a hit
        // the following point may lie far off without the finger having strayed, hence the test of
        // moved. With a reach of 1 and a limit of 3, a finger 2 units away neither hits nor loses
        // the stroke.
        if (!moved && d > abandonDistance) {
            log::info("Pointer too far from the path. Destroying pointer.");
            DestroyPointer();
            TracingCoach::Missed(TracingCoach::Miss::SlidOff);
            return false;
        }
        break;
    }
    return true;
}

// Besides removing the pointer, this restarts the current stroke and shows the hand, even if there
// was no pointer. Code that must keep the progress destroys PointerGO directly.
void TouchMovementHandler::DestroyPointer() {
    if (PointerGO) {
        scene().destroy(PointerGO.get());
        PointerGO = nullptr;
    }
    if (pathCount() > 0) {
        InitializePathTracking();
        PlayHandGuide();
    }
}

void TouchMovementHandler::PlayHandGuide() {
    if (currentNumPath < pathCount() && HandGuideHandler::Instance) {
        HandGuideHandler::Instance->ShowGuide();
        log::info(log::format("Hand guide displayed for path {0}", currentNumPath));
    }
}

// Takes the same completion route as a traced stroke, so the sound, the next stroke or the end of
// the game follow as usual. Does nothing unless a path is being tracked.
void TouchMovementHandler::CompleteStrokeForChild() {
    if (!trackedPath()) return;
    if (PointerGO) {
        scene().destroy(PointerGO.get());
        PointerGO = nullptr;
    }
    std::fill(hasHitPathPoints.begin(), hasHitPathPoints.end(), true);
    currentPathPointToHit = static_cast<int>(hasHitPathPoints.size());
    HandlePathCompletion();
}

void TouchMovementHandler::HandlePathCompletion() {
    log::info(log::format("Path {0} completed successfully.", currentNumPath));
    // The coach has to measure way_ now, because NextPath and GameEnd both clear it through
    // DestroyPointer.
    if (TracingCoach::Instance) TracingCoach::Instance->StrokeFinished(currentNumPath, way_);
    // With 3 paths, indexes 0 and 1 move on and index 2 ends the game.
    if (currentNumPath < pathCount() - 1) {
        if (Game_Manager::Instance) Game_Manager::Instance->PlayPathCompleteSound();
        NextPath();
    } else {
        GameEnd();
    }
}

void TouchMovementHandler::NextPath() {
    log::info("Moving to the next path.");
    // Runs before the index changes, so it resets the finished stroke; the new one gets its own
    // setup below.
    DestroyPointer();
    currentNumPath += 1;
    if (currentNumPath >= pathCount()) {
        GameEnd();
        return;
    }
    InitializePathTracking();
    if (TracingCoach::Instance) TracingCoach::Instance->StrokeChanged(currentNumPath);
    if (PathTracingHandler::Instance) PathTracingHandler::Instance->UpdatePathState(currentNumPath);
    if (HandGuideHandler::Instance) HandGuideHandler::Instance->ResetGuide();
}

// DefaultHandGuide comes last because DestroyPointer brings the hand up again through
// PlayHandGuide.
void TouchMovementHandler::GameEnd() {
    log::info("Game ended.");
    if (TracingCoach::Instance) TracingCoach::Instance->ItemFinished();
    DestroyPointer();
    if (Game_Manager::Instance) Game_Manager::Instance->OnGameComplete();
    if (HandGuideHandler::Instance) HandGuideHandler::Instance->DefaultHandGuide();
}

// Goes back to the first stroke without calling for the hand, since the pointer is destroyed
// directly. InitializeFirstPath makes the same reset through DestroyPointer, which shows the hand
// as well.
void TouchMovementHandler::ResetState() {
    currentNumPath = 0;
    currentPathPointToHit = 0;
    isAligned = false;
    if (PointerGO) {
        scene().destroy(PointerGO.get());
        PointerGO = nullptr;
    }
    if (pathCount() > 0) InitializePathTracking();
    if (TracingCoach::Instance) TracingCoach::Instance->StrokeChanged(0, true);
    log::info("TouchMovementHandler reset completed.");
}

void TouchMovementHandler::InitializeFirstPath() {
    // Set before DestroyPointer, which resets and shows the guide for whichever path is current.
    currentNumPath = 0;
    currentPathPointToHit = 0;
    isAligned = false;
    DestroyPointer();
    InitializePathTracking();
    if (TracingCoach::Instance) TracingCoach::Instance->StrokeChanged(0, true);
    log::info("First path initialized");
}

void TouchMovementHandler::OnRetryButtonClick() {
    if (Game_Manager::Instance) Game_Manager::Instance->ResetGame();
}
