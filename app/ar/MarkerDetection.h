#pragma once
// Sits on a printed card's marker: when the card is found (tracked or extended-tracked), the
// card's model becomes the selected one. Losing the card leaves the selection as it was.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/vision/marker_observer.h"

class ARModelController;

class MarkerDetection : public slate::Component {
  public:
    int modelIndex = 0;
    slate::Handle<ARModelController> modelController;
    slate::Handle<slate::vision::MarkerObserver> observerBehaviour;

    void OnTrackableStateChanged(slate::vision::MarkerObserver& observer,
                                 slate::vision::TrackingStatus status);

    void start() override;
    void onDestroy() override;
    static void reflect(slate::TypeBuilder<MarkerDetection>& t);

  private:
    slate::ListenerId listener_ = 0;
};
