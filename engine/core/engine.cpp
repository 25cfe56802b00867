/*
 * Owns the scenes, services, settings and clock, and runs the frame. Each step advances time, runs
 * queued tasks, starts, updates and routines, gives the services their hooks between these,
 * removes destroyed objects, and last of all carries out a requested scene load. Requests made
 * during a frame are therefore only noted and take effect at its end. Two scenes can be live at
 * once: the current one, replaced by each load, and a persistent one that lasts as long as the
 * engine. Between frames the engine can tell its loop how long nothing will be due.
 */
#include "engine/core/engine.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>

namespace slate {

namespace fs = std::filesystem;

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), registry_(std::make_unique<Registry>()), routines_(clock_) {
    random_.seed(config_.seed);
    if (config_.fixedDt > 0) clock_.setFixedStep(config_.fixedDt);
    persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    persistent_->live_ = true;
    if (!config_.dataDir.empty()) {
        std::error_code ec;
        fs::create_directories(config_.dataDir, ec);
        if (ec) log::error("Cannot create the data folder " + config_.dataDir.string() + ": " + ec.message());
        prefs_.load((config_.dataDir / "prefs.json").string());
    }
    // The data folder is read second, so its values replace those shipped with the content, and a
    // null there removes one.
    if (!config_.contentDir.empty()) loadSettings(config_.contentDir / "settings.json");
    if (!config_.dataDir.empty()) loadSettings(config_.dataDir / "settings.json");
}

// A file that isn't there is no error; both places are optional.
void Engine::loadSettings(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    std::ifstream in(file);
    try {
        // The whole text is parsed before the first setting changes, so a syntax error leaves the
        // settings as they were.
        nlohmann::json doc = nlohmann::json::parse(in);
        if (!doc.is_object()) throw std::runtime_error("not an object");
        for (auto& [k, v] : doc.items()) {
            if (!k.empty() && k[0] == '_') continue; // comments
            if (v.is_string())
                settings_[k] = v.get<std::string>();
            else if (v.is_number() || v.is_boolean())
                settings_[k] = v.dump();
            // An operator who writes null means "no value", not "whatever was there before".
            else if (v.is_null())
                settings_.erase(k);
            else
                log::warn("Setting '" + log::escape(k) + "' in " + file.string() +
                          " must be text, a number or true/false; it was ignored.");
        }
    } catch (const std::exception& e) {
        log::error("Settings file " + file.string() + " is malformed and was ignored: " + e.what());
    }
}

std::string Engine::setting(const std::string& name, const std::string& fallback) const {
    auto it = settings_.find(name);
    return it == settings_.end() ? fallback : it->second;
}

// An absent or empty setting gives the fallback silently; one that is present but unusable also
// logs a warning.
long long Engine::settingInt(const std::string& name, long long fallback, long long lo, long long hi) const {
    auto it = settings_.find(name);
    if (it == settings_.end() || it->second.empty()) return fallback;
    const std::string& t = it->second;
    long long v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The number must take up the whole text: "12px" stops at the 'p' and gives the fallback, as
    // does a value outside lo to hi.
    if (ec == std::errc() && end == t.data() + t.size() && v >= lo && v <= hi) return v;
    log::warn(log::format("Setting '{0}' is '{1}', not a whole number from {2} to {3}; using {4}.", name,
                          log::escape(t.substr(0, 40)), lo, hi, fallback));
    return fallback;
}

Engine::~Engine() {
    // Scenes go before services, so components can still reach services in their hooks.
    if (scene_) {
        for (auto& s : services_)
            s->sceneUnloading(*this, *scene_);
        scene_.reset();
    }
    persistent_.reset();
    // Last added first: a service may use one added before it (the learning record hands its
    // last events to the storage worker) until it is gone.
    while (!services_.empty())
        services_.pop_back();
}

bool Engine::loadSceneList() {
    fs::path p = config_.contentDir / "scenes" / "scenes.json";
    std::ifstream in(p);
    if (!in) {
        log::error("Scene list " + p.string() + " is missing.");
        return false;
    }
    try {
        nlohmann::json doc = nlohmann::json::parse(in);
        sceneList_.clear();
        for (auto& n : doc.at("scenes"))
            sceneList_.push_back(n.get<std::string>());
    } catch (const std::exception& e) {
        log::error("Scene list " + p.string() + " is malformed: " + e.what());
        return false;
    }
    return true;
}

// Only notes the request; step() loads at the end of the frame, and a later request replaces an
// earlier one. Clearing the hold makes secondsUntilDue() return 0, so a frame comes soon to ask
// again whether the scene is ready.
void Engine::loadScene(const std::string& name) {
    pendingLoad_ = LoadRequest{name};
    loadHeld_ = false;
}

void Engine::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneList_.size())) {
        log::error(log::format("Cannot load scene at list position {0}: the scene list has {1} scenes.",
                               buildIndex, static_cast<int>(sceneList_.size())));
        return;
    }
    pendingLoad_ = LoadRequest{sceneList_[buildIndex]};
    loadHeld_ = false;
}

void Engine::reloadScene() {
    if (scene_) pendingLoad_ = LoadRequest{scene_->name()};
    loadHeld_ = false;
}

// Drops any queued request and swaps scenes inside the call, so objects of the current scene may
// be gone when it returns.
bool Engine::loadSceneNow(const std::string& name) {
    pendingLoad_.reset();
    return performLoad(name, -1);
}

Scene& Engine::loadEmptyScene(const std::string& name) {
    if (scene_) {
        for (auto& s : services_)
            s->sceneUnloading(*this, *scene_);
        scene_.reset();
    }
    scene_ = std::make_unique<Scene>(*this, name, -1);
    scene_->live_ = true;
    for (auto& s : services_)
        s->sceneLoaded(*this, *scene_);
    return *scene_;
}

std::string Engine::activeSceneName() const {
    return scene_ ? scene_->name() : std::string();
}

int Engine::activeSceneIndex() const {
    return scene_ ? scene_->buildIndex() : -1;
}

bool Engine::performLoad(const std::string& name, int) {
    int index = -1;
    for (size_t i = 0; i < sceneList_.size(); ++i)
        if (sceneList_[i] == name) index = static_cast<int>(i);
    fs::path file = config_.contentDir / "scenes" / (name + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in || (index < 0 && !sceneList_.empty() && !fs::exists(file))) {
        log::error("Scene '" + name + "' could not be loaded: there is no such scene (" + file.string() +
                   ").");
        return false;
    }
    std::vector<std::string> errors;
    std::error_code sizeError, timeError;
    const uintmax_t size = fs::file_size(file, sizeError);
    const fs::file_time_type written = fs::last_write_time(file, timeError);
    const bool known = !sizeError && !timeError;
    // One entry per file path, created empty on the first load.
    ParsedFile& parsed = parsedScenes_[file.string()];
    std::shared_ptr<const nlohmann::json> doc;
    // The parsed document is reused if size and write time both match and something still holds
    // it. The cache itself doesn't keep it alive, so the lock can come back null and the file is
    // then parsed again.
    if (known && parsed.size == size && parsed.written == written) doc = parsed.doc.lock();
    if (!doc) {
        std::stringstream ss;
        ss << in.rdbuf();
        doc = parseSceneText(ss.str(), file.string(), errors);
        if (doc && known) parsed = ParsedFile{written, size, doc};
    }
    // The new scene is complete before the old one is touched, so a failure up to here leaves the
    // current scene running.
    auto next = doc ? buildScene(*this, name, index, doc, file.string(), errors) : nullptr;
    if (!next) {
        for (auto& e : errors)
            log::error(e);
        log::error("Scene '" + name + "' could not be loaded; staying on the current scene.");
        return false;
    }
    // Services hear of the unloading while the old scene still exists, so they can let go of what
    // they hold in it.
    if (scene_) {
        for (auto& s : services_)
            s->sceneUnloading(*this, *scene_);
        scene_.reset();
    }
    scene_ = std::move(next);
    scene_->live_ = true;
    auto roots = scene_->roots();
    // Handles rather than pointers, because a component coming alive may destroy another root or
    // change the list of roots.
    std::vector<Handle<GameObject>> handles(roots.begin(), roots.end());
    try {
        for (auto& h : handles)
            if (GameObject* r = h.get(); r && r->activeSelf() && !r->isDestroying())
                r->propagateActivation(true);
    } catch (const std::exception& e) {
        // The scene is already in place; what did come alive keeps running.
        log::error("Scene '" + name + "': a component failed while coming alive: " + e.what());
    }
    log::info("Scene loaded: " + name);
    for (auto& s : services_)
        s->sceneLoaded(*this, *scene_);
    return true;
}

void Engine::dontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // An object survives along with its whole tree, so the move starts from the topmost parent.
    while (obj->transform().parent())
        obj = obj->transform().parent();
    if (&obj->scene() == persistent_.get()) {
        obj->survives_ = true;
        return;
    }
    Scene& from = obj->scene();
    // The subtree is listed before anything moves. Ownership then passes object by object, while
    // only the top one is entered as a root of the persistent scene.
    std::vector<GameObject*> sub;
    from.collectSubtree(obj, sub);
    for (auto* o : sub) {
        o->survives_ = true;
        persistent_->adopt(from.take(o));
    }
    persistent_->roots_.push_back(obj);
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    if (scene_)
        if (auto* o = scene_->findWithTag(tag)) return o;
    return persistent_->findWithTag(tag);
}

GameObject* Engine::find(std::string_view path) const {
    if (scene_)
        if (auto* o = scene_->find(path)) return o;
    return persistent_->find(path);
}

void Engine::runStarts() {
    // Taking the list away first lets a start() queue further components without disturbing this
    // loop; those wait for the next frame.
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& h : batch) {
        Component* c = h.get();
        if (!c || c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
        // Set before the call, so a start() that throws isn't run a second time.
        c->started_ = true;
        c->start();
    }
}

namespace {
void collectTickable(GameObject* o, std::vector<Handle<Component>>& out) {
    // An inactive object cuts off everything below it. Otherwise a parent's components come before
    // its children's.
    if (!o->activeSelf() || o->isDestroying()) return;
    for (auto& c : o->components())
        if (!c->isDestroyed() && c->enabled()) out.emplace_back(c.get());
    for (auto* ch : o->transform().children())
        collectTickable(ch, out);
}
} // namespace

void Engine::tickAll(bool late) {
    // The list is a snapshot for one pass, so hooks may add or remove objects freely while it is
    // walked.
    std::vector<Handle<Component>> list;
    list.reserve(256);
    for (auto* r : persistent_->roots())
        collectTickable(r, list);
    if (scene_)
        for (auto* r : scene_->roots())
            collectTickable(r, list);
    for (auto& h : list) {
        Component* c = h.get();
        // Checked again at the moment of the call, since an earlier hook in this pass may have
        // destroyed or disabled it. A component that came alive after runStarts() is skipped until
        // it has been started.
        if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
        if (late)
            c->lateUpdate();
        else
            c->update();
    }
}

void Engine::step(double realDelta) {
    clock_.advance(realDelta);
    // A request counts as met slightly early, so rounding in the summed time can't cost an extra
    // frame: one for 2.0 is met at 1.999995.
    if (clock_.time() + 1e-5 >= frameRequestedAt_) frameRequestedAt_ = kNotDue;
    tasks_.drain();
    // By index: a hook may add a service (they are added on first use).
    auto each = [this](void (Service::*hook)(Engine&)) {
        for (size_t i = 0; i < services_.size(); ++i)
            (services_[i].get()->*hook)(*this);
    };
    each(&Service::beginFrame);
    runStarts();
    tickAll(false);
    routines_.resumeUpdate();
    tickAll(true);
    each(&Service::afterUpdate);
    each(&Service::render);
    routines_.resumeEndOfFrame();
    // Swept after the end-of-frame routines, so what was destroyed during the frame stays in
    // memory until its hooks and routines are done.
    if (scene_) scene_->sweepDestroyed();
    persistent_->sweepDestroyed();
    each(&Service::endFrame);
    if (pendingLoad_) {
        // The optional check can hold a load back; it is then asked again on each frame until it
        // agrees.
        loadHeld_ = sceneLoadReady && !sceneLoadReady(pendingLoad_->name);
        if (!loadHeld_) {
            // Copied and cleared before loading, because a component coming alive may ask for
            // another scene, and that request has to remain for the next frame.
            auto req = *pendingLoad_;
            pendingLoad_.reset();
            performLoad(req.name, -1);
        }
    }
}

double Engine::secondsUntilDue() const {
    // Zero means a frame is needed at once. A held load doesn't count, or the loop would spin
    // while the scene is being made ready.
    if ((pendingLoad_ && !loadHeld_) || !pendingStart_.empty() || !tasks_.empty()) return 0;
    double due = routines_.secondsUntilDue();
    // The nearest need wins: with a routine due in 2 s, a frame requested for 10.5 at time 10 and
    // a service due in 0.3 s, the answer is 0.3.
    if (frameRequestedAt_ != kNotDue) due = std::min(due, std::max(0.0, frameRequestedAt_ - clock_.time()));
    for (const auto& s : services_) {
        if (due <= 0) break;
        due = std::min(due, s->secondsUntilDue(*this));
    }
    return std::max(0.0, due);
}

void Engine::requestFrameAt(double time) {
    // Only the earliest request is kept; step() clears it once its time is reached.
    frameRequestedAt_ = std::min(frameRequestedAt_, time);
}

void Engine::openURL(const std::string& url) {
    // Without an opener set by the host, the address is only logged.
    if (urlOpener)
        urlOpener(url);
    else
        log::info("Opening web address: " + url);
}

} // namespace slate
