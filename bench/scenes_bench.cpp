// Changing scenes: every shipped scene loaded and its first frame drawn by the software renderer
// at 1080x2400, the wait between a tap that changes the screen and the new screen. Each timed
// load comes from the Start screen (loaded outside the timing), as a child moves between
// screens; the counter "firstMs" is the very first load of the scene in the process (pictures
// decoded from their files, fonts opened), the figure after a cold start.
#include "support/scene_fixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace slate;

namespace {

std::vector<std::string> shippedScenes() {
    std::ifstream in(fs::path(SLATE_CONTENT_DIR) / "scenes" / "scenes.json");
    auto j = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> names;
    if (j.is_object() && j["scenes"].is_array())
        for (auto& n : j["scenes"])
            if (n.is_string()) names.push_back(n.get<std::string>());
    return names;
}

void BM_OpenScene(benchmark::State& state, const std::string& name) {
    testing::FixtureOptions o;
    o.width = 1080;
    o.height = 2400;
    testing::SceneFixture f(o);
    auto t0 = std::chrono::steady_clock::now();
    bool ok = f.load(name);
    if (ok) f.step();
    state.counters["firstMs"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    for (auto _ : state) {
        state.PauseTiming();
        ok = ok && f.load("Start");
        if (ok) f.step();
        state.ResumeTiming();
        ok = ok && f.load(name);
        if (!ok) break;
        f.step();
    }
    if (!ok) state.SkipWithError(("the scene " + name + " did not load").c_str());
}

// One benchmark per scene of the scene list, so a new scene is measured without a change here.
const bool registered = [] {
    for (const std::string& name : shippedScenes())
        benchmark::RegisterBenchmark(("BM_OpenScene/" + name).c_str(),
                                     [name](benchmark::State& s) { BM_OpenScene(s, name); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
