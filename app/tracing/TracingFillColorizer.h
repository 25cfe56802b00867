#pragma once
// Gives every trace item's body a random bright colour each time the scene opens, so the
// same letter looks new from visit to visit.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

#include <array>

class TracingFillColorizer : public slate::Component {
  public:
    static constexpr int COLOR_COUNT = 99;
    std::array<slate::Color, COLOR_COUNT> vibrantColors;

    TracingFillColorizer();
    void start() override;
};
