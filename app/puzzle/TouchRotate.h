#pragma once
// Makes any on-screen element turn a quarter turn counter-clockwise when tapped, with a short
// linear animation during which it (and the controls on it) ignore further taps. Once the
// rotation puzzle is won it no longer reacts.
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_events.h"

class TouchRotate : public slate::Component, public slate::ui::PointerClickHandler {
  public:
    float rotationDuration = 0.15f; // seconds for one turn

    bool IsRotating() const { return isRotating; }
    slate::ui::CanvasGroup* Group() const { return canvasGroup.get(); }
    // The angle a turn from `start` by `angle` ends at: whole degrees, halves to even.
    static float TargetAngle(float start, float angle);

    slate::Routine RotateAnimation(float angle);

    static void reflect(slate::TypeBuilder<TouchRotate>& t);
    void awake() override;
    void onPointerClick(slate::ui::PointerEventData& e) override;

  private:
    bool isRotating = false;
    slate::Handle<slate::ui::CanvasGroup> canvasGroup;
};
