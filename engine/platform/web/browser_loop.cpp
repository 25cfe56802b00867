// The browser owns the loop: each frame is one call from its frame callback, and a screen
// with nothing to do stops asking for frames at all until a touch, a key, a finished request
// or the next thing due (a timer) wakes it.
#include "engine/platform/web/browser_loop.h"

#include "engine/platform/web/offline_web.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/input/input.h"
#include "engine/net/http_service.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"

#include <nlohmann/json.hpp>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cerrno>
#include <cmath>
#include <deque>
#include <optional>
#include <string>

extern "C" {
// library_slate.js
void slate_listen_for_wake();
void slate_open_url(const char* url);
void slate_text_entry(int on);
int slate_scene_ready(const char* scene);
}

namespace slate::platform {

namespace {

struct BrowserRun {
    std::unique_ptr<AppLoop> loop;
    bool shownFirstFrame = false;
    bool sleeping = false;
    long timer = 0;
    bool over = false;
    bool textEntry = false;
    // Edits from the page's text box in their order: text, or an editing key. A frame's input
    // holds its typed text before its keys and each key once, so a key gets a frame of its own.
    struct Edit {
        std::optional<Key> key;
        std::string text;
    };
    std::deque<Edit> typing;
};

BrowserRun* run = nullptr;

// A wait shorter than this is left to the frame callback's own pacing.
constexpr double kSleepAfter = 1.5 / 60.0;

void wake() {
    if (!run || run->over || !run->sleeping) return;
    run->sleeping = false;
    if (run->timer) emscripten_clear_timeout(run->timer);
    run->timer = 0;
    emscripten_resume_main_loop();
}

void onTimer(void*) {
    if (run) run->timer = 0;
    wake();
}

// The next edit from the text box: a key alone, or the text up to the next key.
void feedTyping() {
    if (run->typing.empty()) return;
    auto* input = run->loop->engine().get<Input>();
    if (!input) {
        run->typing.clear();
        return;
    }
    if (auto key = run->typing.front().key) {
        input->keyDown(*key);
        run->typing.pop_front();
        return;
    }
    while (!run->typing.empty() && !run->typing.front().key) {
        input->text(run->typing.front().text);
        run->typing.pop_front();
    }
}

void frame() {
    feedTyping();
    if (!run->loop->iterate()) {
        run->over = true;
        emscripten_cancel_main_loop();
        int code = run->loop->finish();
        log::info("The app has ended (status " + std::to_string(code) + ").");
        EM_ASM(if (Module.slateFlushData) Module.slateFlushData();
               if (Module.slateEnded) Module.slateEnded($0);, code);
        return;
    }
    // A canvas brings up no phone keyboard: a focused text field focuses the page's hidden
    // text box instead, whose typing comes back through slate_text_typed.
    bool want = ui::EventSystem::wantsTextInput(run->loop->engine());
    if (want != run->textEntry) {
        run->textEntry = want;
        slate_text_entry(want ? 1 : 0);
    }
    if (!run->shownFirstFrame) {
        run->shownFirstFrame = true;
        EM_ASM(if (Module.slateFirstFrame) Module.slateFirstFrame();
               if (Module.slateFetchAhead) Module.slateFetchAhead(););
    }
    double wait = run->typing.empty() ? run->loop->waitSeconds() : 0;
    if (wait > kSleepAfter) {
        run->sleeping = true;
        emscripten_pause_main_loop();
        run->timer = emscripten_set_timeout(onTimer, wait * 1000.0, nullptr);
    }
}

} // namespace

int runInBrowser(std::unique_ptr<AppLoop> loop) {
    run = new BrowserRun{}; // lives as long as the page
    run->loop = std::move(loop);
    // Work handed to the main queue (a request's answer) needs a frame to be seen.
    run->loop->engine().tasks().setWakeUp([] { wake(); });
    // Links open in a new tab; the app's page stays where it is.
    run->loop->engine().urlOpener = [](const std::string& url) { slate_open_url(url.c_str()); };
    // An activity's content arrives when one of its scenes is first asked for.
    run->loop->engine().sceneLoadReady = [](const std::string& scene) {
        return slate_scene_ready(scene.c_str()) != 0;
    };
    // What the page keeps offline, for the grown-ups' screen that shows it.
    installOfflineKeeper(run->loop->engine());
    // Reports and exports leave the browser's storage as downloads.
    installFileOffer(run->loop->engine());
    slate_listen_for_wake();
    // 0: the browser's own frame rate; 1: main() returns here and the page keeps running.
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}

} // namespace slate::platform

extern "C" {

EMSCRIPTEN_KEEPALIVE void slate_wake() {
    slate::platform::wake();
}

// Text from the page's hidden text box (a phone keyboard): take back `backspaces` characters,
// then type `utf8`; fed to the app over the next frames (feedTyping).
EMSCRIPTEN_KEEPALIVE void slate_text_typed(const char* utf8, int backspaces) {
    using slate::platform::run;
    if (!run || run->over) return;
    for (int i = 0; i < backspaces; ++i)
        run->typing.push_back({slate::Key::Backspace, {}});
    if (utf8 && *utf8) run->typing.push_back({std::nullopt, utf8});
    slate::platform::wake();
}

// An editing key pressed in the page's text box, in order with its text (see library_slate.js
// for the numbers).
EMSCRIPTEN_KEEPALIVE void slate_text_key(int which) {
    using slate::Key;
    using slate::platform::run;
    static constexpr Key keys[] = {Key::Backspace, Key::Left,   Key::Right, Key::Home,
                                   Key::End,       Key::Delete, Key::Return};
    if (!run || run->over || which < 0 || which >= static_cast<int>(std::size(keys))) return;
    run->typing.push_back({keys[which], {}});
    slate::platform::wake();
}

// For the page's own tests: where an object of the running scene is, in canvas pixels from
// the top-left corner, with a field's or label's text, as JSON ("" when there is no such object).
EMSCRIPTEN_KEEPALIVE const char* slate_find_object(const char* path) {
    using slate::platform::run;
    static std::string out;
    out.clear();
    if (!run || run->over) return out.c_str();
    auto& engine = run->loop->engine();
    slate::GameObject* o = engine.find(path);
    if (!o) return out.c_str();
    auto* rt = o->getComponent<slate::ui::RectTransform>();
    auto* renderer = engine.get<slate::render::Renderer>();
    nlohmann::json j{{"active", o->activeInHierarchy()}, {"scene", engine.activeSceneName()}};
    if (rt && renderer) {
        slate::Rect r = rt->worldRect();
        j["x"] = r.x;
        j["y"] = static_cast<float>(renderer->screenHeight()) - (r.y + r.h);
        j["w"] = r.w;
        j["h"] = r.h;
    }
    if (auto* field = o->getComponent<slate::ui::InputField>())
        j["text"] = field->text();
    else if (auto* label = o->getComponent<slate::ui::Label>())
        j["text"] = label->shownText();
    out = j.dump();
    return out.c_str();
}

// For the page's own tests: one request through the app's HTTP service, described as JSON
// ({"url", "method", "body", "timeoutMs", "maxBytes", "redirects": "none"}); the answer goes
// to Module.slateProbeDone(id, JSON) as the app would see it.
EMSCRIPTEN_KEEPALIVE void slate_http_probe(int id, const char* description) {
    using slate::platform::run;
    namespace net = slate::net;
    if (!run || run->over) return;
    auto j = nlohmann::json::parse(description ? description : "", nullptr, false);
    if (!j.is_object()) return;
    auto* http = run->loop->engine().get<net::HttpService>();
    if (!http) return;
    net::Request request;
    request.method = j.value("method", std::string("GET"));
    request.url = j.value("url", std::string());
    request.body = j.value("body", std::string());
    request.options.totalTimeoutMs = j.value("timeoutMs", request.options.totalTimeoutMs);
    request.options.maxResponseBytes = j.value("maxBytes", request.options.maxResponseBytes);
    if (j.value("redirects", std::string()) == "none") request.options.redirects = net::Redirects::None;
    http->client().send(std::move(request), [id](const net::HttpResponse& r) {
        std::string out = nlohmann::json{
            {"ok", r.ok},
            {"status", r.status},
            {"kind", static_cast<int>(r.kind)},
            {"error", r.error},
            {"body", r.body}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        EM_ASM(
            {
                if (Module.slateProbeDone) Module.slateProbeDone($0, UTF8ToString($1));
            },
            id, out.c_str());
    });
}

EMSCRIPTEN_KEEPALIVE const char* slate_scene_name() {
    using slate::platform::run;
    static std::string out;
    out = run && !run->over ? run->loop->engine().activeSceneName() : std::string();
    return out.c_str();
}

// The page is being hidden, perhaps closed: keep what was written but not yet saved.
EMSCRIPTEN_KEEPALIVE void slate_page_hidden() {
    using slate::platform::run;
    if (!run || run->over) return;
    auto& prefs = run->loop->engine().prefs();
    if (prefs.dirty()) prefs.save();
}
}
