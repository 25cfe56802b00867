#include "engine/platform/services.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/net/http_service.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics3d.h"
#ifndef __EMSCRIPTEN__
#include "engine/platform/link_opener.h"
#endif
#include "engine/record/learning_record.h"
#include "engine/render/model_renderer.h"
#include "engine/render/renderer.h"
#include "engine/storage/storage_service.h"
#include "engine/tween/tween.h"
#include "engine/vision/camera_background.h"
#include "engine/vision/tracking.h"
#if __has_include("engine/ui/event_system.h")
#include "engine/ui/adult_gate.h"
#include "engine/ui/event_system.h"
#define SLATE_HAVE_UI 1
#endif

namespace slate::platform {

bool installServices(Engine& engine, const ServiceOptions& options) {
    // Order matters: it is the order of the frame hooks. Input first (events are read
    // by the UI and the game), then UI events, physics overlaps, tweens, audio, drawing.
    engine.add(std::make_unique<Input>());
    // Camera pictures and marker poses reach the observers before the frame's ticks.
    engine.add(std::make_unique<vision::Tracking>());
#ifdef SLATE_HAVE_UI
    // Before the UI events: a back press that closes an open adult gate reaches nothing else.
    engine.add(std::make_unique<ui::AdultGate>());
    engine.add(std::make_unique<ui::EventSystem>());
#endif
    engine.add(std::make_unique<Physics2D>());
    engine.add(std::make_unique<Physics3D>());
    engine.add(std::make_unique<Tweens>());
    engine.add(std::make_unique<Audio>(engine, options.audioDevice ? Audio::Mode::Auto : Audio::Mode::Null));
    engine.add(std::make_unique<net::HttpService>(engine));
#ifndef __EMSCRIPTEN__
    if (!engine.config().headless) engine.add(std::make_unique<DesktopLinkOpener>(engine));
#endif
    auto* storage = engine.add(std::make_unique<storage::StorageService>(engine));
    // Beside the user table, in the data folder (so deleting the data folder's files removes it).
    if (!engine.dataDir().empty())
        engine.add(std::make_unique<record::LearningRecord>(engine, storage->worker(),
                                                            engine.dataDir() / "UserDatabase.db"));
    std::unique_ptr<render::Renderer> renderer;
    switch (options.render) {
    case RenderBackend::None:
        return true;
    case RenderBackend::Null:
        renderer = render::createNullRenderer(options.width, options.height);
        break;
    case RenderBackend::Headless:
    case RenderBackend::Window: {
        render::RendererOptions ro;
        ro.headless = options.render == RenderBackend::Headless;
        ro.width = options.width;
        ro.height = options.height;
        ro.title = options.title;
        renderer = render::createRenderer(ro, engine.contentDir().string());
        break;
    }
    }
    if (!renderer) return false;
    // The renderer's own flag lets it find its service instance through the base type too.
    engine.add<render::Renderer>(std::move(renderer));
    return true;
}

} // namespace slate::platform
