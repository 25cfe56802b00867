// Cost of one tracing frame: the real "Alphabet Tracing MainGame" scene at 1080x1920 with the
// letter "B" open, the finger held on its first stroke and 300 mask stamps under it. Every
// frame runs what a tracing frame runs on the device: input mapped onto the tracing plane,
// the tracing rules, the physics overlap of the pointer with the stroke, one new stamp, the
// hand guide, the guide sprites, the routines and the drawing pass.
//
//  * NullRenderer: the engine's and the game's CPU cost (the draw calls are issued to a
//    painter that only counts them) - the figure that has to stay under 1 ms;
//  * HeadlessRenderer: the same frame rasterised by the headless software renderer, for
//    reference (on a phone the pixels are the GPU's job).
//
// The run starts with 300 stamps and keeps every stamp a measured frame paints, as the app
// does: removing the newest stamp outside the timing (as this benchmark once did) turned every
// timed frame into a whole mask rebuild, ten times what the app spends. "maskRebuilds" counts
// the rebuilds inside the timed frames and must stay 0. A fixed 300 frames per run keep the
// stamp count (300 to 600) where a traced letter has it, instead of growing with the run time.
#include "app_components.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/platform/components.h"
#include "engine/platform/services.h"
#include "engine/render/camera.h"
#include "engine/render/painter_sdl.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_mask.h"
#include "tracing/TouchMovementHandler.h"
#include "tracing_menu/MenuNavigationState.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using namespace slate;

namespace {

constexpr int kStamps = 300;
constexpr double kDt = 1.0 / 60;

struct TracingFrame {
    std::unique_ptr<Engine> engine;
    fs::path dataDir;
    GameObject* masks = nullptr;
    Vec2 start; // screen point of the first stroke's start (bottom-left origin)
    bool ok = false;
    int frame = 0;

    explicit TracingFrame(platform::RenderBackend backend, int width = 1080, int height = 1920) {
        log::setStderr(false);
        dataDir = fs::temp_directory_path() / ("slate-tracing-bench-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(static_cast<int>(backend)));
        fs::remove_all(dataDir);
        EngineConfig cfg;
        cfg.contentDir = SLATE_CONTENT_DIR;
        cfg.dataDir = dataDir;
        cfg.seed = 1;
        cfg.fixedDt = kDt;
        cfg.headless = true;
        engine = std::make_unique<Engine>(cfg);
        platform::registerEngineComponents(engine->registry());
        registerAppComponents(engine->registry());
        platform::ServiceOptions so;
        so.render = backend;
        so.width = width;
        so.height = height;
        if (!platform::installServices(*engine, so)) return;
        engine->loadSceneList();
        MenuNavigationState::PreviousMenu("capital");
        engine->prefs().setInt("SelectedLetterIndex", 1); // "B": its long stem is the first stroke
        if (!engine->loadSceneNow("Alphabet Tracing MainGame")) return;
        for (int i = 0; i < 30; ++i)
            engine->step(kDt);

        masks = engine->activeScene()->find("Masks");
        auto* camera = render::Camera::main(*engine);
        if (!masks || !camera) return;
        // Point 0 of the stem is its top; the finger rests a little further down.
        Vec3 s = camera->worldToScreenPoint({-1.585f, 2.3f, 0});
        start = {s.x, s.y};
        auto* input = engine->get<Input>();
        input->mouseButtonDown(camera->worldToScreenPoint({-1.585f, 2.5f, 0}).xy());
        engine->step(kDt);
        for (int i = 0; masks->transform().childCount() < kStamps && i < 2 * kStamps; ++i)
            step();
        ok = masks->transform().childCount() == kStamps && TouchMovementHandler::Instance &&
             TouchMovementHandler::Instance->PointerGO;
    }
    ~TracingFrame() {
        engine.reset();
        std::error_code ec;
        fs::remove_all(dataDir, ec);
        log::setStderr(true);
    }

    // One frame with the finger wiggling a little on the stroke (it stays within reach of
    // the points it has passed, so the stroke never finishes).
    void step() {
        auto* input = engine->get<Input>();
        float wiggle = (frame++ % 2) ? 3.f : -3.f;
        input->mouseMove({start.x, start.y + wiggle});
        engine->step(kDt);
    }
};

void runFrames(benchmark::State& state, platform::RenderBackend backend, int width = 1080, int height = 1920,
               bool whole = false) {
    TracingFrame t(backend, width, height);
    if (!t.ok) {
        state.SkipWithError("could not set up the tracing scene with 300 stamps");
        return;
    }
    auto* renderer = t.engine->get<render::Renderer>();
    auto* sdl = dynamic_cast<render::SdlPainter*>(&renderer->painter());
    const int rebuildsBefore = sdl ? sdl->maskRebuilds() : 0;
    double redrawn = 0;
    for (auto _ : state) {
        if (whole) renderer->invalidate();
        t.step();
        const Rect r = renderer->lastFrame().redrawn;
        redrawn += r.w * r.h;
    }
    state.counters["stamps"] = static_cast<double>(t.masks->transform().childCount());
    if (sdl) state.counters["maskRebuilds"] = sdl->maskRebuilds() - rebuildsBefore;
    // Share of the screen drawn again per frame.
    if (state.iterations() > 0)
        state.counters["redrawn"] =
            redrawn / static_cast<double>(state.iterations()) / (double(width) * height);
    state.counters["activeMasks"] = render::SpriteMask::activeCount(*t.engine);
    if (!TouchMovementHandler::Instance || !TouchMovementHandler::Instance->PointerGO)
        state.SkipWithError("the pointer left the stroke during the run");
}

void BM_TracingFrame_NullRenderer(benchmark::State& state) {
    runFrames(state, platform::RenderBackend::Null);
}
// Arguments: screen width and height (see phoneScreens). Only the part
// of the screen the finger, the stamp and the guides changed is drawn again.
void BM_TracingFrame_HeadlessRenderer(benchmark::State& state) {
    runFrames(state, platform::RenderBackend::Headless, static_cast<int>(state.range(0)),
              static_cast<int>(state.range(1)));
}
// The same frames drawn whole (a frame after the window was uncovered, or a scene change).
void BM_TracingFrame_HeadlessRendererWhole(benchmark::State& state) {
    runFrames(state, platform::RenderBackend::Headless, static_cast<int>(state.range(0)),
              static_cast<int>(state.range(1)), true);
}

// Opening the scene: all 153 trace items are built (inactive) every time it loads, so this is
// the wait between a tap on a letter (or next / previous) and the first frame.
void BM_LoadTracingScene(benchmark::State& state) {
    log::setStderr(false);
    fs::path dir = fs::temp_directory_path() / ("slate-tracing-bench-load-" + std::to_string(::getpid()));
    EngineConfig cfg;
    cfg.contentDir = SLATE_CONTENT_DIR;
    cfg.dataDir = dir;
    cfg.fixedDt = kDt;
    cfg.headless = true;
    Engine engine(cfg);
    platform::registerEngineComponents(engine.registry());
    registerAppComponents(engine.registry());
    platform::ServiceOptions so;
    so.render = platform::RenderBackend::Null;
    platform::installServices(engine, so);
    engine.loadSceneList();
    MenuNavigationState::PreviousMenu("capital");
    engine.prefs().setInt("SelectedLetterIndex", 12);
    for (auto _ : state) {
        if (!engine.loadSceneNow("Alphabet Tracing MainGame")) {
            state.SkipWithError("the scene did not load");
            break;
        }
        engine.step(kDt); // scene start: the loader opens the item
    }
    state.counters["objects"] = engine.activeScene() ? engine.activeScene()->objectCount() : 0;
    std::error_code ec;
    fs::remove_all(dir, ec);
    log::setStderr(true);
}

BENCHMARK(BM_LoadTracingScene)->Unit(benchmark::kMillisecond);
constexpr int kFramesPerRun = 300;
BENCHMARK(BM_TracingFrame_NullRenderer)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFramesPerRun)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// A small phone, a common one, a tall one.
void phoneScreens(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(kFramesPerRun)->Repetitions(3)->ReportAggregatesOnly(true);
    b->Args({540, 960})->Args({1080, 1920})->Args({1080, 2400});
}
BENCHMARK(BM_TracingFrame_HeadlessRenderer)->Apply(phoneScreens);
BENCHMARK(BM_TracingFrame_HeadlessRendererWhole)->Apply(phoneScreens);

} // namespace

BENCHMARK_MAIN();
