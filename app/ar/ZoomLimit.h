#pragma once
// Keeps a model that the pinch gesture scales within a band around its starting size, and
// hands the gesture its sensitivity every frame. The size is kept uniform, based on x.
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace slate {
class PinchScale;
}

class ZoomLimit : public slate::Component {
  public:
    float minScale = 0.5f;
    float maxScale = 2;
    float sensitivity = 1;
    slate::Handle<slate::PinchScale> pinchScale;
    slate::Vec3 initialScale{1, 1, 1};

    void start() override;
    void update() override;
    static void reflect(slate::TypeBuilder<ZoomLimit>& t);
};
