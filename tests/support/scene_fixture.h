#pragma once
// Headless scene fixture shared by engine and app tests: a real engine with every service
// (headless renderer by default), a private data folder, a fixed 1/60 s step, scripted input,
// captured log lines and screenshots.
//
//   SceneFixture f;                       // or SceneFixture f({.render = RenderBackend::Null})
//   f.prefs().setString("LetterCase", "capital");
//   ASSERT_TRUE(f.load("Alphabet Tracing MainGame"));
//   f.tap(540, 960);                      // screen pixels, top-left origin
//   f.steps(30);
//   EXPECT_TRUE(f.logs.contains("Game ended."));
#include "engine/core/engine.h"
#include "engine/core/launch.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/platform/components.h"
#include "engine/platform/input_script.h"
#include "engine/platform/services.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/adult_gate.h"
#include "engine/ui/rect_transform.h"

#ifdef SLATE_APP_COMPONENTS
#include "app_components.h"
#endif

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace slate::testing {

struct FixtureOptions {
    platform::RenderBackend render = platform::RenderBackend::Headless;
    int width = 1080;
    int height = 1920;
    double fixedDt = 1.0 / 60;
    uint64_t seed = 1;
    std::filesystem::path contentDir = SLATE_CONTENT_DIR;
    std::filesystem::path dataDir; // empty: a fresh temporary folder, removed afterwards
    bool quiet = true;             // keep log lines off stderr
    bool loadSceneList = true;
    // A test's own component types, registered after the engine's (and the app's).
    std::function<void(Registry&)> components;
    bool devKeys = false; // --dev-keys
};

// Scenes whose drawing calls are counted but never painted: the cheapest world for rules and flows.
inline FixtureOptions nullRender() {
    FixtureOptions o;
    o.render = platform::RenderBackend::Null;
    return o;
}

class SceneFixture {
  public:
    explicit SceneFixture(FixtureOptions o = {}) : options_(std::move(o)) {
        if (options_.quiet) log::setStderr(false);
        if (options_.dataDir.empty()) {
            static int counter = 0;
            options_.dataDir = std::filesystem::temp_directory_path() /
                               ("slate-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
            std::filesystem::remove_all(options_.dataDir);
            ownsDataDir_ = true;
        }
        start();
    }
    ~SceneFixture() {
        engine_.reset();
        if (ownsDataDir_) {
            std::error_code ec;
            std::filesystem::remove_all(options_.dataDir, ec);
        }
        if (options_.quiet) log::setStderr(true);
    }
    SceneFixture(const SceneFixture&) = delete;
    SceneFixture& operator=(const SceneFixture&) = delete;

    // Ends this engine and starts a new one on the same data folder (an app relaunch).
    void relaunch() {
        engine_.reset();
        start();
    }

    Engine& engine() { return *engine_; }
    Prefs& prefs() { return engine_->prefs(); }
    Input& input() { return *engine_->get<Input>(); }
    render::Renderer* renderer() { return engine_->get<render::Renderer>(); }
    const std::filesystem::path& dataDir() const { return options_.dataDir; }
    Scene& scene() { return *engine_->activeScene(); }

    bool load(const std::string& name) { return engine_->loadSceneNow(name); }
    Scene& emptyScene(const std::string& name = "Test") { return engine_->loadEmptyScene(name); }

    void step() { engine_->step(options_.fixedDt); }
    void steps(int n) {
        for (int i = 0; i < n && !engine_->quitRequested(); ++i)
            step();
    }
    void seconds(double s) { steps(static_cast<int>(s / options_.fixedDt + 0.5)); }

    // Runs an input script (same format as --input-script); one frame per input step, each
    // followed by afterFrame when given. Returns the parse error, or empty.
    std::string play(const std::string& scriptText, int maxFrames = 100000,
                     const std::function<void()>& afterFrame = {}) {
        auto parsed = platform::parseInputScript(scriptText);
        if (!parsed.ok()) return parsed.error;
        platform::ScriptPlayer player(parsed.steps, hooks());
        for (int i = 0; i < maxFrames && !player.finished() && !engine_->quitRequested(); ++i) {
            if (!player.beforeFrame(input())) break;
            step();
            if (afterFrame) afterFrame();
        }
        return {};
    }
    void tap(float x, float y) { play("tap " + std::to_string(x) + " " + std::to_string(y)); }
    // Taps the middle of a UI object as a finger would (false when it is not on screen), then
    // lets two frames pass.
    bool tapObject(GameObject* o) {
        auto* r = o ? o->getComponent<ui::RectTransform>() : nullptr;
        if (!r || !o->activeInHierarchy()) return false;
        Rect w = r->worldRect();
        tap(w.x + w.w / 2, static_cast<float>(height()) - (w.y + w.h / 2));
        steps(2);
        return true;
    }
    bool tapObject(const std::string& path) { return tapObject(engine_->find(path)); }
    // Answers the open adult gate as a grown-up would; false when none is open or it stays.
    bool answerAdultGate() {
        auto& gate = ui::AdultGate::of(*engine_);
        if (!gate.isOpen()) return false;
        const auto question = gate.question();
        for (int d : question)
            if (!tapObject(gate.digitButton(d))) return false;
        return !gate.isOpen();
    }

    // World point -> screen pixel (top-left origin) with the main camera.
    Vec2 worldToPixel(Vec2 w) {
        auto* cam = render::Camera::main(*engine_);
        if (!cam) return w;
        Vec3 s = cam->worldToScreenPoint({w.x, w.y, 0});
        return {s.x, static_cast<float>(height()) - s.y};
    }
    int width() { return renderer() ? renderer()->screenWidth() : options_.width; }
    int height() { return renderer() ? renderer()->screenHeight() : options_.height; }
    bool screenshot(const std::string& path) { return renderer() && renderer()->saveScreenshot(path); }
    Color pixel(int x, int y) { return renderer() ? renderer()->readPixel(x, y) : Color::clear(); }

    log::Capture logs;

  private:
    platform::ScriptPlayer::Hooks hooks() {
        platform::ScriptPlayer::Hooks h;
        h.screenHeight = [this] { return height(); };
        h.worldToScreen = [this](Vec2 w) { return worldToPixel(w); };
        h.screenshot = [this](const std::string& f) { screenshot(f); };
        h.loadScene = [this](const std::string& name) { engine_->loadScene(name); };
        return h;
    }
    void start() {
        EngineConfig cfg;
        cfg.contentDir = options_.contentDir;
        cfg.dataDir = options_.dataDir;
        cfg.seed = options_.seed;
        cfg.fixedDt = options_.fixedDt;
        cfg.headless = true;
        cfg.devKeys = options_.devKeys;
        engine_ = std::make_unique<Engine>(cfg);
        // The same register functions the app's start calls; programs linking the app get its
        // components too.
        platform::registerEngineComponents(engine_->registry());
#ifdef SLATE_APP_COMPONENTS
        registerAppComponents(engine_->registry());
#endif
        if (options_.components) options_.components(engine_->registry());
        platform::ServiceOptions so;
        so.render = options_.render;
        so.width = options_.width;
        so.height = options_.height;
        platform::installServices(*engine_, so);
        runLaunchHooks(*engine_);
        if (options_.loadSceneList) engine_->loadSceneList();
    }

    FixtureOptions options_;
    bool ownsDataDir_ = false;
    std::unique_ptr<Engine> engine_;
};

} // namespace slate::testing
