#include "engine/platform/app_main.h"

#include "engine/core/engine.h"
#include "engine/core/launch.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/input_script.h"
#include "engine/platform/services.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#if __has_include("engine/ui/event_system.h")
#include "engine/ui/event_system.h"
#define SLATE_HAVE_UI 1
#endif

#include <SDL.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace slate::platform {
namespace fs = std::filesystem;

namespace {

struct Options {
    std::string dataDir;
    std::string scene;
    bool headless = false;
    int width = 0, height = 0;
    long long frames = -1;
    double fixedDt = 0;
    std::optional<uint64_t> seed;
    std::string inputScript;
    std::string screenshot;
    std::string logFile;
    std::string contentDir;
};

const char* kUsage =
    "usage: slate [--data-dir DIR] [--scene NAME] [--headless] [--size WxH] [--frames N] [--fixed-dt S]\n"
    "             [--seed N] [--input-script FILE] [--screenshot FILE] [--log-file FILE] [--content-dir DIR]\n";

template <class T> bool parseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Returns an error text, empty when the command line is fine.
std::string parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--help" || a == "-h") return "help";
        else if (a == "--data-dir") { if (!value(o.dataDir)) return a + " needs a folder"; }
        else if (a == "--content-dir") { if (!value(o.contentDir)) return a + " needs a folder"; }
        else if (a == "--scene") { if (!value(o.scene)) return a + " needs a scene name"; }
        else if (a == "--input-script") { if (!value(o.inputScript)) return a + " needs a file"; }
        else if (a == "--screenshot") { if (!value(o.screenshot)) return a + " needs a file"; }
        else if (a == "--log-file") { if (!value(o.logFile)) return a + " needs a file"; }
        else if (a == "--size") {
            if (!value(v)) return a + " needs WxH";
            auto x = v.find('x');
            if (x == std::string::npos || !parseNumber(v.substr(0, x), o.width) ||
                !parseNumber(v.substr(x + 1), o.height) || o.width < 16 || o.height < 16 || o.width > 8192 ||
                o.height > 8192)
                return "--size must be WxH with both between 16 and 8192, e.g. 1080x1920 (got '" + v + "')";
        } else if (a == "--frames") {
            if (!value(v) || !parseNumber(v, o.frames) || o.frames < 0) return "--frames needs a whole number >= 0";
        } else if (a == "--fixed-dt") {
            if (!value(v) || !parseNumber(v, o.fixedDt) || !(o.fixedDt > 0) || o.fixedDt > 1)
                return "--fixed-dt needs seconds between 0 and 1, e.g. 0.0166667";
        } else if (a == "--seed") {
            uint64_t s = 0;
            if (!value(v) || !parseNumber(v, s)) return "--seed needs a whole number >= 0";
            o.seed = s;
        } else {
            return "unknown option '" + a + "'";
        }
    }
    return {};
}

fs::path defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "slate";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share" / "slate";
    return fs::current_path() / "slate-data";
}

std::optional<Key> mapKey(SDL_Keycode k) {
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_TAB: return Key::Tab;
    default: return std::nullopt;
    }
}

// Window events -> Input. Touch events come as touches; SDL's mouse copies of them are dropped
// so one finger is not seen twice.
void pumpEvents(Engine& engine, Input& input, render::Renderer& renderer) {
    SDL_Event e;
    const float h = static_cast<float>(renderer.screenHeight());
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: engine.requestQuit(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) renderer.handleResize(e.window.data1, e.window.data2);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) input.mouseMove({float(e.motion.x), h - float(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.mouseButtonDown({float(e.button.x), h - float(e.button.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.mouseButtonUp({float(e.button.x), h - float(e.button.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vec2 p{e.tfinger.x * float(renderer.screenWidth()), h - e.tfinger.y * h};
            int id = static_cast<int>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) input.touchDown(id, p);
            else if (e.type == SDL_FINGERMOTION) input.touchMove(id, p);
            else input.touchUp(id, p);
            break;
        }
        case SDL_KEYDOWN:
            if (!e.key.repeat || e.key.keysym.sym == SDLK_BACKSPACE)
                if (auto k = mapKey(e.key.keysym.sym)) input.keyDown(*k);
            break;
        case SDL_TEXTINPUT: input.text(e.text.text); break;
        default: break;
        }
    }
}

} // namespace

int runApp(int argc, char** argv) {
    Options o;
    if (std::string err = parseArgs(argc, argv, o); !err.empty()) {
        if (err == "help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::fprintf(stderr, "slate: %s\n%s", err.c_str(), kUsage);
        return 2;
    }
    std::optional<ParsedScript> script;
    if (!o.inputScript.empty()) {
        std::ifstream in(o.inputScript);
        if (!in) {
            std::fprintf(stderr, "slate: cannot read input script %s\n", o.inputScript.c_str());
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        script = parseInputScript(ss.str());
        if (!script->ok()) {
            std::fprintf(stderr, "slate: input script %s, %s\n", o.inputScript.c_str(), script->error.c_str());
            return 2;
        }
    }
    if (!o.logFile.empty()) log::setFile(o.logFile);
    if (!o.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr,
                     "slate: no display (DISPLAY is not set). Run it inside a desktop session, under a virtual one\n"
                     "       (xvfb-run -a -s \"-screen 0 1280x720x24\" slate ...), or add --headless.\n");
        return 1;
    }

    EngineConfig cfg;
    cfg.contentDir = !o.contentDir.empty() ? fs::path(o.contentDir) : fs::path(SLATE_DEFAULT_CONTENT_DIR);
    cfg.dataDir = !o.dataDir.empty() ? fs::path(o.dataDir) : defaultDataDir();
    cfg.seed = o.seed;
    cfg.fixedDt = o.fixedDt;
    cfg.headless = o.headless;
    Engine engine(cfg);

    ServiceOptions so;
    so.render = o.headless ? RenderBackend::Headless : RenderBackend::Window;
    so.width = o.width > 0 ? o.width : (o.headless ? 1080 : 540);
    so.height = o.height > 0 ? o.height : (o.headless ? 1920 : 960);
    so.audioDevice = !o.headless;
    if (!installServices(engine, so)) {
        log::error("Slate could not start its renderer.");
        return 1;
    }
    auto* input = engine.get<Input>();
    auto* renderer = engine.get<render::Renderer>();

    runLaunchHooks(engine); // e.g. the target frame rate, before the first scene
    engine.loadSceneList();
    std::string first = o.scene;
    if (first.empty() && !engine.sceneList().empty()) first = engine.sceneList().front();
    if (first.empty() || !engine.loadSceneNow(first)) {
        if (!o.scene.empty() && !engine.sceneList().empty() && engine.loadSceneNow(engine.sceneList().front())) {
            log::warn("Started on the first scene of the list instead.");
        } else if (!engine.activeScene()) {
            log::error("No scene could be loaded; showing an empty screen.");
            engine.loadEmptyScene("Empty");
        }
    }

    std::optional<ScriptPlayer> player;
    if (script) {
        ScriptPlayer::Hooks hooks;
        hooks.screenHeight = [renderer] { return renderer->screenHeight(); };
        hooks.worldToScreen = [&engine, renderer](Vec2 w) {
            auto* cam = render::Camera::main(engine);
            if (!cam) return w;
            Vec3 s = cam->worldToScreenPoint({w.x, w.y, 0});
            return Vec2{s.x, static_cast<float>(renderer->screenHeight()) - s.y};
        };
        hooks.screenshot = [renderer](const std::string& f) { renderer->saveScreenshot(f); };
        player.emplace(script->steps, hooks);
    }

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    long long frame = 0;
    bool textInputOn = false;
    while (!engine.quitRequested()) {
        if (o.frames >= 0 && frame >= o.frames) break;
        if (renderer->windowed()) pumpEvents(engine, *input, *renderer);
        else {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                if (e.type == SDL_QUIT) engine.requestQuit();
        }
        if (player && !player->beforeFrame(*input)) break;
#ifdef SLATE_HAVE_UI
        if (renderer->windowed()) {
            bool want = ui::EventSystem::wantsTextInput(engine);
            if (want != textInputOn) {
                want ? SDL_StartTextInput() : SDL_StopTextInput();
                textInputOn = want;
            }
        }
#endif
        auto now = clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        engine.step(dt);
        ++frame;
        // Real-time runs keep to the target frame rate; fixed-step runs go as fast as they can.
        int fps = engine.clock().targetFrameRate();
        if (!engine.clock().isFixed() && fps > 0) {
            auto target = now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(target);
        }
    }
    (void)textInputOn;
    // Like a device's store, values written but not yet saved are kept when the app closes.
    if (engine.prefs().dirty()) engine.prefs().save();
    if (!o.screenshot.empty() && !renderer->saveScreenshot(o.screenshot)) return 1;
    return 0;
}

} // namespace slate::platform
