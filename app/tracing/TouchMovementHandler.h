#pragma once
// The tracing rules: which stroke is current, which of its points must be reached next and
// which have been reached; when a trace starts, is abandoned, and when a stroke or the whole
// item is finished. It also turns the finger (or mouse) into positions on the tracing plane.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"

#include <optional>
#include <vector>

class PathDrawer;

// A plane n · x + distance = 0 with a unit normal.
struct TracingPlane {
    slate::Vec3 normal{0, 0, -1};
    float distance = 0;

    // Through `point` with normal `n`.
    static TracingPlane through(slate::Vec3 n, slate::Vec3 point) { return {n, -slate::Vec3::dot(n, point)}; }
    // Where the ray meets the plane in front of its origin; none when it runs parallel to the
    // plane or meets it behind.
    std::optional<slate::Vec3> intersect(const slate::Ray& ray) const;
};

class TouchMovementHandler : public slate::Component {
  public:
    static slate::Handle<TouchMovementHandler> Instance;

    // A pointer this far from the current point has left the stroke: the trace starts over.
    static constexpr float ABANDON_DISTANCE = 3.0f;
    // Bound on the steps one move is replayed in (a jump across the screen stays cheap).
    static constexpr int MAX_REPLAY_STEPS = 512;

    // Settings
    slate::Template PointerPrefab;
    float maxPointsDistance = 1.0f;
    float abandonDistance = ABANDON_DISTANCE; // a per-child tolerance may widen or narrow it
    // A touch wider than this (world units, where the platform reports sizes) is a palm or the
    // side of a hand, never the finger that traces.
    float maxTouchSize = 2.0f;

    // State
    slate::Handle<slate::GameObject> PointerGO;
    bool isAligned = false;
    int currentNumPath = 0;
    int currentPathPointToHit = 0;
    std::vector<bool> hasHitPathPoints;
    TracingPlane newPlane;
    slate::Vec3 PointerPosition{};

    void CreatePointer(slate::Vec3 position);
    void MovePointer(slate::Vec3 position);
    void DestroyPointer();
    void ResetState();
    void InitializeFirstPath();
    int GetCurrentPathIndex() const { return currentNumPath; }
    void OnRetryButtonClick();
    // The current stroke is done for the child (after repeated misses): the game goes on as if
    // it had been traced.
    void CompleteStrokeForChild();
    // The touch that traces: the one that began the current pointer, while it is down. Other
    // fingers and a resting palm are left alone. None when no touch is down.
    std::optional<slate::Touch> tracingTouch() const;
    // Where the tracing finger (or the mouse) is on the screen.
    slate::Vec2 tracingScreenPosition() const;
    // The finger's way along the current stroke since it began (for its measures).
    const std::vector<slate::Vec2>& way() const { return way_; }

    static void reflect(slate::TypeBuilder<TouchMovementHandler>& t) {
        t.field("PointerPrefab", &TouchMovementHandler::PointerPrefab);
        t.field("maxPointsDistance", &TouchMovementHandler::maxPointsDistance);
        t.method("DestroyPointer", &TouchMovementHandler::DestroyPointer);
        t.method("ResetState", &TouchMovementHandler::ResetState);
        t.method("InitializeFirstPath", &TouchMovementHandler::InitializeFirstPath);
        t.method("OnRetryButtonClick", &TouchMovementHandler::OnRetryButtonClick);
    }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    void InitializePathTracking();
    void PlayHandGuide();
    void HandlePathCompletion();
    void NextPath();
    void GameEnd();
    slate::Routine InitializeAfterFrame();
    // The current path's drawer when its progress flags belong to it, else null (no index
    // into point 0 or the current point may happen then).
    PathDrawer* trackedPath() const;
    int pathCount() const;
    // The tracing rules for the finger at one position; false once the pointer is gone or
    // the stroke has ended, so the rest of a replayed move is dropped.
    bool ApplyPosition(slate::Vec2 position);

    std::optional<slate::Vec2> lastPosition_; // where the last move (or the touch) was
    std::vector<slate::Vec2> way_;
    std::optional<int> fingerId_; // of the touch that traces
    bool fingerSized(const slate::Touch& t) const;

    bool duplicate_ = false;
};
