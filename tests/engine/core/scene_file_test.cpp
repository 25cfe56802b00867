#include "test_components.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace slate;
namespace fs = std::filesystem;

namespace {

// A component with one setting of each kind a scene file can author.
class Settings : public Component {
  public:
    int count = 0;
    float speed = 0;
    bool on = false;
    std::string title;
    Vec3 where;
    Color tint;
    std::vector<std::string> names;
    GameObject* target = nullptr;
    coretest::Recorder* recorder = nullptr;
    Template pointer;
    std::vector<Binding> onClick;
    std::string lastCall;
    int lastIndex = -1;

    void Hello() { lastCall = "Hello"; }
    void Pick(int i) { lastIndex = i; }
    void Go(std::string s) { lastCall = s; }

    static void reflect(TypeBuilder<Settings>& t) {
        t.field("count", &Settings::count)
            .field("speed", &Settings::speed)
            .field("on", &Settings::on)
            .field("title", &Settings::title)
            .field("where", &Settings::where)
            .field("tint", &Settings::tint)
            .field("names", &Settings::names)
            .field("target", &Settings::target)
            .field("recorder", &Settings::recorder)
            .field("pointer", &Settings::pointer)
            .field("onClick", &Settings::onClick);
        t.method("Hello", &Settings::Hello).method("Pick", &Settings::Pick).method("Go", &Settings::Go);
    }
};
SLATE_COMPONENT(Settings)

class SceneFiles : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() / ("slate-scenes-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<Engine> engine;
    log::Capture logs;

    void SetUp() override {
        fs::create_directories(dir / "scenes");
        write("scenes.json", R"({"scenes": ["Start", "Second Scene"]})");
        write("Start.json", R"({"objects": [{"name": "Keep", "components": [{"type": "Recorder"}]}]})");
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& file, const std::string& text) { std::ofstream(dir / "scenes" / file) << text; }
    Engine& make() {
        EngineConfig c;
        c.contentDir = dir;
        c.fixedDt = 1.0 / 60;
        c.headless = true;
        engine = std::make_unique<Engine>(c);
        engine->loadSceneList();
        return *engine;
    }
};

TEST_F(SceneFiles, SettingsReferencesTemplatesAndBindingsAreRead) {
    write("Second Scene.json", R"({
      "templates": {"Pointer": {"name": "Pointer", "position": [1, 2], "children": [{"name": "Tip"}]}},
      "objects": [
        {"name": "Target", "tag": "myPath", "components": [{"type": "Recorder", "label": "rec"}]},
        {"name": "Holder", "position": [1, 2, 3], "scale": 2, "components": [{"type": "Settings",
          "count": 3, "speed": 1.5, "on": true, "title": "Hello world", "where": [4, 5, 6], "tint": "#FF000080",
          "names": ["a", "b"], "target": "Target", "recorder": "Target", "pointer": "Pointer",
          "onClick": [{"target": "Holder", "component": "Settings", "method": "Pick", "arg": 7},
                      {"target": ".", "method": "Go", "arg": "there"}]}]}
      ]})");
    Engine& e = make();
    ASSERT_TRUE(e.loadSceneNow("Second Scene"));
    EXPECT_TRUE(logs.contains(log::Level::Info, "Scene loaded: Second Scene"));
    EXPECT_EQ(e.activeSceneIndex(), 1);
    auto* s = e.activeScene()->find("Holder")->getComponent<Settings>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->count, 3);
    EXPECT_FLOAT_EQ(s->speed, 1.5f);
    EXPECT_TRUE(s->on);
    EXPECT_EQ(s->title, "Hello world");
    EXPECT_EQ(s->where, Vec3(4, 5, 6));
    EXPECT_NEAR(s->tint.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(s->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s->target, e.activeScene()->find("Target"));
    EXPECT_EQ(s->recorder->label, "rec");
    ASSERT_EQ(s->onClick.size(), 2u);
    for (auto& b : s->onClick) b.invoke();
    EXPECT_EQ(s->lastIndex, 7);
    EXPECT_EQ(s->lastCall, "there");

    GameObject* copy = e.activeScene()->instantiate(s->pointer, {5, 5, 0}, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().position(), Vec3(5, 5, 0));
    EXPECT_NE(copy->transform().find("Tip"), nullptr);
}

TEST_F(SceneFiles, BadScenesAreReportedAndTheOldSceneStays) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected; // part of an error line
    };
    const Case cases[] = {
        {"Broken", "{\n  \"objects\": [\n    {\"name\": \"A\",,}\n  ]\n}", "malformed JSON at line 3, column 18"},
        {"Unknown Type", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})",
         "unknown component type 'NoSuchThing'"},
        {"Unknown Setting", R"({"objects": [{"name": "A", "components": [{"type": "Settings", "cuont": 1}]}]})",
         "unknown setting 'cuont'"},
        {"Bad Number", R"({"objects": [{"name": "A", "components": [{"type": "Settings", "count": "three"}]}]})",
         "setting 'count': expected an integer"},
        {"Bad Reference", R"({"objects": [{"name": "A", "components": [{"type": "Settings", "target": "Nope"}]}]})",
         "no object at path 'Nope'"},
        {"Bad Binding",
         R"({"objects": [{"name": "A", "components": [{"type": "Settings", "onClick": [{"target": "A", "method": "Nope"}]}]}]})",
         "has no component with method Nope"},
    };
    Engine& e = make();
    ASSERT_TRUE(e.loadSceneNow("Start"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(std::string(c.name) + ".json", c.text);
        logs.clear();
        EXPECT_FALSE(e.loadSceneNow(c.name));
        EXPECT_TRUE(logs.containsSubstring(c.expected));
        EXPECT_EQ(e.activeSceneName(), "Start");
        EXPECT_NE(e.activeScene()->find("Keep"), nullptr);
    }
    logs.clear();
    e.loadScene("Missing Scene");
    e.step(0);
    EXPECT_TRUE(logs.containsSubstring("Scene 'Missing Scene' could not be loaded"));
    EXPECT_EQ(e.activeSceneName(), "Start");
}

TEST_F(SceneFiles, LoadsRequestedDuringAFrameHappenBetweenFrames) {
    write("Second Scene.json", R"({"objects": []})");
    Engine& e = make();
    ASSERT_TRUE(e.loadSceneNow("Start"));
    e.loadScene(1);
    EXPECT_EQ(e.activeSceneName(), "Start");
    e.step(0);
    EXPECT_EQ(e.activeSceneName(), "Second Scene");
    e.reloadScene();
    logs.clear();
    e.step(0);
    EXPECT_EQ(logs.count("Scene loaded: Second Scene"), 1);
    e.loadScene(5); // out of the list: an error, nothing changes
    e.step(0);
    EXPECT_EQ(e.activeSceneName(), "Second Scene");
}

} // namespace
