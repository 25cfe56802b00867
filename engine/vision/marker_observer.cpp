#include "engine/vision/marker_observer.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/vision/tracking.h"

namespace slate::vision {

const char* trackingStatusName(TrackingStatus s) {
    switch (s) {
    case TrackingStatus::NoPose:
        return "NO_POSE";
    case TrackingStatus::Limited:
        return "LIMITED";
    case TrackingStatus::Tracked:
        return "TRACKED";
    case TrackingStatus::ExtendedTracked:
        return "EXTENDED_TRACKED";
    }
    return "?";
}

void MarkerObserver::reflect(TypeBuilder<MarkerObserver>& t) {
    t.field("markerId", &MarkerObserver::markerId);
    t.field("markerSize", &MarkerObserver::markerSize);
    t.field("extendedTrackingTime", &MarkerObserver::extendedTrackingTime);
    t.field("minTrackedPixels", &MarkerObserver::minTrackedPixels);
    t.field("minFacing", &MarkerObserver::minFacing);
    t.field("smoothing", &MarkerObserver::smoothing);
}

void MarkerObserver::awake() {
    Tracking::of(engine()).addObserver(this);
    registered_ = true;
}

void MarkerObserver::start() {
    if (!standIn_ && status_ == TrackingStatus::NoPose) setContentVisible(false);
}

void MarkerObserver::onDestroy() {
    if (registered_)
        if (auto* t = engine().get<Tracking>()) t->removeObserver(this);
    registered_ = false;
}

void MarkerObserver::setContentVisible(bool visible) {
    if (visible == contentVisible_) return;
    contentVisible_ = visible;
    // Loops over a copy, so a child list changed during setActive() cannot upset the iteration.
    for (GameObject* c : std::vector<GameObject*>(transform().children()))
        c->setActive(visible);
}

void MarkerObserver::showStandIn(Vec3 p, Quat q) {
    standIn_ = true;
    transform().setPosition(p);
    transform().setOrientation(q);
    setContentVisible(true);
}

void MarkerObserver::clearStandIn() {
    if (!standIn_) return;
    standIn_ = false;
    setContentVisible(status_ != TrackingStatus::NoPose);
}

void MarkerObserver::place(const MarkerSighting& s, bool smooth) {
    Vec3 eye{};
    if (auto* cam = render::Camera::main(engine())) eye = cam->transform().position();
    // The sighting's position is in marker sides, so markerSize turns it into world units; without
    // a main camera the eye is the origin.
    Vec3 target = eye + s.position * markerSize;
    Quat q = s.orientation;
    if (smooth && smoothing > 0) {
        // k is the share of the old pose kept: at 0.4, a move from 0 to 10 lands on 6. The 0.95
        // cap keeps the object following.
        float k = std::clamp(smoothing, 0.f, 0.95f);
        Vec3 p = transform().position();
        target = p + (target - p) * (1 - k);
        Quat o = transform().orientation();
        // Shortest way between the two orientations, then a normalised blend (close enough for
        // the small steps between pictures).
        if (o.x * q.x + o.y * q.y + o.z * q.z + o.w * q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
        q = Quat{o.x * k + q.x * (1 - k), o.y * k + q.y * (1 - k), o.z * k + q.z * (1 - k),
                 o.w * k + q.w * (1 - k)}
                .normalized();
    }
    transform().setPosition(target);
    transform().setOrientation(q);
}

void MarkerObserver::onPicture(const TrackedFrame& frame) {
    const MarkerSighting* best = nullptr;
    // If the id appears more than once, the largest sighting wins.
    for (const auto& m : frame.markers)
        if (m.id == markerId && (!best || m.sidePixels > best->sidePixels)) best = &m;
    TrackingStatus next;
    if (best) {
        bool steady = best->sidePixels >= minTrackedPixels && best->facing >= minFacing;
        next = steady ? TrackingStatus::Tracked : TrackingStatus::Limited;
        // Blends only from a pose seen in the previous picture; after a gap the object jumps
        // straight to the marker.
        if (!standIn_) place(*best, status_ == TrackingStatus::Tracked || status_ == TrackingStatus::Limited);
        // Limited sightings don't renew this time. With 0.6 s and a last steady sighting at 10.0,
        // a miss at 10.5 is ExtendedTracked, at 10.7 NoPose.
        if (steady) lastTracked_ = frame.time;
    } else if (status_ != TrackingStatus::NoPose && frame.time - lastTracked_ <= extendedTrackingTime) {
        next = TrackingStatus::ExtendedTracked;
    } else {
        next = TrackingStatus::NoPose;
    }
    if (!standIn_) setContentVisible(next != TrackingStatus::NoPose);
    if (next != status_) {
        status_ = next;
        // Fires last, so handlers find the status, pose and visibility already updated.
        OnTargetStatusChanged.invoke(*this, next);
    }
}

} // namespace slate::vision
