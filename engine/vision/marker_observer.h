#pragma once
// Watches one printed marker through the tracking service, reports its tracking status and
// places its object (and so the model under it) on the marker.
//
// Statuses, decided for every camera picture:
//   Tracked          seen, large and face-on enough for a steady pose
//   Limited          seen, but small (far away) or nearly edge-on: the pose is rough
//   ExtendedTracked  not seen in this picture, but tracked less than extendedTrackingTime
//                    seconds ago: the last pose is kept (a hand passing over the card)
//   NoPose           not seen for longer, or never: the object's children are hidden
// OnTargetStatusChanged fires on every change.
//
// The object's frame on the marker: x to the card's right, y up out of its face, z to its top
// edge, one unit = markerSize. Without a camera, showStandIn() puts the content at a fixed
// place instead (the status stays NoPose).
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/vision/vision_types.h"

namespace slate::vision {

enum class TrackingStatus { NoPose, Limited, Tracked, ExtendedTracked };
const char* trackingStatusName(TrackingStatus s);

class MarkerObserver : public Component {
  public:
    int markerId = 0;
    float markerSize = 1;              // world units of the printed marker's side
    float extendedTrackingTime = 0.6f; // seconds
    float minTrackedPixels = 28;       // marker side in the picture below which it is Limited
    float minFacing = 0.3f;            // cosine of the viewing angle below which it is Limited
    float smoothing = 0.4f;            // 0: follow each picture exactly; towards 1: steadier

    static void reflect(TypeBuilder<MarkerObserver>& t);

    Event<MarkerObserver&, TrackingStatus> OnTargetStatusChanged;
    TrackingStatus status() const { return status_; }

    void showStandIn(Vec3 worldPosition, Quat worldOrientation);
    void clearStandIn();
    bool showingStandIn() const { return standIn_; }

    // Called by the tracking service with every picture.
    void onPicture(const TrackedFrame& frame);

    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    void setContentVisible(bool visible);
    void place(const MarkerSighting& s, bool smooth);
    TrackingStatus status_ = TrackingStatus::NoPose;
    double lastTracked_ = -1e9;
    bool standIn_ = false;
    bool registered_ = false;
    bool contentVisible_ = true;
};

} // namespace slate::vision
