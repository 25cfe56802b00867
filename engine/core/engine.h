#pragma once
// The runtime: clock, random numbers, preferences, services, the active scene and the
// frame loop. One thread runs it all; other threads hand completions to tasks().
#include "engine/core/clock.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/task_queue.h"

#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace slate {

class Engine;
class Registry;

// "Nothing will happen until an event arrives" for Engine::secondsUntilDue.
inline constexpr double kNotDue = std::numeric_limits<double>::infinity();

// A platform service (renderer, physics, audio, ...) with hooks at fixed points of the frame.
class Service {
  public:
    virtual ~Service() = default;
    virtual void beginFrame(Engine&) {}  // before frame ticks: input events, physics overlaps
    virtual void afterUpdate(Engine&) {} // after ticks and routines: tweens, layout
    virtual void render(Engine&) {}
    virtual void endFrame(Engine&) {}
    virtual void sceneUnloading(Engine&, Scene&) {}
    virtual void sceneLoaded(Engine&, Scene&) {}
    // Seconds until this service has work for a frame without new input (0: every frame,
    // kNotDue: only an event can give it some). Lets an idle window sleep.
    virtual double secondsUntilDue(const Engine&) const { return kNotDue; }
};

struct EngineConfig {
    std::filesystem::path contentDir; // holds scenes/, pictures/, ...
    std::filesystem::path dataDir;    // persistent data folder
    std::optional<uint64_t> seed;
    double fixedDt = 0; // > 0: fixed step
    bool headless = false;
    // Developers' keyboard shortcuts (Space opens the next scene of the list): off unless the
    // command line asks, so a child at a keyboard is not thrown from screen to screen.
    bool devKeys = false;
};

class Engine {
  public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& config() const { return config_; }
    Clock& clock() { return clock_; }
    Random& random() { return random_; }
    Prefs& prefs() { return prefs_; }
    TaskQueue& tasks() { return tasks_; }
    RoutineScheduler& routines() { return routines_; }
    // The component types scene files may name, and launch hooks: empty until the app's start
    // (or a test) calls the register functions of the subsystems it uses.
    Registry& registry() { return *registry_; }
    const Registry& registry() const { return *registry_; }
    // Operator-supplied values (web addresses, endpoints, keys): content/settings.json, overridden
    // by settings.json in the data folder. Scene files use them as "${name}" in string settings.
    const std::map<std::string, std::string>& settings() const { return settings_; }
    std::string setting(const std::string& name, const std::string& fallback = "") const;
    // A whole-number setting from lo to hi. Absent: the fallback. Anything else (not a whole
    // number, out of range) is logged with the setting's name and also gives the fallback.
    long long settingInt(const std::string& name, long long fallback, long long lo, long long hi) const;
    void setSetting(const std::string& name, const std::string& value) { settings_[name] = value; }
    const std::filesystem::path& contentDir() const { return config_.contentDir; }
    const std::filesystem::path& dataDir() const { return config_.dataDir; }
    std::filesystem::path contentPath(const std::string& relative) const {
        return config_.contentDir / relative;
    }

    // State that layers above core keep per engine (live component lists, caches): one T per
    // engine, made on first use, ended with the engine after its scenes.
    template <class T> T& local() {
        std::shared_ptr<void>& slot = locals_[typeid(T)];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    // The awake components of one kind in this engine (see engine/core/live_list.h).
    template <class T> std::vector<T*>& live() { return local<std::vector<T*>>(); }

    // Services
    template <class T> T* get() const {
        auto it = serviceByType_.find(typeid(T));
        if (it != serviceByType_.end()) return static_cast<T*>(it->second);
        for (auto& s : services_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    template <class T> T* add(std::unique_ptr<T> s) {
        T* raw = s.get();
        serviceByType_[typeid(T)] = raw;
        services_.push_back(std::move(s));
        return raw;
    }

    // Scenes. Requests take effect between frames (at the end of the current one).
    bool loadSceneList(); // scenes/scenes.json: {"scenes": ["Start", ...]}
    const std::vector<std::string>& sceneList() const { return sceneList_; }
    void loadScene(const std::string& name);
    void loadScene(int buildIndex);
    void reloadScene();
    // Loads at once (outside a frame: start-up and tests). Returns false if it failed.
    bool loadSceneNow(const std::string& name);
    // Replaces the active scene with an empty live one (tests, tools).
    Scene& loadEmptyScene(const std::string& name = "Test");
    bool hasPendingLoad() const { return pendingLoad_.has_value(); }
    Scene* activeScene() const { return scene_.get(); }
    std::string activeSceneName() const;
    int activeSceneIndex() const;
    Scene& persistentScene() { return *persistent_; }
    // Moves an object (a root) out of the scene so it survives scene loads.
    void dontDestroyOnLoad(GameObject* obj);

    // Lookups over the active scene and the surviving objects.
    template <class T> T* findObjectOfType(bool includeInactive = false) const {
        if (scene_)
            if (auto* t = scene_->findObjectOfType<T>(includeInactive)) return t;
        return persistent_->findObjectOfType<T>(includeInactive);
    }
    GameObject* findWithTag(std::string_view tag) const;
    GameObject* find(std::string_view path) const;

    // One frame: tasks, services, starts, ticks, routines, render, destroy sweep, load.
    void step(double realDelta);
    // Seconds until a frame has something to do when no input comes: 0 while anything moves
    // (a tween, a routine waiting a frame or a condition, a picture that changed last frame, a
    // pending load or start, work handed over by another thread), the time of the next timed
    // routine or requested frame, else kNotDue. Components that count time in update() and
    // change nothing on screen meanwhile ask for their frame with requestFrameAt.
    double secondsUntilDue() const;
    // A frame at (or soon after) clock time `time` even if nothing else is due.
    void requestFrameAt(double time);
    // Hooks for the platform loop.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Opens a web address through urlOpener: the platform's (the desktop's opener, the page's
    // browser) or a test's. Without one the address is only logged (headless runs).
    void openURL(const std::string& url);
    std::function<void(const std::string&)> urlOpener;
    // Whether a requested scene may load now. A platform that brings content in while the app
    // runs (the page) says "not yet" until the scene's files are there: the current scene goes
    // on meanwhile and the request stays pending (without keeping frames coming: the platform
    // wakes the loop when the files arrive). Unset: always.
    std::function<bool(const std::string& scene)> sceneLoadReady;

    // Called by objects and scenes; not for components.
    void scheduleStart(Component* c) { pendingStart_.push_back(Handle<Component>(c)); }

  private:
    bool performLoad(const std::string& name, int index);
    void runStarts();
    void tickAll(bool late);

    EngineConfig config_;
    // First in, last out: components (and their type records) go before it.
    std::unique_ptr<Registry> registry_;
    Clock clock_;
    Random random_;
    Prefs prefs_;
    TaskQueue tasks_;
    RoutineScheduler routines_;
    // Before the scenes: what components keep here is still there while they end.
    std::map<std::type_index, std::shared_ptr<void>> locals_;
    std::vector<std::unique_ptr<Service>> services_;
    std::map<std::type_index, Service*> serviceByType_;
    std::vector<std::string> sceneList_;
    std::map<std::string, std::string> settings_;
    void loadSettings(const std::filesystem::path& file);
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> persistent_;
    struct LoadRequest {
        std::string name;
    };
    std::optional<LoadRequest> pendingLoad_;
    bool loadHeld_ = false; // sceneLoadReady said "not yet" to pendingLoad_
    // Scene files as last parsed, while a scene built from one lives: reopening a scene (the
    // next letter of a tracing game reopens its own) skips reading and parsing it again.
    struct ParsedFile {
        std::filesystem::file_time_type written;
        uintmax_t size = 0;
        std::weak_ptr<const nlohmann::json> doc;
    };
    std::map<std::string, ParsedFile> parsedScenes_;
    std::vector<Handle<Component>> pendingStart_;
    bool quitRequested_ = false;
    double frameRequestedAt_ = kNotDue;
};

// Builds a scene from the text of a scene file. Errors (with file line/column for bad
// JSON) go to `errors`; on any error nothing is returned.
std::unique_ptr<Scene> buildScene(Engine& engine, const std::string& name, int buildIndex,
                                  const std::string& text, const std::string& fileLabel,
                                  std::vector<std::string>& errors);
// The two halves of that: the text read (null on an error), and a scene built from what was read.
std::shared_ptr<const nlohmann::json> parseSceneText(const std::string& text, const std::string& fileLabel,
                                                     std::vector<std::string>& errors);
std::unique_ptr<Scene> buildScene(Engine& engine, const std::string& name, int buildIndex,
                                  std::shared_ptr<const nlohmann::json> doc, const std::string& fileLabel,
                                  std::vector<std::string>& errors);

} // namespace slate
