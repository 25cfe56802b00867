#pragma once
// Two-finger pinch that scales its object: spreading the fingers grows it, bringing them
// together shrinks it, by the ratio of the finger distances raised to `sensitivity`
// (0 turns the gesture off, 2 doubles its effect). With requireTouchOnObject the pinch only
// acts when one of its fingers came down on the object (a 3D ray through that finger hits a
// collider on the object or under it), so a pinch on one model leaves the others alone.
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace slate {

class PinchScale : public Component {
  public:
    float sensitivity = 1;
    bool requireTouchOnObject = true;
    float minimumScale = 0.01f; // no component ever ends below this

    static void reflect(TypeBuilder<PinchScale>& t);
    void update() override;
    bool pinching() const { return engaged_; }

  private:
    bool touchesObject(Vec2 screen) const;
    bool engaged_ = false;
};

} // namespace slate
