#pragma once
// Decides which model of an AR scene is the selected one (the model whose card was last
// found, or the one last tapped) and resizes it with a two-finger pinch.
//
// Spreading two fingers grows the selected model and bringing them together shrinks it, by
// 0.01 scale units per pixel of change in the finger distance; a model never reaches a size
// at or below zero (MINIMUM_SCALE per component).
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <set>
#include <string>
#include <vector>

class ARModelController : public slate::Component {
  public:
    static constexpr float ZOOM_PER_PIXEL = 0.01f;
    static constexpr float MINIMUM_SCALE = 0.05f;

    std::vector<slate::Handle<slate::GameObject>> models;
    slate::Handle<slate::GameObject> selectedModel;

    void SelectModel(int modelIndex);
    void ZoomModel(float zoomFactor);

    void update() override;
    void HandlePinchToZoom();
    void HandleModelSelection();

    static void reflect(slate::TypeBuilder<ARModelController>& t);

  private:
    std::set<std::string> viewed_; // models already written to the learning record this visit
};
