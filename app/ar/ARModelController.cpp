#include "ar/ARModelController.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics3d.h"
#include "engine/record/learning_record.h"
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

using namespace slate;

void ARModelController::reflect(TypeBuilder<ARModelController>& t) {
    t.field("models", &ARModelController::models);
    t.method("SelectModel", &ARModelController::SelectModel);
}

void ARModelController::SelectModel(int modelIndex) {
    if (modelIndex < 0 || modelIndex >= static_cast<int>(models.size())) return;
    selectedModel = models[modelIndex].get();
    log::info("Selected model: " + (selectedModel ? selectedModel->name() : std::string("null")));
    // A card held in view is found again and again: each model counts once a visit.
    if (selectedModel && viewed_.insert(selectedModel->name()).second)
        record::write(engine(), record::modelViewed(selectedModel->name()));
}

void ARModelController::ZoomModel(float zoomFactor) {
    GameObject* m = selectedModel.get();
    // A NaN or infinite factor would otherwise end up in the scale and stay there, since each zoom
    // adds to the last scale.
    if (!m || !std::isfinite(zoomFactor)) return;
    Vec3 s = m->transform().localScale();
    // The sum as given, but never down to zero or below: a flat or turned-inside-out model
    // is not something a child can get back from.
    auto add = [&](float c) { return std::max(c + zoomFactor, MINIMUM_SCALE); };
    m->transform().setLocalScale({add(s.x), add(s.y), add(s.z)});
}

void ARModelController::update() {
    HandlePinchToZoom();
    HandleModelSelection();
}

void ARModelController::HandlePinchToZoom() {
    Input* in = engine().get<Input>();
    if (!in || in->touchCount() != 2) return;
    Touch a = in->getTouch(0), b = in->getTouch(1);
    // Stepping back by each finger's delta gives the previous distance without stored state.
    // Fingers that go from 200 to 230 pixels apart give 30 * 0.01 = 0.3, so a scale of 1 becomes
    // 1.3; two fingers moving in parallel give 0.
    Vec2 aBefore = a.position - a.deltaPosition, bBefore = b.position - b.deltaPosition;
    float previousDistance = Vec2::distance(aBefore, bBefore);
    float currentDistance = Vec2::distance(a.position, b.position);
    // Current minus previous: fingers moving apart give a positive factor and grow the model.
    ZoomModel((currentDistance - previousDistance) * ZOOM_PER_PIXEL);
}

void ARModelController::HandleModelSelection() {
    Input* in = engine().get<Input>();
    if (!in) return;
    Vec2 where;
    if (in->touchCount() == 1 && in->getTouch(0).phase == TouchPhase::Began)
        where = in->getTouch(0).position;
    else if (in->touchCount() == 0 && in->getMouseButtonDown(0))
        where = in->mousePosition(); // a desk computer's click
    else
        return;
    auto* cam = render::Camera::main(engine());
    auto* physics = engine().get<Physics3D>();
    if (!cam || !physics) return;
    auto hit = physics->raycast(cam->screenPointToRay(where));
    if (!hit) return;
    GameObject* hitObject = &hit->collider->gameObject();
    for (size_t i = 0; i < models.size(); ++i)
        if (models[i].get() == hitObject) {
            SelectModel(static_cast<int>(i));
            return;
        }
}
