#pragma once
// Free drawing: while the primary button or finger is down, a line follows the pointer.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace slate::render {
class LineRenderer;
}

class LineDrawer : public slate::Component {
  public:
    // Settings
    float minDistance = 0.1f;

    // State
    slate::Handle<slate::render::LineRenderer> line;
    slate::Vec3 previousPosition{};
    bool isDrawing = false;

    static void reflect(slate::TypeBuilder<LineDrawer>& t) {
        t.field("minDistance", &LineDrawer::minDistance);
    }

    void start() override;
    void update() override;

  private:
    bool pointerWorld(slate::Vec3& out) const;
};
