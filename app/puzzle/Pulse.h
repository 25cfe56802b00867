#pragma once
// Gently grows and shrinks its object while it is shown, so a button that appears after a
// win draws a child's eye without any words.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class Pulse : public slate::Component {
  public:
    float amount = 0.08f; // largest growth, as a share of the size
    float period = 1.1f;  // seconds for one grow-and-shrink

    static void reflect(slate::TypeBuilder<Pulse>& t) {
        t.field("amount", &Pulse::amount);
        t.field("period", &Pulse::period);
    }
    void onEnable() override { phase_ = 0; }
    void update() override;
    void onDisable() override;

  private:
    float phase_ = 0;
};
