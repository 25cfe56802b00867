#pragma once
// Gives every trace item's body a random bright colour each time the scene opens, so the
// same letter looks new from visit to visit.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

#include <vector>

class TracingFillColorizer : public slate::Component {
  public:
    static constexpr int COLOR_COUNT = 99;
    // The 99 colours of the table below unless the scene gives its own list.
    std::vector<slate::Color> vibrantColors;

    TracingFillColorizer();

    static void reflect(slate::TypeBuilder<TracingFillColorizer>& t) {
        t.field("vibrantColors", &TracingFillColorizer::vibrantColors);
    }

    void start() override;
};
