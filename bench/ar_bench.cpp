// The AR scenes' costs: finding markers and their poses in a 640 x 480 camera picture (one
// core), and drawing three models at 1080 x 1920 headless against the same scene without them.
//   build/release/bench/bench_ar_bench
#include "bench_support.h"

#include "engine/render/model_renderer.h"
#include "engine/render/renderer.h"
#include "engine/vision/marker_detector.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace slate;

namespace {

// A grey, slightly noisy 640 x 480 picture with two markers of about 120 and 80 px.
vision::Image cameraPicture() {
    vision::Image img;
    img.width = 640;
    img.height = 480;
    img.rgba.resize(size_t(640) * 480 * 4);
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        uint8_t v = static_cast<uint8_t>(150 + noise(rng));
        img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = v;
        img.rgba[i + 3] = 255;
    }
    auto put = [&](int id, int x0, int y0, int side) {
        int quiet = side / 4;
        auto bits = vision::markerBitmap(id, side);
        for (int y = -quiet; y < side + quiet; ++y)
            for (int x = -quiet; x < side + quiet; ++x) {
                bool inside = x >= 0 && y >= 0 && x < side && y < side;
                uint8_t v = inside ? bits[y * side + x] : 255;
                size_t p = (size_t(y0 + y) * 640 + x0 + x) * 4;
                img.rgba[p] = img.rgba[p + 1] = img.rgba[p + 2] = v;
            }
    };
    put(0, 120, 150, 120);
    put(12, 420, 220, 80);
    return img;
}

void BM_MarkerDetectionAndPose640x480(benchmark::State& state) {
    auto detector = vision::createArucoDetector();
    vision::Image img = cameraPicture();
    auto cam = vision::CameraModel::fromFieldOfView(640, 480, 60);
    size_t found = 0;
    for (auto _ : state) {
        auto seen = detector->detect(img, cam);
        found = seen.size();
        benchmark::DoNotOptimize(seen);
    }
    state.counters["markers"] = double(found);
}
BENCHMARK(BM_MarkerDetectionAndPose640x480)->Unit(benchmark::kMillisecond);

// A headless 1080 x 1920 frame with a perspective camera, with or without three models.
void frame(benchmark::State& state, bool models) {
    auto engine = bench::engineWithCamera(platform::RenderBackend::Headless, SLATE_CONTENT_DIR, "AR");
    auto* cam = render::Camera::main(*engine);
    cam->perspective = true;
    cam->transform().setLocalPosition({0, 0, 0});
    int triangles = 0;
    if (models) {
        const char* files[] = {"models/frog.glb", "models/duck.glb", "models/elephant.glb"};
        for (int i = 0; i < 3; ++i) {
            GameObject* o = engine->activeScene()->createObject("Model" + std::to_string(i));
            o->transform().setLocalPosition({(i - 1) * 1.2f, -0.4f, 4});
            o->transform().setLocalOrientation(Quat::axisAngle({1, 0, 0}, 15));
            auto* r = o->addComponent<render::ModelRenderer>();
            r->model = files[i];
            triangles += int(r->loadedModel()->triangles.size());
        }
    }
    auto* renderer = engine->get<render::Renderer>();
    for (int i = 0; i < 5; ++i)
        engine->step(1.0 / 60);
    // Every frame drawn in full, as while a camera picture or a turning model changes it.
    for (auto _ : state) {
        renderer->invalidate();
        engine->step(1.0 / 60);
    }
    state.counters["triangles"] = triangles;
}
void BM_PerspectiveFrameEmpty1080x1920(benchmark::State& state) {
    frame(state, false);
}
void BM_PerspectiveFrameThreeModels1080x1920(benchmark::State& state) {
    frame(state, true);
}
BENCHMARK(BM_PerspectiveFrameEmpty1080x1920)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerspectiveFrameThreeModels1080x1920)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
