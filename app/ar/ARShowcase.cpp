/*
 * Poses the marker models by itself while tracking has no picture, and lets go of them once it
 * has. The scene's marker observers are collected once at start; each update then switches the
 * note and the tip, drops destroyed markers and gives the remaining ones a pose from slotPosition.
 * A marker's index in markers_ is its slot number, so when one is destroyed the later ones move
 * up. slotPosition stores nothing and reads the camera and the screen texts anew, so the layout
 * follows a turned screen.
 */
#include "ar/ARShowcase.h"

#include "ar/ARModelController.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/vision/marker_observer.h"
#include "engine/vision/tracking.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace slate;

void ARShowcase::reflect(TypeBuilder<ARShowcase>& t) {
    t.field("controller", &ARShowcase::controller);
    t.field("note", &ARShowcase::note);
    t.field("cameraTip", &ARShowcase::cameraTip);
    t.field("title", &ARShowcase::title);
    t.field("spacing", &ARShowcase::spacing);
    t.field("tilt", &ARShowcase::tilt);
    t.field("spinSpeed", &ARShowcase::spinSpeed);
}

void ARShowcase::start() {
    markers_.clear();
    for (auto* m : scene().findObjectsOfType<vision::MarkerObserver>(true))
        markers_.emplace_back(m);
}

Vec3 ARShowcase::slotPosition(int i, int n) const {
    auto* cam = render::Camera::main(engine());
    Vec3 eye = cam ? cam->transform().position() : Vec3{};
    Vec2 screen = cam ? cam->screenSize() : Vec2{1080, 1920};
    float fov = cam && cam->perspective ? cam->fieldOfView : 60.f;
    // The focal length in pixels: a length s at distance d covers s * f / d pixels. A height of
    // 1920 and 60 degrees give 960 / tan(30°), about 1663.
    float f = screen.y * 0.5f / std::tan(slate::deg2rad(std::clamp(fov, 10.f, 150.f)) / 2);
    // The free band of the screen (pixels, y up): under the title, over the note.
    float lo = 0, hi = screen.y;
    auto edge = [](const Handle<GameObject>& o) -> std::optional<Rect> {
        if (!o || !o->activeInHierarchy()) return std::nullopt;
        auto* rt = o->getComponent<ui::RectTransform>();
        if (!rt) return std::nullopt;
        return rt->worldRect();
    };
    const float margin = screen.y * 0.02f;
    if (auto r = edge(note)) lo = std::max(lo, r->y + r->h + margin);
    if (auto r = edge(title)) hi = std::min(hi, r->y - margin);
    // The depth below is divided by the band's height, so a sliver between title and note would
    // push the models far away; under a quarter of the screen the whole height is used instead.
    if (hi - lo < screen.y * 0.25f) lo = 0, hi = screen.y;
    float bandW = screen.x * 0.92f, bandH = hi - lo;
    // Three models on a free 1080 by 1920 screen: 993.6 is less than 2112, so there are 2 columns
    // and 2 rows. Slot 2 is then alone in row 1, inRow is 1 and x is 0, which centres it. The
    // outer max keeps cols from being zero, as it is a divisor below.
    int cols = std::max(1, bandW < bandH * 1.1f ? std::min(n, 2) : n);
    int rows = (n + cols - 1) / cols;
    const float rowStep = spacing * 1.1f;
    // Far enough that the grid fits the band.
    float depth = std::max(cols * spacing * f / bandW, rows * rowStep * f / bandH);
    int row = i / cols, col = i % cols;
    int inRow = std::min(cols, n - row * cols);
    float x = (col - (inRow - 1) * 0.5f) * spacing;
    // Rows around the band's middle; a model's feet sit under the middle of its cell.
    float middle = ((lo + hi) * 0.5f - screen.y * 0.5f) / f * depth;
    float y = middle + ((rows - 1) * 0.5f - row) * rowStep - rowStep * 0.35f;
    return eye + Vec3{x, y, depth};
}

void ARShowcase::update() {
    auto& tracking = vision::Tracking::of(engine());
    bool live = tracking.hasPicture();
    // The note is switched before any slot is worked out, because slotPosition leaves an inactive
    // note out of the band.
    if (auto* n = note.get(); n && n->activeSelf() == live) n->setActive(!live);
    if (auto* c = cameraTip.get(); c && c->activeSelf() != live) c->setActive(live);
    std::erase_if(markers_, [](auto& h) { return !h; });
    if (live) {
        for (auto& m : markers_)
            m->clearStandIn();
        return;
    }
    spin_ = std::fmod(spin_ + spinSpeed * engine().clock().deltaTime(), 360.f);
    GameObject* selected = controller ? controller->selectedModel.get() : nullptr;
    int n = static_cast<int>(markers_.size());
    Quat lean = Quat::axisAngle({1, 0, 0}, tilt);
    for (int i = 0; i < n; ++i) {
        auto* m = markers_[i].get();
        bool turning = false;
        for (GameObject* c : m->transform().children())
            turning = turning || c == selected;
        Quat q = turning ? lean * Quat::axisAngle({0, 1, 0}, spin_) : lean;
        m->showStandIn(slotPosition(i, n), q);
    }
}
