// Scene files: any bytes either build a scene that then runs a few frames, or are refused with
// error lines naming the file, while the engine keeps the scene it had.
#include "app_components.h"
#include "engine/core/engine.h"
#include "engine/core/launch.h"
#include "engine/platform/components.h"
#include "engine/platform/services.h"
#include "fuzz_support.h"

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Built once per process and reused for every input, so engine state carries over from one input
// to the next. The members are set up before the constructor body runs, so the body can use the
// content path and the log capture is already in place while the engine starts.
struct World {
    fs::path content = fuzz::scratch() / "content";
    std::unique_ptr<slate::Engine> engine;
    slate::log::Capture logs;

    World() {
        // The real pictures, sounds and fonts, with a scenes folder of our own.
        fs::create_directories(content / "scenes");
        // The real scenes folder is not linked: Fuzz.json is written under that name for each
        // input, and through a link it would land in the real content.
        for (auto& e : fs::directory_iterator(SLATE_CONTENT_DIR))
            if (e.path().filename() != "scenes")
                fs::create_directory_symlink(e.path(), content / e.path().filename());
        std::ofstream(content / "scenes" / "Home.json") << R"({"objects": [{"name": "Home"}]})";
        // Fuzz is listed before its file exists; the first input writes it.
        std::ofstream(content / "scenes" / "scenes.json") << R"({"scenes": ["Home", "Fuzz"]})";
        slate::EngineConfig c;
        c.contentDir = content;
        c.dataDir = fuzz::scratch() / "scene-data";
        c.headless = true;
        c.fixedDt = 1.0 / 60;
        c.seed = 1;
        engine = std::make_unique<slate::Engine>(c);
        slate::platform::registerEngineComponents(engine->registry());
        registerAppComponents(engine->registry());
        slate::platform::ServiceOptions so;
        so.render = slate::platform::RenderBackend::Null;
        slate::platform::installServices(*engine, so);
        slate::runLaunchHooks(*engine);
        engine->loadSceneList();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World w;
    slate::Engine& e = *w.engine;
    // An accepted input leaves Fuzz active, so go back to Home first; the refusal check below
    // compares against Home.
    if (e.activeSceneName() != "Home" && !e.loadSceneNow("Home"))
        fuzz::broken("the home scene does not load");
    fuzz::writeFile(w.content / "scenes" / "Fuzz.json", data, size);
    // Otherwise the error line of an earlier refused input could pass for this one's.
    w.logs.clear();
    bool loaded = e.loadSceneNow("Fuzz");
    if (!loaded) {
        if (e.activeSceneName() != "Home") fuzz::broken("a refused scene replaced the current one");
        if (!w.logs.contains(slate::log::Level::Error,
                             "Scene 'Fuzz' could not be loaded; staying on the current scene."))
            fuzz::broken("a refused scene without its line");
        return 0;
    }
    for (int i = 0; i < 3 && !e.quitRequested(); ++i)
        e.step(1.0 / 60);
    return 0;
}
