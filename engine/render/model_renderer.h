#pragma once
// Draws a 3D model (see model.h) with the main camera: flat-shaded faces under one soft key
// light, back faces dropped, and the triangles of every model of the same sorting order sorted
// together from far to near, so models in front cover those behind them. A model of a higher
// sorting order is drawn over those of a lower one (and over sprites between them), as any
// world drawable. Works with a perspective camera
// (3D scenes) and an orthographic one.
#include "engine/core/component.h"
#include "engine/core/live_list.h"
#include "engine/core/registry.h"
#include "engine/render/drawable.h"
#include "engine/render/model.h"

#include <memory>
#include <string>
#include <vector>

namespace slate::render {

class ModelRenderer : public Component, public Drawable {
  public:
    std::string model;            // content path of a .gltf / .glb file
    Color color = Color::white(); // tint
    int order = 0;                // sorting order among world drawables

    static void reflect(TypeBuilder<ModelRenderer>& t);

    // The loaded model (null while none or when it cannot be read).
    std::shared_ptr<const Model> loadedModel();

    int sortingOrder() const override { return order; }
    void draw(DrawContext& ctx) override;

    // Triangles handed to the painter by the last batch this renderer drew (tests, benchmarks).
    int lastTriangles() const { return lastTriangles_; }

    void awake() override;
    void onDestroy() override;

  private:
    void drawBatch(DrawContext& ctx);
    std::shared_ptr<const Model> model_;
    std::string loadedPath_;
    LiveEntry<ModelRenderer> live_;
    int lastTriangles_ = 0;
};

} // namespace slate::render
