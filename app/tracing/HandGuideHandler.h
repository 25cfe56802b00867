#pragma once
// The moving hand that shows the child a stroke: it travels the current path from start to
// end twice and hides, or pulses on a dot (two points very close together).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

class PathDrawer;

class HandGuideHandler : public slate::Component {
  public:
    static slate::Handle<HandGuideHandler> Instance;

    static constexpr float HAND_GUIDE_SPEED = 2.0f;
    static constexpr int MAX_LOOPS = 2;
    static constexpr float PULSE_SCALE_MIN = 0.6f;
    static constexpr float PULSE_SCALE_MAX = 1.0f;
    static constexpr float PULSE_DURATION = 0.5f;
    static constexpr int PULSE_COUNT = 2;
    static constexpr float DOT_THRESHOLD = 0.3f;

    // Settings
    slate::Handle<slate::GameObject> handGuide;

    // Set by the support that fades (none of it changes the first level's guide):
    float speedFactor = 1.0f; // below 1 for a slower replay after misses
    bool held = false;        // the hand stays away until a miss asks for it
    bool mirrored = false;    // a left hand: the picture mirrored across the fingertip

    void ShowGuide();
    void HideGuide();
    void ResetGuide();
    void DefaultHandGuide();
    bool IsGuideShowing() const { return isShowGuide; }

    static void reflect(slate::TypeBuilder<HandGuideHandler>& t) {
        t.field("handGuide", &HandGuideHandler::handGuide);
        t.method("ShowGuide", &HandGuideHandler::ShowGuide);
        t.method("HideGuide", &HandGuideHandler::HideGuide);
        t.method("ResetGuide", &HandGuideHandler::ResetGuide);
        t.method("DefaultHandGuide", &HandGuideHandler::DefaultHandGuide);
    }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Read-only views of the state, for tests and diagnostics.
    bool moving() const { return isMoving; }
    int pointIndex() const { return currentPointIndex; }
    int loops() const { return loopCount; }
    PathDrawer* shownPath() const { return _pathDrawer.get(); }
    slate::Vec3 baseScale() const { return originalScale; }
    bool hasStoredRoutine() const { return isRoutineRunning(storedRoutine_); }

  private:
    slate::Routine ShowRoutine();
    slate::Routine DotRoutine();
    slate::Routine ResetRoutine();
    void stopStoredRoutine();
    // Shared first steps of DefaultHandGuide and ResetGuide: routines stopped, state back to the start.
    void ClearGuideState();
    void placeHand(slate::Vec2 p);
    void setHandScale(float factor);

    bool isShowGuide = false;
    bool isMoving = false;
    slate::Handle<PathDrawer> _pathDrawer;
    int currentPointIndex = 0;
    int loopCount = 0;
    slate::RoutineHandle storedRoutine_;
    slate::Vec3 originalScale{1, 1, 1};
};
