// Load time of a 1000-object scene file (parse, build, resolve references, come alive).
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/components.h"
#include "engine/platform/services.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Writes a content folder holding one scene: a camera, and a group whose children are the sprites,
// so 1000 asked for makes 1002 objects in the file.
fs::path makeContent(int objects) {
    // The process id keeps benchmarks running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("slate-bench-load-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    nlohmann::json scene;
    scene["objects"] = nlohmann::json::array();
    scene["objects"].push_back({{"name", "Main Camera"},
                                {"position", {0, 0, -10}},
                                {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}});
    nlohmann::json group = {{"name", "Group"}, {"children", nlohmann::json::array()}};
    for (int i = 0; i < objects; ++i) {
        // Sprites fill rows of 40 from (-4, -4): number 41 is column 1, row 1, at (-3.8, -3.7).
        // Every tenth is tagged and every second collider is a trigger.
        group["children"].push_back(
            {{"name", "Sprite" + std::to_string(i)},
             {"tag", i % 10 == 0 ? "myPath" : ""},
             {"position", {(i % 40) * 0.2 - 4, (i / 40) * 0.3 - 4, 0}},
             {"components",
              {{{"type", "SpriteRenderer"},
                {"sprite", "pictures/red.png"},
                {"size", {0.2, 0.2}},
                {"sortingOrder", i % 5}},
               {{"type", "CircleCollider2D"}, {"radius", 0.1}, {"isTrigger", i % 2 == 0}}}}});
    }
    // push_back copies the group, so it comes after the loop has filled it.
    scene["objects"].push_back(group);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // function returns.
    std::ofstream(dir / "scenes" / "Big.json") << scene.dump(1);
    std::ofstream(dir / "scenes" / "scenes.json") << R"({"scenes": ["Big"]})";
    return dir;
}

void BM_LoadThousandObjectScene(benchmark::State& state) {
    slate::log::setStderr(false);
    fs::path dir = makeContent(static_cast<int>(state.range(0)));
    slate::EngineConfig cfg;
    cfg.contentDir = dir;
    cfg.headless = true;
    slate::Engine engine(cfg);
    // The scene file names its components by type string, so the registry is filled before the
    // first load.
    slate::platform::registerEngineComponents(engine.registry());
    slate::platform::ServiceOptions so;
    so.render = slate::platform::RenderBackend::Null;
    slate::platform::installServices(engine, so);
    engine.loadSceneList();
    // Setup stays outside the timing; each pass loads the same scene again into the same engine.
    for (auto _ : state) {
        bool ok = engine.loadSceneNow("Big");
        benchmark::DoNotOptimize(ok);
    }
    state.counters["objects"] = static_cast<double>(engine.activeScene()->objectCount());
    fs::remove_all(dir);
}
BENCHMARK(BM_LoadThousandObjectScene)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
