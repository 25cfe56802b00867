#include "ar/MarkerDetection.h"

#include "ar/ARModelController.h"
#include "engine/core/engine.h"

using namespace slate;
using vision::TrackingStatus;

void MarkerDetection::reflect(TypeBuilder<MarkerDetection>& t) {
    t.field("modelIndex", &MarkerDetection::modelIndex);
}

void MarkerDetection::start() {
    modelController = engine().findObjectOfType<ARModelController>();
    observerBehaviour = getComponent<vision::MarkerObserver>();
    if (auto* o = observerBehaviour.get()) {
        listener_ = o->OnTargetStatusChanged.addListener(
            [this](vision::MarkerObserver& obs, TrackingStatus s) { OnTrackableStateChanged(obs, s); },
            lifetime());
        // The camera's first picture of the scene may come before this start: a card already in
        // view changed its status then, with nobody listening yet.
        OnTrackableStateChanged(*o, o->status());
    }
}

void MarkerDetection::onDestroy() {
    // The observer may already be gone here, so the handle is checked first.
    if (auto* o = observerBehaviour.get(); o && listener_) o->OnTargetStatusChanged.removeListener(listener_);
    listener_ = 0;
}

void MarkerDetection::OnTrackableStateChanged(vision::MarkerObserver&, TrackingStatus status) {
    // Both states count as found; any other status is ignored.
    if (status != TrackingStatus::Tracked && status != TrackingStatus::ExtendedTracked) return;
    if (auto* c = modelController.get()) c->SelectModel(modelIndex);
}
