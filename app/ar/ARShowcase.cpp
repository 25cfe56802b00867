#include "ar/ARShowcase.h"

#include "ar/ARModelController.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/vision/marker_observer.h"
#include "engine/vision/tracking.h"

#include <algorithm>
#include <cmath>

using namespace slate;

void ARShowcase::reflect(TypeBuilder<ARShowcase>& t) {
    t.field("controller", &ARShowcase::controller);
    t.field("note", &ARShowcase::note);
    t.field("cameraTip", &ARShowcase::cameraTip);
    t.field("spacing", &ARShowcase::spacing);
    t.field("tilt", &ARShowcase::tilt);
    t.field("spinSpeed", &ARShowcase::spinSpeed);
}

void ARShowcase::start() {
    markers_.clear();
    for (auto* m : scene().findObjectsOfType<vision::MarkerObserver>(true)) markers_.emplace_back(m);
}

Vec3 ARShowcase::slotPosition(int i, int n) const {
    auto* cam = render::Camera::main(engine());
    Vec3 eye = cam ? cam->transform().position() : Vec3{};
    Vec2 screen = cam ? cam->screenSize() : Vec2{1080, 1920};
    float aspect = screen.x / std::max(screen.y, 1.f);
    float fov = cam && cam->perspective ? cam->fieldOfView : 60.f;
    float halfTan = std::tan(std::clamp(fov, 10.f, 150.f) * 3.14159265f / 360.f);
    int cols = aspect < 0.8f ? std::min(n, 2) : n;
    cols = std::max(cols, 1);
    int rows = (n + cols - 1) / cols;
    // Far enough that the whole grid fits between the title and the note.
    float needW = cols * spacing, needH = rows * spacing * 1.1f;
    float depth = std::max(needW / (2 * halfTan * aspect), needH / (2 * halfTan * 0.6f));
    int row = i / cols, col = i % cols;
    int inRow = std::min(cols, n - row * cols);
    float x = (col - (inRow - 1) * 0.5f) * spacing;
    float y = ((rows - 1) * 0.5f - row) * spacing * 1.1f - 0.45f * spacing * 0.5f;
    return eye + Vec3{x, y, depth};
}

void ARShowcase::update() {
    auto& tracking = vision::Tracking::of(engine());
    bool live = tracking.hasPicture();
    if (auto* n = note.get(); n && n->activeSelf() == live) n->setActive(!live);
    if (auto* c = cameraTip.get(); c && c->activeSelf() != live) c->setActive(live);
    std::erase_if(markers_, [](auto& h) { return !h; });
    if (live) {
        for (auto& m : markers_) m->clearStandIn();
        return;
    }
    spin_ = std::fmod(spin_ + spinSpeed * engine().clock().deltaTime(), 360.f);
    GameObject* selected = controller ? controller->selectedModel.get() : nullptr;
    int n = static_cast<int>(markers_.size());
    Quat lean = Quat::axisAngle({1, 0, 0}, tilt);
    for (int i = 0; i < n; ++i) {
        auto* m = markers_[i].get();
        bool turning = false;
        for (GameObject* c : m->transform().children()) turning = turning || c == selected;
        Quat q = turning ? lean * Quat::axisAngle({0, 1, 0}, spin_) : lean;
        m->showStandIn(slotPosition(i, n), q);
    }
}

SLATE_COMPONENT(ARShowcase)
