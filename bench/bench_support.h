#pragma once
// Start of every benchmark scene: a headless engine with all services (the renderer asked
// for), a fixed 1/60 s step, and an empty scene holding a main camera 10 units tall.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/components.h"
#include "engine/platform/services.h"
#include "engine/render/camera.h"

#include <filesystem>
#include <memory>
#include <string>

namespace slate::bench {

inline std::unique_ptr<Engine> engineWithCamera(platform::RenderBackend backend,
                                                const std::filesystem::path& content,
                                                const std::string& sceneName, int width = 1080,
                                                int height = 1920) {
    log::setStderr(false);
    EngineConfig cfg;
    cfg.contentDir = content;
    cfg.headless = true;
    cfg.fixedDt = 1.0 / 60;
    auto engine = std::make_unique<Engine>(cfg);
    platform::registerEngineComponents(engine->registry());
    platform::ServiceOptions so;
    so.render = backend;
    so.width = width;
    so.height = height;
    platform::installServices(*engine, so);
    Scene& s = engine->loadEmptyScene(sceneName);
    GameObject* cam = s.createObject("Main Camera");
    cam->transform().setLocalPosition({0, 0, -10});
    cam->addComponent<render::Camera>()->orthographicSize = 5;
    return engine;
}

} // namespace slate::bench
