#pragma once
// A burst of gold stars around the letter once it is finished; they go again on a retry.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class TracingCelebration : public slate::Component {
  public:
    // Settings
    slate::Handle<slate::GameObject> stars; // its children pop in one after another
    float popTime = 0.45f;                  // seconds for one star to grow
    float stagger = 0.07f;                  // seconds between two stars

    static void reflect(slate::TypeBuilder<TracingCelebration>& t) {
        t.field("stars", &TracingCelebration::stars);
        t.field("popTime", &TracingCelebration::popTime);
        t.field("stagger", &TracingCelebration::stagger);
    }

    void start() override;
    void update() override;

  private:
    slate::Routine Burst();
    bool wasEnded_ = false;
    std::vector<slate::Vec3> scales_; // each star's authored scale
};
