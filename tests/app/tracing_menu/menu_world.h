/*
 * Builds scenes as JSON in memory, writes them to a temporary content folder and runs them in a
 * headless engine. The free functions nest: components go into objects, objects into a canvas, and
 * `World` saves the result. A test calls `scene` for each scene it needs, then `boot`, which
 * writes the scene list and loads the first one. `f` and `find` work after `boot`, since the
 * fixture does not exist before it.
 */
#pragma once
// Test scenes for the tracing menus: a private content folder with the scene files a test
// writes, run by the shared headless fixture (null renderer, all other services real).
#include "tests/support/scene_fixture.h"
#include "tracing_menu/components.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace menutest {

namespace fs = std::filesystem;
using nlohmann::json;

// The type is written last, so it wins over a "type" key in the settings.
inline json component(const std::string& type, json settings = json::object()) {
    settings["type"] = type;
    return settings;
}
// Empty lists are left out, so the object has no "components" or "children" key at all.
inline json object(const std::string& name, std::vector<json> components = {},
                   std::vector<json> children = {}) {
    json o{{"name", name}};
    if (!components.empty()) o["components"] = components;
    if (!children.empty()) o["children"] = children;
    return o;
}
inline json rect(std::vector<float> anchorMin, std::vector<float> anchorMax, std::vector<float> size,
                 std::vector<float> pos = {0, 0}, std::vector<float> pivot = {0.5f, 0.5f}) {
    return component("RectTransform", {{"anchorMin", anchorMin},
                                       {"anchorMax", anchorMax},
                                       {"sizeDelta", size},
                                       {"anchoredPosition", pos},
                                       {"pivot", pivot}});
}
inline json fill() {
    return rect({0, 0}, {1, 1}, {0, 0});
}
// The root is named "Canvas", which is why lookups in the tests start with "Canvas/".
inline json canvas(std::vector<json> children) {
    return object("Canvas",
                  {component("Canvas", {{"referenceResolution", {1080, 1920}}, {"matchWidthOrHeight", 0.5}})},
                  children);
}
// A grid button: an Image (a plain colour) and a Button, with a label child.
inline json gridButton(const std::string& name, const std::string& tag, float size = 150) {
    // The name doubles as the label text. An empty tag leaves the key out, which makes the button
    // untagged.
    json b = object(name,
                    {rect({0.5f, 0.5f}, {0.5f, 0.5f}, {size, size}),
                     component("Image", {{"color", "#44AA66"}}), component("Button")},
                    {object("Text", {fill(), component("Label", {{"text", name}})})});
    if (!tag.empty()) b["tag"] = tag;
    return b;
}

class World {
  public:
    // `mkdtemp` replaces the X characters in place, so it needs a writable, null-terminated copy
    // of the pattern.
    World() {
        std::string pattern = (fs::temp_directory_path() / "slate-menu-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        root_ = mkdtemp(buf.data());
        fs::create_directories(root_ / "scenes");
    }
    ~World() {
        // The engine goes first, while its content folder still exists. The error-code overload
        // then keeps a failed removal from throwing out of the destructor.
        fixture_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void scene(const std::string& name, std::vector<json> objects, json templates = json::object()) {
        json doc{{"objects", objects}};
        if (!templates.empty()) doc["templates"] = templates;
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // anything loads it.
        std::ofstream(root_ / "scenes" / (name + ".json")) << doc.dump(1);
        list_.push_back(name);
    }
    slate::testing::SceneFixture& boot(const std::string& first, int width = 1080, int height = 1920) {
        // Letter and number buttons open this scene, so an empty one is added unless the test
        // wrote its own.
        if (std::find(list_.begin(), list_.end(), "Alphabet Tracing MainGame") == list_.end())
            scene("Alphabet Tracing MainGame", {});
        std::ofstream(root_ / "scenes" / "scenes.json") << json{{"scenes", list_}}.dump();
        slate::testing::FixtureOptions o;
        o.render = slate::platform::RenderBackend::Null;
        o.contentDir = root_;
        o.width = width;
        o.height = height;
        // Copies `components` at this moment; a callback assigned after `boot` is not registered.
        o.components = [extra = components](slate::Registry& r) {
            registerTracingMenuComponents(r);
            if (extra) extra(r);
        };
        fixture_ = std::make_unique<slate::testing::SceneFixture>(o);
        // Stops the test at a scene that does not load, before it looks up objects in it.
        if (!fixture_->load(first)) throw std::runtime_error("cannot load " + first);
        return *fixture_;
    }
    slate::testing::SceneFixture& f() { return *fixture_; }
    // The test's own component types, for the scenes it writes (the menu's are always there).
    std::function<void(slate::Registry&)> components;
    slate::GameObject* find(const std::string& path) { return f().engine().find(path); }

  private:
    fs::path root_;
    std::vector<std::string> list_;
    std::unique_ptr<slate::testing::SceneFixture> fixture_;
};

} // namespace menutest
