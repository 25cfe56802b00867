#include "engine/platform/app_main.h"
#include "engine/platform/components.h"

#include "engine/core/charconv.h"
#include "engine/core/engine.h"
#include "engine/core/launch.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/input_script.h"
#include "engine/platform/services.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/browser_loop.h"
#endif
#include "engine/platform/startup_checks.h"
#include "engine/platform/window_size.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#if __has_include("engine/ui/event_system.h")
#include "engine/ui/event_system.h"
#define SLATE_HAVE_UI 1
#endif

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <time.h>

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
    std::optional<std::string> camera;
    bool devKeys = false;
};

const char* kUsage =
    "usage: slate [--data-dir DIR] [--scene NAME] [--headless] [--size WxH] [--frames N] [--fixed-dt S]\n"
    "             [--seed N] [--input-script FILE] [--screenshot FILE] [--log-file FILE] [--content-dir "
    "DIR]\n"
    "             [--camera auto|none|N|/dev/videoN|VIDEO|PICTURE|FOLDER] [--dev-keys]\n";

const char* kShortUsage = "usage: slate [OPTION]... (slate --help lists the options)\n";

// Kept in step with the README's table.
const char* kOptions =
    "\n"
    "  --data-dir DIR       persistent data folder (preferences, databases, window size);\n"
    "                       default $XDG_DATA_HOME/slate or ~/.local/share/slate\n"
    "  --scene NAME         start on this scene instead of the first of the scene list\n"
    "  --headless           no window and no sound device; draws offscreen (--screenshot still works)\n"
    "  --size WxH           window / offscreen size in pixels (default: fitted to the screen when\n"
    "                       windowed, or the size last chosen; 1080x1920 headless)\n"
    "  --frames N           quit after N frames\n"
    "  --fixed-dt S         advance every frame by S seconds instead of real time (replayable runs)\n"
    "  --seed N             seed the shared random generator (default: random)\n"
    "  --input-script FILE  feed scripted input, one step a line (see README)\n"
    "  --screenshot FILE    write a PNG of the last frame when the run ends\n"
    "  --log-file FILE      also append log lines to FILE\n"
    "  --content-dir DIR    read scenes, pictures and sounds from DIR instead of the built-in content\n"
    "  --camera SOURCE      pictures for the 3D scenes: auto (first camera), none, a device number or\n"
    "                       /dev/videoN, a video file, a picture or a folder of pictures\n"
    "  --dev-keys           developers' shortcuts: Space opens the next scene of the scene list\n"
    "  --help, -h           print this help\n"
    "\n"
    "Exit status: 0 normal end, 2 bad command line or bad input script (nothing runs),\n"
    "1 start-up failure (no display, no loadable content, a data folder that cannot be written).\n";

// The display's usable area (without panels and docks), when a display answers. The video
// system stays up (`videoHeld`) until the window has opened: bringing it up twice cost a
// second connection to the display and a second read of its input-method tables.
std::optional<WindowSize> usableDisplayArea(bool& videoHeld) {
    // A failed start returns before videoHeld is set, so the caller does not release a subsystem
    // it never got. If only the bounds query fails, videoHeld is already true and the caller still
    // has to release it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::nullopt;
    videoHeld = true;
    std::optional<WindowSize> out;
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0) out = WindowSize{r.w, r.h};
    return out;
}

template <class T> bool parseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = fromChars(s.data(), s.data() + s.size(), out);
    // The whole string has to be used up, so "12px" is refused rather than read as 12.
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
        if (a == "--headless")
            o.headless = true;
        else if (a == "--dev-keys")
            o.devKeys = true;
        else if (a == "--help" || a == "-h")
            return "help";
        else if (a == "--data-dir") {
            if (!value(o.dataDir)) return a + " needs a folder";
        } else if (a == "--content-dir") {
            if (!value(o.contentDir)) return a + " needs a folder";
        } else if (a == "--scene") {
            if (!value(o.scene)) return a + " needs a scene name";
        } else if (a == "--input-script") {
            if (!value(o.inputScript)) return a + " needs a file";
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return a + " needs a file";
        } else if (a == "--log-file") {
            if (!value(o.logFile)) return a + " needs a file";
        } else if (a == "--camera") {
            if (!value(v) || v.empty())
                return a + " needs auto, none, a device number, a video file or a folder";
            o.camera = v;
        } else if (a == "--size") {
            if (!value(v)) return a + " needs WxH";
            auto x = v.find('x');
            if (x == std::string::npos || !parseNumber(v.substr(0, x), o.width) ||
                !parseNumber(v.substr(x + 1), o.height) || o.width < 16 || o.height < 16 || o.width > 8192 ||
                o.height > 8192)
                return "--size must be WxH with both between 16 and 8192, e.g. 1080x1920 (got '" + v + "')";
        } else if (a == "--frames") {
            if (!value(v) || !parseNumber(v, o.frames) || o.frames < 0)
                return "--frames needs a whole number >= 0";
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

// A variable that is set but empty counts as unset. Without either variable the data goes into a
// folder below the current directory.
fs::path defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "slate";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share" / "slate";
    return fs::current_path() / "slate-data";
}

std::optional<Key> mapKey(SDL_Keycode k) {
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Key::Escape;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_HOME:
        return Key::Home;
    case SDLK_END:
        return Key::End;
    case SDLK_TAB:
        return Key::Tab;
    default:
        return std::nullopt;
    }
}

// Window events -> Input. Touch events come as touches; SDL's mouse copies of them are dropped
// so one finger is not seen twice.
// A window with more pixels than its size (a page at the screen's pixel density) reports the
// mouse in its own units: scaled to the drawing surface's pixels, where everything is laid out.
Vec2 windowToPixels(Uint32 windowId, int x, int y, const render::Renderer& renderer) {
    int ww = 0, wh = 0;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(w, &ww, &wh);
    float sx = ww > 0 ? float(renderer.screenWidth()) / float(ww) : 1.f;
    float sy = wh > 0 ? float(renderer.screenHeight()) / float(wh) : 1.f;
    return {float(x) * sx, float(renderer.screenHeight()) - float(y) * sy};
}

void pumpEvents(Engine& engine, Input& input, render::Renderer& renderer) {
    SDL_Event e;
    const float h = static_cast<float>(renderer.screenHeight());
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            engine.requestQuit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                renderer.handleResize(e.window.data1, e.window.data2);
            // The window system may have lost what was shown.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                renderer.invalidate();
            break;
        case SDL_RENDER_TARGETS_RESET:
            renderer.invalidate();
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                input.mouseMove(windowToPixels(e.motion.windowID, e.motion.x, e.motion.y, renderer));
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.mouseButtonDown(windowToPixels(e.button.windowID, e.button.x, e.button.y, renderer));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.mouseButtonUp(windowToPixels(e.button.windowID, e.button.x, e.button.y, renderer));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vec2 p{e.tfinger.x * float(renderer.screenWidth()), h - e.tfinger.y * h};
            int id = static_cast<int>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN)
                input.touchDown(id, p);
            else if (e.type == SDL_FINGERMOTION)
                input.touchMove(id, p);
            else
                input.touchUp(id, p);
            break;
        }
        case SDL_KEYDOWN:
            if (!e.key.repeat || e.key.keysym.sym == SDLK_BACKSPACE)
                if (auto k = mapKey(e.key.keysym.sym)) input.keyDown(*k);
            break;
        case SDL_TEXTINPUT:
            input.text(e.text.text);
            break;
        default:
            break;
        }
    }
}

} // namespace

struct AppLoop::State {
    Options options;
    fs::path dataDir;
    ServiceOptions services;
    std::unique_ptr<Engine> engine;
    Input* input = nullptr;
    render::Renderer* renderer = nullptr;
    std::optional<ScriptPlayer> player;
    std::chrono::steady_clock::time_point last, frameStart;
    long long frame = 0;
    bool textInputOn = false;
    bool waited = false;
    bool done = false;
    bool stampWritten = false;
    bool settledWritten = false;
    double lastDrawnAt = 0; // the monotonic clock when the latest frame was shown
    long long lastDrawnCount = 0;
};

AppLoop::AppLoop() : s_(std::make_unique<State>()) {}

namespace {

double monotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Writes `seconds` to the file the variable `name` gives, when it gives one.
void writeStamp(const char* name, double seconds) {
    const char* file = std::getenv(name);
    if (!file || !*file) return;
    if (FILE* f = std::fopen(file, "w")) {
        std::fprintf(f, "%.6f\n", seconds);
        std::fclose(f);
    }
}

} // namespace
AppLoop::~AppLoop() = default;

namespace {
// Reads the --input-script file into `script`; false (with the line printed) when it cannot be
// played.
bool readInputScript(const std::string& path, std::optional<ParsedScript>& script) {
    if (path.empty()) return true;
    if (std::string why = checkInputScript(path); !why.empty()) {
        std::fprintf(stderr, "slate: %s\n", why.c_str());
        return false;
    }
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    script = parseInputScript(ss.str());
    if (!script->ok()) {
        std::fprintf(stderr, "slate: input script %s, %s\n", path.c_str(), script->error.c_str());
        return false;
    }
    return true;
}

// The output size: the saved window size fitted to the screen, a --size that fits, or the
// phone-sized default headless.
void chooseOutputSize(const Options& o, const fs::path& dataDir, ServiceOptions& so, bool& videoHeld) {
    so.width = o.width > 0 ? o.width : 1080;
    so.height = o.height > 0 ? o.height : 1920;
    if (!o.headless && o.width <= 0) {
        WindowSize w = chooseWindowSize(loadWindowSize(dataDir), usableDisplayArea(videoHeld), {540, 960});
        so.width = w.width;
        so.height = w.height;
    } else if (!o.headless) {
        WindowSize want{o.width, o.height};
        WindowSize w = fitRequestedSize(want, usableDisplayArea(videoHeld));
        if (!(w == want))
            log::warn(log::format("--size {0}x{1} does not fit the screen; the window opens at {2}x{3}, "
                                  "the same shape",
                                  want.width, want.height, w.width, w.height));
        so.width = w.width;
        so.height = w.height;
    }
}

// The --scene asked for, else the first of the list; a scene asked for that cannot load falls
// back to the first of the list. False (with the line printed) when no scene could be loaded.
bool loadFirstScene(Engine& engine, const Options& o, const fs::path& contentDir) {
    std::string first = o.scene;
    if (first.empty() && !engine.sceneList().empty()) first = engine.sceneList().front();
    if (!first.empty() && engine.loadSceneNow(first)) return true;
    if (!o.scene.empty() && !engine.sceneList().empty() && engine.loadSceneNow(engine.sceneList().front())) {
        log::warn("Started on the first scene of the list instead.");
        return true;
    }
    if (engine.activeScene()) return true;
    std::fprintf(stderr, "slate: no scene of the content folder %s could be loaded (see the lines above).\n",
                 contentDir.string().c_str());
    return false;
}

// What an input script needs of the running app: where world points are on screen, shots and
// scene loads.
ScriptPlayer::Hooks scriptHooks(Engine& engine, render::Renderer* renderer) {
    ScriptPlayer::Hooks hooks;
    hooks.screenHeight = [renderer] { return renderer->screenHeight(); };
    hooks.worldToScreen = [&engine, renderer](Vec2 w) {
        auto* cam = render::Camera::main(engine);
        if (!cam) return w;
        Vec3 s = cam->worldToScreenPoint({w.x, w.y, 0});
        return Vec2{s.x, static_cast<float>(renderer->screenHeight()) - s.y};
    };
    hooks.screenshot = [renderer](const std::string& f) { renderer->saveScreenshot(f); };
    hooks.loadScene = [&engine](const std::string& name) { engine.loadScene(name); };
    return hooks;
}
} // namespace

std::unique_ptr<AppLoop> AppLoop::create(int argc, char** argv, int& exitCode, RegisterComponents app) {
    exitCode = 0;
    std::unique_ptr<AppLoop> loop(new AppLoop());
    Options& o = loop->s_->options;
    if (std::string err = parseArgs(argc, argv, o); !err.empty()) {
        if (err == "help") {
            std::fputs(kUsage, stdout);
            std::fputs(kOptions, stdout);
            return nullptr;
        }
        // One line for what is wrong and one for where to look: the whole synopsis would push the
        // error itself off a small terminal.
        std::fprintf(stderr, "slate: %s\n%s", err.c_str(), kShortUsage);
        exitCode = 2;
        return nullptr;
    }
    std::optional<ParsedScript> script;
    if (!readInputScript(o.inputScript, script)) {
        exitCode = 2;
        return nullptr;
    }
    if (!o.logFile.empty()) log::setFile(o.logFile);
#ifndef __EMSCRIPTEN__ // a page always has its canvas
    if (!o.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(
            stderr,
            "slate: no display (DISPLAY is not set). Run it inside a desktop session, under a virtual one\n"
            "       (xvfb-run -a -s \"-screen 0 1280x1024x24\" slate ...), or add --headless.\n");
        exitCode = 1;
        return nullptr;
    }
#endif
    const fs::path contentDir =
        !o.contentDir.empty() ? fs::path(o.contentDir) : fs::path(SLATE_DEFAULT_CONTENT_DIR);
    const fs::path dataDir = loop->s_->dataDir = !o.dataDir.empty() ? fs::path(o.dataDir) : defaultDataDir();
    for (const std::string& why : {checkContentDir(contentDir), checkDataDir(dataDir)}) {
        if (why.empty()) continue;
        std::fprintf(stderr, "slate: %s\n", why.c_str());
        exitCode = 1;
        return nullptr;
    }

    EngineConfig cfg;
    cfg.contentDir = contentDir;
    cfg.dataDir = dataDir;
    cfg.seed = o.seed;
    cfg.fixedDt = o.fixedDt;
    cfg.headless = o.headless;
    cfg.devKeys = o.devKeys;
    loop->s_->engine = std::make_unique<Engine>(cfg);
    Engine& engine = *loop->s_->engine;
    registerEngineComponents(engine.registry());
    if (app) app(engine.registry());
    if (o.camera) engine.setSetting("camera", *o.camera);

    ServiceOptions& so = loop->s_->services;
    so.render = o.headless ? RenderBackend::Headless : RenderBackend::Window;
    bool videoHeld = false;
    chooseOutputSize(o, dataDir, so, videoHeld);
    so.audioDevice = !o.headless;
    const bool servicesUp = installServices(engine, so);
    if (videoHeld) SDL_QuitSubSystem(SDL_INIT_VIDEO); // the renderer holds its own reference
    if (!servicesUp) {
        log::error("Slate could not start its renderer.");
        exitCode = 1;
        return nullptr;
    }
    loop->s_->input = engine.get<Input>();
    auto* renderer = loop->s_->renderer = engine.get<render::Renderer>();
    if (renderer->windowed()) {
        // Work finished on another thread wakes a window that is waiting for events.
        static const Uint32 wakeEvent = SDL_RegisterEvents(1);
        engine.tasks().setWakeUp([] {
            SDL_Event e{};
            e.type = wakeEvent;
            SDL_PushEvent(&e);
        });
    }

    runLaunchHooks(engine); // e.g. the target frame rate, before the first scene
    engine.loadSceneList();
    if (!loadFirstScene(engine, o, contentDir)) {
        exitCode = 1;
        return nullptr;
    }
    if (script) loop->s_->player.emplace(script->steps, scriptHooks(engine, renderer));
    loop->s_->last = std::chrono::steady_clock::now();
    return loop;
}

Engine& AppLoop::engine() {
    return *s_->engine;
}

bool AppLoop::iterate() {
    State& st = *s_;
    Engine& engine = *st.engine;
    Input& input = *st.input;
    render::Renderer& renderer = *st.renderer;
    if (st.done || engine.quitRequested() || (st.options.frames >= 0 && st.frame >= st.options.frames)) {
        st.done = true;
        return false;
    }
    if (renderer.windowed())
        pumpEvents(engine, input, renderer);
    else {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) engine.requestQuit();
    }
    if (st.player && !st.player->beforeFrame(input)) {
        st.done = true;
        return false;
    }
#ifdef SLATE_HAVE_UI
    if (renderer.windowed()) {
        bool want = ui::EventSystem::wantsTextInput(engine);
        if (want != st.textInputOn) {
            want ? SDL_StartTextInput() : SDL_StopTextInput();
            st.textInputOn = want;
        }
    }
#endif
    auto now = std::chrono::steady_clock::now();
    // The first frame shows the first scene as it opens (its covering square still whole): the
    // time spent opening the window and its first events is no time of the scene's.
    double dt = st.frame == 0 ? 0.0 : std::chrono::duration<double>(now - st.last).count();
    st.last = now;
    st.frameStart = now;
    // A wait we chose is time that really passed, not a stall to be hidden.
    if (st.waited) engine.clock().allowLongerStep(dt);
    st.waited = false;
    engine.step(dt);
    ++st.frame;
    // For start-up measurements (bench/measure.py): the monotonic clock at the first frame shown,
    // and when the screen settled (the last frame drawn before the first one that changed
    // nothing: the opening slide and every fade done).
    if (renderer.framesDrawn() > 0 && !st.settledWritten) {
        if (renderer.framesKept() > 0) {
            st.settledWritten = true;
            writeStamp("SLATE_SETTLED_STAMP", st.lastDrawnAt);
        } else if (renderer.framesDrawn() != st.lastDrawnCount) {
            st.lastDrawnCount = renderer.framesDrawn();
            st.lastDrawnAt = monotonicSeconds();
        }
    }
    if (!st.stampWritten && renderer.framesDrawn() > 0) {
        st.stampWritten = true;
        writeStamp("SLATE_FIRST_FRAME_STAMP", st.lastDrawnAt);
    }
    return true;
}

double AppLoop::waitSeconds() {
    State& st = *s_;
    Engine& engine = *st.engine;
    // Fixed-step runs go as fast as they can.
    if (engine.clock().isFixed()) return 0;
    int fps = engine.clock().targetFrameRate();
    double untilNextFrame = 0;
    if (fps > 0) {
        auto target = st.frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<double>(1.0 / fps));
        untilNextFrame =
            std::max(0.0, std::chrono::duration<double>(target - std::chrono::steady_clock::now()).count());
    }
    // Headless runs keep to the frame rate so a count of frames is a stretch of time; so do
    // scripted windows (an input script or --frames counts frames, not events).
    if (!st.renderer->windowed() || st.player || st.options.frames >= 0) return untilNextFrame;
    double due = engine.secondsUntilDue();
    if (due <= 0) return untilNextFrame;
    st.waited = true;
    return std::max(untilNextFrame, std::min(due, kLongestIdleWait));
}

void AppLoop::wait() {
    // This call also decides waited, which the test below reads, so it has to come first.
    double s = waitSeconds();
    if (s <= 0) return;
    // A wait for the frame rate is a plain sleep, and events stay queued until the next iterate.
    // An idle wait goes through SDL with a null event, which leaves the waking event in the queue
    // for pumpEvents. Its time is rounded up to at least 1 ms, because 0.4 ms cut to 0 would make
    // the loop spin.
    if (!s_->waited) {
        std::this_thread::sleep_for(std::chrono::duration<double>(s));
        return;
    }
    // Any event (a touch, a key, the window uncovered, work from another thread) ends the wait.
    SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(std::ceil(s * 1000))));
}

// Call it once the loop has ended, while the engine and renderer still exist. Only a failed
// screenshot changes the exit status; a window size that cannot be stored just logs a warning.
int AppLoop::finish() {
    State& st = *s_;
    Engine& engine = *st.engine;
    render::Renderer* renderer = st.renderer;
    const Options& o = st.options;
    // Like a device's store, values written but not yet saved are kept when the app closes.
    if (engine.prefs().dirty()) engine.prefs().save();
    // The size a user gives the window is theirs: the next start opens at it (--size aside).
    if (renderer->windowed() && o.width <= 0) {
        // Compared with the size asked for at start, so a window that was never resized writes
        // nothing.
        WindowSize now{renderer->screenWidth(), renderer->screenHeight()};
        if (!(now == WindowSize{st.services.width, st.services.height}) && !saveWindowSize(st.dataDir, now))
            log::warn("Could not remember the window size in " + st.dataDir.string() + ".");
    }
    if (!o.screenshot.empty() && !renderer->saveScreenshot(o.screenshot)) return 1;
    return 0;
}

int runApp(int argc, char** argv, RegisterComponents app) {
    int code = 0;
    auto loop = AppLoop::create(argc, argv, code, app);
    if (!loop) return code;
#ifdef __EMSCRIPTEN__
    return runInBrowser(std::move(loop));
#endif
    while (loop->iterate())
        loop->wait();
    return loop->finish();
}

} // namespace slate::platform
