// Frame cost of a busy screen: 1000 world sprites and 200 real UI buttons (rounded image,
// label, tint, event system hit-testing) on a canvas, at 1080x1920. The null renderer measures
// what the engine itself costs per frame (ticks, layout, events, draw collection); the headless
// software renderer adds the pixels.
#include "bench_support.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/services.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace slate;

std::unique_ptr<Engine> busyEngine(platform::RenderBackend backend) {
    auto engine = bench::engineWithCamera(backend, SLATE_CONTENT_DIR, "Busy");
    Scene& s = *engine->activeScene();
    GameObject* sprites = s.createObject("Sprites");
    for (int i = 0; i < 1000; ++i) {
        GameObject* o = s.createObject("S" + std::to_string(i), sprites);
        o->transform().setLocalPosition({(i % 40) * 0.14f - 2.8f, (i / 40) * 0.38f - 4.8f, 0});
        auto* sr = o->addComponent<render::SpriteRenderer>();
        sr->setSprite(i % 2 ? "cards/card_back.png" : "pictures/icon_star.png");
        sr->setSize({0.3f, 0.3f});
    }
    GameObject* canvas = s.createObject("Canvas");
    canvas->addComponent<ui::Canvas>();
    for (int i = 0; i < 200; ++i) {
        GameObject* b = s.createObject("Button" + std::to_string(i), canvas);
        auto* rt = b->addComponent<ui::RectTransform>();
        rt->setSizeDelta({100, 80});
        rt->setAnchoredPosition({(i % 10) * 105.f - 475.f, (i / 10) * 90.f - 860.f});
        auto* img = b->addComponent<ui::Image>();
        img->setSprite("pictures/button_rounded.png");
        b->addComponent<ui::Button>();
        GameObject* t = s.createObject("Text", b);
        auto* trt = t->addComponent<ui::RectTransform>();
        trt->setAnchors({0, 0}, {1, 1});
        trt->setSizeDelta({0, 0});
        auto* label = t->addComponent<ui::Label>();
        label->setText(std::to_string(i));
    }
    // The finger rests on the screen, so hit-testing runs every frame.
    engine->get<Input>()->mouseMove({540, 960});
    for (int i = 0; i < 3; ++i)
        engine->step(0); // warm caches (pictures, text)
    return engine;
}

void BM_BusyFrame_1000Sprites200Buttons_Null(benchmark::State& state) {
    auto engine = busyEngine(platform::RenderBackend::Null);
    for (auto _ : state)
        engine->step(0);
}
BENCHMARK(BM_BusyFrame_1000Sprites200Buttons_Null)->Unit(benchmark::kMillisecond);

void BM_BusyFrame_1000Sprites200Buttons_Headless(benchmark::State& state) {
    auto engine = busyEngine(platform::RenderBackend::Headless);
    for (auto _ : state)
        engine->step(0);
}
BENCHMARK(BM_BusyFrame_1000Sprites200Buttons_Headless)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
