#pragma once
// A throw-away app installation for shell tests: its own content folder holding only the
// scenes a test writes, its own data folder, a headless engine with input, captured log
// lines and the web addresses the app asked to open.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/platform/components.h"
#include "engine/render/renderer.h"
#include "engine/ui/adult_gate.h"
#include "shell/components.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {

namespace fs = std::filesystem;
using nlohmann::json;

inline fs::path makeTempDir(const std::string& stem) {
    std::string pattern = (fs::temp_directory_path() / (stem + "-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    char* made = mkdtemp(buf.data());
    return made ? fs::path(made) : fs::path();
}

inline json component(const std::string& type, json settings = json::object()) {
    settings["type"] = type;
    return settings;
}
inline json object(const std::string& name, std::vector<json> components = {},
                   std::vector<json> children = {}) {
    json o{{"name", name}};
    if (!components.empty()) o["components"] = components;
    if (!children.empty()) o["children"] = children;
    return o;
}
// The music object of the app's screens: it survives scene loads and carries the history.
inline json musicObject(const std::string& clip = "audio/music/bg_music.ogg") {
    return object("BGmusic",
                  {component("BGmusic"),
                   component("AudioSource", {{"clip", clip}, {"loop", true}, {"playOnAwake", true}}),
                   component("BackButtonHandler")});
}

class World {
  public:
    World() : root_(makeTempDir("slate-shell")), content_(root_ / "content"), data_(root_ / "data") {
        fs::create_directories(content_ / "scenes");
        slate::log::setStderr(false);
    }
    ~World() {
        engine_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
        slate::log::setStderr(true);
    }

    // Adds a scene to the list (in call order) and writes its file.
    void scene(const std::string& name, std::vector<json> objects) {
        writeScene(name, std::move(objects));
        list_.push_back(name);
    }
    // Writes a scene file that is not in the scene list.
    void writeScene(const std::string& name, std::vector<json> objects) {
        std::ofstream(content_ / "scenes" / (name + ".json")) << json{{"objects", objects}}.dump(1);
    }
    void seedPrefs(const std::string& text) {
        fs::create_directories(data_);
        std::ofstream(data_ / "prefs.json") << text;
    }
    void settings(const json& s) { std::ofstream(content_ / "settings.json") << s.dump(); }
    // Makes a content file available (a copy of the real one from the source tree).
    void useContent(const std::string& relative) {
        fs::create_directories((content_ / relative).parent_path());
        fs::copy_file(fs::path(SLATE_CONTENT_DIR) / relative, content_ / relative,
                      fs::copy_options::overwrite_existing);
    }

    // Gives the engine a (null) renderer of this size, so screen sizes are known.
    void screen(int width, int height) { screenW_ = width, screenH_ = height; }
    slate::render::Renderer* renderer() { return renderer_; }

    // Starts the app on `first` (default: position 0 of the list).
    slate::Engine& boot(const std::string& first = "") {
        std::ofstream(content_ / "scenes" / "scenes.json") << json{{"scenes", list_}}.dump();
        // Every installation has its texts (the adult gate shows some on any screen).
        for (const char* table : {"messages/en.json", "messages/hi.json"})
            if (!fs::exists(content_ / table)) useContent(table);
        slate::EngineConfig cfg;
        cfg.contentDir = content_;
        cfg.dataDir = data_;
        cfg.fixedDt = 1.0 / 60;
        cfg.headless = true;
        cfg.devKeys = devKeys;
        engine_ = std::make_unique<slate::Engine>(cfg);
        slate::platform::registerEngineComponents(engine_->registry());
        registerShellComponents(engine_->registry());
        input_ = engine_->add(std::make_unique<slate::Input>());
        if (screenW_ > 0)
            renderer_ =
                engine_->add<slate::render::Renderer>(slate::render::createNullRenderer(screenW_, screenH_));
        engine_->urlOpener = [this](const std::string& u) { opened.push_back(u); };
        engine_->loadSceneList();
        if (!engine_->loadSceneNow(first.empty() ? list_.at(0) : first))
            throw std::runtime_error("boot failed");
        return *engine_;
    }
    // Throws the engine away (the app process ends); prefs stay on disk.
    void shutdown() { engine_.reset(); }

    slate::Engine& engine() { return *engine_; }
    slate::Input& input() { return *input_; }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine_->step(0);
    }
    void pressEscape() {
        input_->keyDown(slate::Key::Escape);
        frames(1);
        frames(1); // the requested load happens at the end of the frame
    }
    // Answers the open adult gate as a grown-up would (this world has no pointer events, so
    // through the digits' own action); false when none is open or it stays open.
    bool answerAdultGate() {
        auto& gate = slate::ui::AdultGate::of(*engine_);
        if (!gate.isOpen()) return false;
        const auto question = gate.question();
        for (int d : question)
            gate.press(*engine_, d);
        frames(2);
        return !gate.isOpen();
    }
    bool adultGateOpen() { return slate::ui::AdultGate::of(*engine_).isOpen(); }
    std::string active() const { return engine_->activeSceneName(); }
    json storedPrefs() const {
        std::ifstream in(data_ / "prefs.json");
        if (!in) return json::object();
        return json::parse(in);
    }
    const fs::path& dataDir() const { return data_; }
    const fs::path& contentDir() const { return content_; }

    slate::log::Capture logs;
    std::vector<std::string> opened;
    bool devKeys = false; // --dev-keys, read by boot()

  private:
    fs::path root_, content_, data_;
    std::vector<std::string> list_;
    std::unique_ptr<slate::Engine> engine_;
    slate::Input* input_ = nullptr;
    slate::render::Renderer* renderer_ = nullptr;
    int screenW_ = 0, screenH_ = 0;
};

// Error lines captured so far, as text (for failure messages).
inline std::string errorLines(const slate::log::Capture& c) {
    std::string out;
    for (auto& l : c.lines())
        if (l.level == slate::log::Level::Error) out += l.text + "\n";
    return out;
}

} // namespace shelltest
