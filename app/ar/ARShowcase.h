#pragma once
// The AR scene without a camera picture: the cards' models stand side by side in front of
// the camera (in rows on a narrow screen), leaning back a little so their tops show, and the
// selected one turns slowly on the spot. A note tells the grown-ups what a camera adds. Once
// camera pictures arrive the models go back to their cards and the note makes way for a tip.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <vector>

namespace slate::vision {
class MarkerObserver;
}
class ARModelController;

class ARShowcase : public slate::Component {
  public:
    slate::Handle<ARModelController> controller;
    slate::Handle<slate::GameObject> note;      // shown without a camera
    slate::Handle<slate::GameObject> cameraTip; // shown with one
    slate::Handle<slate::GameObject> title;     // the models stay below it (and above the note)
    float spacing = 1.45f;                      // world units between the models' middles
    float tilt = 24;                            // degrees the models lean back
    float spinSpeed = 40;                       // degrees per second of the selected model's turn

    void start() override;
    void update() override;
    static void reflect(slate::TypeBuilder<ARShowcase>& t);

    // Where the feet of model slot i of n stand (world).
    slate::Vec3 slotPosition(int i, int n) const;

  private:
    std::vector<slate::Handle<slate::vision::MarkerObserver>> markers_;
    float spin_ = 0;
};
