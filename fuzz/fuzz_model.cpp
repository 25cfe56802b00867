// Model files (.gltf text or .glb): any bytes give either a model within the limits, whose
// triangles are finite with unit normals inside its bounds, or a refusal with its reason. A
// model that loads is then drawn by the model renderer under a perspective camera.
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/services.h"
#include "engine/render/camera.h"
#include "engine/render/model.h"
#include "engine/render/model_renderer.h"
#include "fuzz_support.h"

#include <cmath>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using namespace slate;
using namespace slate::render;

namespace {

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool inside(Vec3 p, Vec3 lo, Vec3 hi) {
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// An engine of its own each run: the model library keeps every model it read for the life of
// its engine.
std::unique_ptr<Engine> makeEngine() {
    EngineConfig c;
    c.contentDir = SLATE_CONTENT_DIR;
    c.dataDir = fuzz::scratch() / "model-data";
    c.headless = true;
    c.fixedDt = 1.0 / 60;
    c.seed = 1;
    auto engine = std::make_unique<Engine>(c);
    platform::ServiceOptions so;
    so.render = platform::RenderBackend::Null;
    platform::installServices(*engine, so);
    return engine;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path dir = fuzz::scratch() / "models";
    fs::create_directories(dir);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const bool binary = size >= 4 && bytes.compare(0, 4, "glTF") == 0;
    std::string error;
    auto model = loadModelData(bytes, binary, dir.string(), error);
    if (!model) {
        if (error.empty()) fuzz::broken("a refused model without a reason");
        return 0;
    }
    if (model->triangles.empty() || model->triangles.size() > kMaxModelTriangles)
        fuzz::broken("a model outside the triangle limits");
    for (const ModelTriangle& t : model->triangles) {
        if (!finite(t.a) || !finite(t.b) || !finite(t.c)) fuzz::broken("a corner that is not finite");
        if (std::abs(t.normal.length() - 1) > 1e-3f) fuzz::broken("a normal that is not of unit length");
        for (Vec3 p : {t.a, t.b, t.c})
            if (!inside(p, model->boundsMin, model->boundsMax)) fuzz::broken("a corner outside the bounds");
    }
    // Through the renderer as a scene shows it: the file read by its path, drawn for a frame.
    const fs::path file = dir / (binary ? "m.glb" : "m.gltf");
    fuzz::writeFile(file, data, size);
    auto engine = makeEngine();
    Engine& e = *engine;
    Scene& s = e.loadEmptyScene("Fuzz");
    s.createObject("Main Camera")->addComponent<Camera>()->perspective = true;
    GameObject* o = s.createObject("Model");
    o->transform().setLocalPosition({0, 0, 3});
    auto* r = o->addComponent<ModelRenderer>();
    r->model = file.string();
    e.step(1.0 / 60);
    if (!r->loadedModel()) fuzz::broken("a model that loads from its bytes does not load from its file");
    return 0;
}
