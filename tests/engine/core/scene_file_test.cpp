/*
 * Loads scene files written by the tests themselves and checks what is built from them, what is
 * logged when they are wrong, and when a load takes place. A test writes JSON into a temporary
 * folder, make() builds an engine with the component types registered, and loadSceneNow or
 * loadScene followed by step opens the scene. Results are read back from the live objects and from
 * the captured log. A load that fails has to leave the open scene in place, so many checks look at
 * both the error and the scene that is still active. The JSON nesting check and the type registry
 * are also tested directly.
 */
#include "test_components.h"

#include "engine/core/json_nesting.h"
#include "engine/core/log.h"
#include "support/scene_outline.h"

#include <gtest/gtest.h>

#include <chrono>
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
    // Written by both Hello and Go: Hello stores its own name, Go stores its argument.
    std::string lastCall;
    // Starts at -1 so that a call of Pick(0) could be told from no call.
    int lastIndex = -1;

    void Hello() { lastCall = "Hello"; }
    void Pick(int i) { lastIndex = i; }
    void Go(std::string s) { lastCall = s; }

    // The names given here are the keys a scene file may use. A key that is not listed makes the
    // load fail as an unknown setting, so a new field has to be added here too.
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
        // Bindings look methods up by these names; one argument or none is covered, with an int
        // and a string as argument types.
        t.method("Hello", &Settings::Hello).method("Pick", &Settings::Pick).method("Go", &Settings::Go);
    }
};

// A setting whose reader fails the way a library call deep inside one might.
struct Fragile {};
} // namespace
// A specialization has to stand in a namespace that encloses the primary template, which is why
// the unnamed namespace closes above and opens again below. It must also come before FragileHolder
// registers its field.
template <> struct slate::FieldCodec<Fragile> {
    static bool read(const Setting&, Fragile&, LoadContext&, std::string&) {
        // Throws instead of returning false with a message. The loader is expected to catch it and
        // report the text along with the object, component and setting.
        throw std::runtime_error("reader blew up");
    }
};
namespace {
class FragileHolder : public Component {
  public:
    Fragile value;
    static void reflect(TypeBuilder<FragileHolder>& t) { t.field("value", &FragileHolder::value); }
};

// Copies its template when it comes alive: a template holding itself would never stop.
class Spawner : public Component {
  public:
    Template what;
    // Counts the copies this one component made; a refused copy comes back as null and is not
    // counted.
    int made = 0;
    // Shared by all spawners, since each copy brings a component of its own. It keeps its value
    // between tests in one process, so a test that reads it must reset it first.
    static inline int total = 0;
    static void reflect(TypeBuilder<Spawner>& t) { t.field("what", &Spawner::what); }
    // Puts the copy under its own object. A copy that holds a Spawner does the same when it wakes,
    // so the calls nest until the scene refuses one. An unset template makes nothing.
    void awake() override {
        ++total;
        if (what && scene().instantiate(what, &gameObject())) ++made;
    }
};

// Each level adds one object brace and one children bracket, on top of the outer two: nested(2) is
// 6 deep. So 250 levels are 502 deep and stay under the JSON limit of 1000, reaching the object
// limit instead, while 100000 levels are stopped by the JSON limit.
std::string nested(int levels) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < levels; ++i)
        s += R"({"name": "N", "children": [)";
    for (int i = 0; i < levels; ++i)
        s += "]}";
    return s + "]}";
}

class SceneFiles : public ::testing::Test {
  protected:
    // The process id and the test name together keep tests apart, even when they run at the same
    // time in several processes.
    fs::path dir =
        fs::temp_directory_path() / ("slate-scenes-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<Engine> engine;
    // Being a member, it is there before SetUp and so also catches what an engine logs while it is
    // being constructed.
    log::Capture logs;

    void SetUp() override {
        fs::create_directories(dir / "scenes");
        // The order counts: "Start" has index 0 and "Second Scene" index 1, and tests load by
        // index or check it. Scenes outside this list can still be opened by name, as the tests do
        // with "Later" and "Broken".
        write("scenes.json", R"({"scenes": ["Start", "Second Scene"]})");
        // The object "Keep" shows whether this scene is still the open one after another load has
        // failed.
        write("Start.json", R"({"objects": [{"name": "Keep", "components": [{"type": "Recorder"}]}]})");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before a load reads it.
    void write(const std::string& file, const std::string& text) {
        std::ofstream(dir / "scenes" / file) << text;
    }
    // The types are registered before any scene is loaded, as a scene naming an unregistered type
    // is refused. scenes.json must exist by now, but scene files are read when they are opened and
    // may be written later. A second call would destroy the earlier engine and its scene.
    Engine& make() {
        EngineConfig c;
        c.contentDir = dir;
        c.fixedDt = 1.0 / 60;
        c.headless = true;
        engine = std::make_unique<Engine>(c);
        Registry& r = engine->registry();
        r.add<coretest::Recorder>("Recorder");
        r.add<Settings>("Settings");
        r.add<FragileHolder>("FragileHolder");
        r.add<Spawner>("Spawner");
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
    // The last two digits of the colour are alpha: 0x80 is 128, and 128/255 is about 0.502.
    EXPECT_NEAR(s->tint.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(s->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s->target, e.activeScene()->find("Target"));
    // The file gives the same path "Target" for both settings. A GameObject field takes the object
    // itself, a component field takes the component of its type on that object.
    EXPECT_EQ(s->recorder->label, "rec");
    ASSERT_EQ(s->onClick.size(), 2u);
    // The first binding names object and component and calls Pick(7). The second uses "." for the
    // object that holds it and names no component, so the method is found by its name alone.
    for (auto& b : s->onClick)
        b.invoke();
    EXPECT_EQ(s->lastIndex, 7);
    EXPECT_EQ(s->lastCall, "there");

    GameObject* copy = e.activeScene()->instantiate(s->pointer, {5, 5, 0}, nullptr);
    ASSERT_NE(copy, nullptr);
    // The position passed in replaces the [1, 2] written in the template.
    EXPECT_EQ(copy->transform().position(), Vec3(5, 5, 0));
    EXPECT_NE(copy->transform().find("Tip"), nullptr);
}

TEST_F(SceneFiles, BadScenesAreReportedAndTheOldSceneStays) {
    // The name is both the scene's name and its file name, so it also turns up in the error about
    // the failed load.
    struct Case {
        const char* name;
        std::string text;
        const char* expected; // part of an error line
    };
    const Case cases[] = {
        {"Broken", "{\n  \"objects\": [\n    {\"name\": \"A\",,}\n  ]\n}",
         "malformed JSON at line 3, column 18"},
        {"Unknown Type", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})",
         "unknown component type 'NoSuchThing'"},
        {"Unknown Setting",
         R"({"objects": [{"name": "A", "components": [{"type": "Settings", "cuont": 1}]}]})",
         "unknown setting 'cuont'"},
        {"Bad Number",
         R"({"objects": [{"name": "A", "components": [{"type": "Settings", "count": "three"}]}]})",
         "setting 'count': expected an integer"},
        {"Bad Reference",
         R"({"objects": [{"name": "A", "components": [{"type": "Settings", "target": "Nope"}]}]})",
         "no object at path 'Nope'"},
        {"Bad Binding",
         R"({"objects": [{"name": "A", "components": [{"type": "Settings", "onClick": [{"target": "A", "method": "Nope"}]}]}]})",
         "has no component with method Nope"},
        // Values of the wrong JSON type or range anywhere in a setting: reported with the
        // object, the component and the setting, never thrown out of the loader.
        {"Binding Target Type",
         R"({"objects": [{"name": "A", "components": [{"type": "Settings", "onClick": [{"target": 5, "method": "Hello"}]}]}]})",
         "A / Settings: setting 'onClick': element 0: \"target\" must be a string"},
        {"Binding Component Type",
         R"({"objects": [{"name": "A", "components": [{"type": "Settings", "onClick": [{"component": [], "method": "Hello"}]}]}]})",
         "A / Settings: setting 'onClick': element 0: \"component\" must be a string"},
        {"Huge Integer",
         R"({"objects": [{"name": "A", "components": [{"type": "Settings", "count": 1e30}]}]})",
         "A / Settings: setting 'count': expected an integer from"},
        {"Wide Integer",
         R"({"objects": [{"name": "A", "components": [{"type": "Settings", "count": 4294967296}]}]})",
         "A / Settings: setting 'count': expected an integer from"},
        {"Huge Float",
         R"({"objects": [{"name": "A", "components": [{"type": "Settings", "speed": 1e300}]}]})",
         "A / Settings: setting 'speed': number out of range"},
        {"Large Float",
         R"({"objects": [{"name": "A", "components": [{"type": "Settings", "speed": -1e30}]}]})",
         "A / Settings: setting 'speed': number out of range"},
        {"Huge Vector",
         R"({"objects": [{"name": "A", "components": [{"type": "Settings", "where": [1, 1e300]}]}]})",
         "A / Settings: setting 'where': element 1: number out of range"},
        {"Large Vector",
         R"({"objects": [{"name": "A", "components": [{"type": "Settings", "where": [1e8, 0, 0]}]}]})",
         "A / Settings: setting 'where': element 0: number out of range"},
        {"Huge Argument",
         R"({"objects": [{"name": "A", "components": [{"type": "Settings", "onClick": [{"method": "Pick", "arg": 1e30}]}]}]})",
         "Pick: argument does not fit the method"},
        {"Huge Position", R"({"objects": [{"name": "A", "position": [0, 1e300]}]})",
         "A: object setting 'position': number out of range"},
        {"Far Position", R"({"objects": [{"name": "A", "children": [{"name": "B", "position": [2e7, 0]}]}]})",
         "A/B: object setting 'position': number out of range"},
        {"Huge Scale", R"({"objects": [{"name": "A", "scale": 1e30}]})",
         "A: object setting 'scale': number out of range"},
        {"Huge Rotation", R"({"objects": [{"name": "A", "rotation": -1e30}]})",
         "A: object setting 'rotation': number out of range"},
        {"Word As Position", R"({"objects": [{"name": "A", "position": "left"}]})",
         "A: bad or unknown object setting 'position'"},
        {"Throwing Reader",
         R"({"objects": [{"name": "A", "components": [{"type": "FragileHolder", "value": 1}]}]})",
         "A / FragileHolder: setting 'value': reader blew up"},
        {"Deep Nesting", nested(Scene::kMaxObjectDepth + 50), "objects are nested deeper than 200 levels"},
        // Refused before parsing: copying a value this deep (a template is kept) ran the stack out.
        {"Deep Objects", nested(100000),
         "Deep Objects.json: values nested deeper than 1000 levels at line 1, column"},
        {"Deep Template", R"({"templates": {"T": )" + nested(100000) + R"(}, "objects": []})",
         "Deep Template.json: values nested deeper than 1000 levels at line 1, column"},
        {"Deep Setting",
         R"({"objects": [{"name": "A", "components": [{"type": "Settings", "names": )" +
             std::string(100000, '[') + std::string(100000, ']') + "}]}]}",
         "values nested deeper than 1000 levels"},
    };
    Engine& e = make();
    // Gives the failing loads a known scene to fall back on.
    ASSERT_TRUE(e.loadSceneNow("Start"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(std::string(c.name) + ".json", c.text);
        // Without this an error from an earlier case could satisfy the checks below.
        logs.clear();
        EXPECT_FALSE(e.loadSceneNow(c.name));
        EXPECT_TRUE(logs.containsSubstring(c.expected));
        EXPECT_TRUE(
            logs.contains(log::Level::Error, "Scene '" + std::string(c.name) +
                                                 "' could not be loaded; staying on the current scene."));
        // The name alone is not enough: the object must still be there too, which shows that the
        // old scene was not torn down before the new one proved good.
        EXPECT_EQ(e.activeSceneName(), "Start");
        EXPECT_NE(e.activeScene()->find("Keep"), nullptr);
    }
    logs.clear();
    // Unlike loadSceneNow, this only files a request and has no result to test. The load is tried
    // in the next step, so the error can be seen only after it.
    e.loadScene("Missing Scene");
    e.step(0);
    EXPECT_TRUE(logs.containsSubstring("Scene 'Missing Scene' could not be loaded"));
    EXPECT_EQ(e.activeSceneName(), "Start");
}

// A platform still bringing a scene's files in holds its load: the current scene runs on,
// the request neither keeps frames coming nor gets lost, and a newer request replaces it.
TEST_F(SceneFiles, AHeldSceneLoadWaitsWithoutBusyFramesAndHappensOnceAllowed) {
    write("Later.json", R"({"objects": [{"name": "Here"}]})");
    write("Other.json", R"({"objects": [{"name": "There"}]})");
    Engine& e = make();
    ASSERT_TRUE(e.loadSceneNow("Start"));
    std::vector<std::string> asked;
    bool ready = false;
    // Refers to the locals above while the engine belongs to the fixture, so no step may run after
    // the test body has ended.
    e.sceneLoadReady = [&](const std::string& name) {
        asked.push_back(name);
        return ready;
    };
    e.loadScene("Later");
    EXPECT_EQ(e.secondsUntilDue(), 0); // the frame that asks
    e.step(0);
    e.step(0);
    EXPECT_EQ(e.activeSceneName(), "Start");
    EXPECT_TRUE(e.hasPendingLoad());
    // Once refused, the request no longer makes a frame due at once; otherwise the engine would
    // spin while it waits.
    EXPECT_GT(e.secondsUntilDue(), 0);
    // The callback is asked once per step for as long as the load is held.
    EXPECT_EQ(asked, (std::vector<std::string>{"Later", "Later"}));

    e.loadScene("Other"); // the child tapped something else meanwhile
    // A new request makes a frame due again, even though the one before it was being held.
    EXPECT_EQ(e.secondsUntilDue(), 0);
    ready = true;
    e.step(0);
    EXPECT_EQ(e.activeSceneName(), "Other");
    EXPECT_FALSE(e.hasPendingLoad());
    // The replaced request for "Later" is dropped and not opened afterwards.
    EXPECT_EQ(asked.back(), "Other");
}

TEST_F(SceneFiles, SettingsSayWhatTheyIgnoreAndNullMeansNoValue) {
    std::ofstream(dir / "settings.json")
        << R"({"address": "https://a.example", "list": [1], "timeout": "99999999999999999999",
                                              "word": "fast", "ok": "250"})";
    fs::create_directories(dir / "data");
    // Read on top of the settings in the content folder. The null here cancels the address given
    // there, so the caller's fallback is used.
    std::ofstream(dir / "data" / "settings.json") << R"({"address": null})";
    // Built by hand because make() sets no data folder.
    EngineConfig c;
    c.contentDir = dir;
    c.dataDir = dir / "data";
    c.headless = true;
    Engine e(c);
    EXPECT_TRUE(logs.containsSubstring("Setting 'list' in " + (dir / "settings.json").string() +
                                       " must be text, a number or true/false; it was ignored."));
    EXPECT_EQ(e.setting("address", "none given"), "none given");
    // The text has 20 digits and is larger than a 64-bit integer can hold. It must end in the
    // fallback, not in a wrapped or clamped number.
    EXPECT_EQ(e.settingInt("timeout", 15000, 100, 120000), 15000);
    EXPECT_TRUE(
        logs.containsSubstring("Setting 'timeout' is '99999999999999999999', not a whole number from 100 to "
                               "120000; using 15000."));
    EXPECT_EQ(e.settingInt("word", 7, 0, 10), 7);
    // A number written as text is accepted as long as it is whole and within the range.
    EXPECT_EQ(e.settingInt("ok", 7, 0, 1000), 250);
    EXPECT_EQ(e.settingInt("absent", 7, 0, 10), 7);
}

// A path starts at the object that owns the component, and each ".." goes up one parent. For
// "Deep" the three steps lead to Inner, Holder and the scene root, from where "Target" is found.
TEST_F(SceneFiles, UpwardPathsClimbOneParentEachAndPastARootReachTheSceneRoot) {
    write("Second Scene.json", R"({"objects": [
      {"name": "Target"},
      {"name": "Top", "components": [{"type": "Settings", "target": "../Target"}]},
      {"name": "Holder", "children": [
        {"name": "Sibling"},
        {"name": "Inner", "components": [{"type": "Settings", "target": "../Sibling"}],
         "children": [{"name": "Deep", "components": [{"type": "Settings", "target": "../../../Target"}]},
                      {"name": "Up", "components": [{"type": "Settings", "target": ".."}]}]}]}]})");
    Engine& e = make();
    // Shows the last log line when the load fails; the test for an empty log keeps back() from
    // being called on nothing.
    ASSERT_TRUE(e.loadSceneNow("Second Scene")) << (logs.lines().empty() ? "" : logs.lines().back().text);
    const struct {
        const char* owner;
        const char* target;
    } cases[] = {
        {"Top", "Target"},                  // a root's "../" is the scene root
        {"Holder/Inner", "Holder/Sibling"}, // a sibling
        {"Holder/Inner/Deep", "Target"},    // three parents up, then down from the scene root
        {"Holder/Inner/Up", "Holder/Inner"},
    };
    for (const auto& c : cases) {
        Settings* s = e.find(c.owner)->getComponent<Settings>();
        // Must come before the comparison: if the lookup by path also gave null, two nulls would
        // count as equal.
        ASSERT_NE(s->target, nullptr) << c.owner;
        EXPECT_EQ(s->target, e.find(c.target)) << c.owner;
    }

    // Holder is a root object, so its first ".." already reaches the scene root and the second has
    // nowhere to go.
    write("Second Scene.json", R"({"objects": [{"name": "Target"},
      {"name": "Holder", "components": [{"type": "Settings", "target": "../../Target"}]}]})");
    EXPECT_FALSE(e.loadSceneNow("Second Scene")) << "nothing lies above the scene root";
    EXPECT_TRUE(logs.containsSubstring("no object at path '../../Target'"));
}

TEST_F(SceneFiles, ComponentTypesAreKnownOnlyToTheEngineThatRegisteredThem) {
    write("Second Scene.json",
          R"({"objects": [{"name": "A", "components": [{"type": "Settings", "count": 2}]}]})");
    Engine& registered = make();
    // A second engine on the same folder with no types registered. It can read the same files, so
    // the type name is the one thing it cannot resolve.
    EngineConfig c;
    c.contentDir = dir;
    c.headless = true;
    Engine bare(c);
    bare.loadSceneList();
    EXPECT_FALSE(bare.loadSceneNow("Second Scene"));
    EXPECT_TRUE(logs.containsSubstring("unknown component type 'Settings'"));
    // Loads after the other engine has failed, so that failure must not have touched this
    // registry.
    ASSERT_TRUE(registered.loadSceneNow("Second Scene"));
    Settings* s = registered.find("A")->getComponent<Settings>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->count, 2);
    EXPECT_EQ(s->typeName(), "Settings");
}

TEST(ComponentRegistry, ANameNamesOneTypeAndRegisteringTwiceIsHarmless) {
    Registry r;
    r.add<Settings>("Settings");
    EXPECT_NO_THROW(r.add<Settings>("Settings")); // a register function called twice
    // The name is taken by another type, so this throws where the same pair of name and type is
    // let through.
    EXPECT_THROW(r.add<Spawner>("Settings"), std::logic_error);
    ASSERT_NE(r.find("Settings"), nullptr);
    EXPECT_EQ(r.find("Settings")->type, std::type_index(typeid(Settings)));
    // The refused call must leave nothing behind: the type is not to be found under its C++
    // identity either.
    EXPECT_EQ(r.find(std::type_index(typeid(Spawner))), nullptr);
    EXPECT_EQ(r.names(), std::vector<std::string>{"Settings"});
}

TEST(JsonNesting, CountsBracketsOutsideStringsOnly) {
    struct Case {
        std::string text;
        // The deepest level that is still allowed; the first bracket beyond it is the one
        // reported.
        int limit;
        // Offsets count from 0, and npos means the text fits. In the third case the braces count
        // as well: "{" at 0 and "[" at 6 use up the limit of 2, so the "{" at 7 is too deep. In
        // "]]]][[" the depth is still 0 after the closers, the bracket at 4 makes it 1, and the
        // one at 5 goes past the limit.
        size_t expected; // offset of the bracket that goes too deep
    } cases[] = {
        {"[[[]]]", 3, std::string::npos},
        {"[[[]]]", 2, 2},
        {R"({"a": [{"b": 1}]})", 2, 7},
        {R"(["[[[[", "\"[[[[", "\\", "{"])", 1, std::string::npos}, // brackets, escaped quotes, a backslash
        {"[] [] [] []", 1, std::string::npos},                      // depth, not count
        {"]]]][[", 1, 5},                                           // stray closers do not go below zero
        {R"(["unterminated [[[)", 1, std::string::npos},
        {std::string(100000, '[') + std::string(100000, ']'), 1000, 1000},
    };
    // Prints the first 40 characters only, as one of the texts is 200000 long.
    for (const auto& c : cases)
        EXPECT_EQ(jsonNestingTooDeepAt(c.text, c.limit), c.expected) << c.text.substr(0, 40);
}

TEST_F(SceneFiles, NestingWithinTheLimitLoads) {
    // Exactly at the limit, the counterpart of the "Deep Nesting" case that goes 50 past it.
    write("Second Scene.json", nested(Scene::kMaxObjectDepth));
    Engine& e = make();
    EXPECT_TRUE(e.loadSceneNow("Second Scene"));
}

TEST_F(SceneFiles, ATemplateThatCopiesItselfStopsWithAnError) {
    // Seed copies Loop when it wakes, and each Loop copies Loop again before the call that made it
    // returns.
    write("Second Scene.json", R"({
      "templates": {"Loop": {"name": "Loop", "components": [{"type": "Spawner", "what": "Loop"}]}},
      "objects": [{"name": "Seed", "components": [{"type": "Spawner", "what": "Loop"}]}]})");
    Engine& e = make();
    // Counts from earlier tests in this process would otherwise be added in.
    Spawner::total = 0;
    // Reaching the limit stops the copying but does not fail the load: the scene opens with the
    // copies made so far.
    ASSERT_TRUE(e.loadSceneNow("Second Scene"));
    EXPECT_TRUE(logs.containsSubstring("templates create each other more than 32 levels deep"));
    // Seed itself wakes once without being a copy, so the bound lies a little above the nesting
    // limit.
    EXPECT_LE(Spawner::total, Scene::kMaxInstantiateNesting + 2);
    // One frame more, to see that the scene still runs after the refused copy.
    e.step(1.0 / 60);
    EXPECT_EQ(e.activeSceneName(), "Second Scene");
}

// A scene opened again while it is open (the next letter of a tracing game) is built from the
// file as it was read the first time, which must come out exactly as a fresh read does; a file
// changed on disk is read again.
TEST_F(SceneFiles, AReopenedSceneIsBuiltAsAFreshReadAndAChangedFileIsReadAgain) {
    const std::string scene = R"({
      "templates": {"Dot": {"name": "Dot", "tag": "dot", "position": [1, 2, 0],
                            "components": [{"type": "Settings", "count": 3, "title": "dot"}]}},
      "objects": [
        {"name": "Maker", "components": [{"type": "Spawner", "what": "Dot"}]},
        {"name": "Group", "children": [
          {"name": "Alpha", "position": [0.5, 0, 0], "components": [{"type": "Settings", "count": 7, "where": [1, 2, 3]}]},
          {"name": "Beta", "active": false, "scale": [2, 2, 1]}]}]})";
    write("Second Scene.json", scene);
    make();
    ASSERT_TRUE(engine->loadSceneNow("Second Scene"));
    // The outline of the first build is the yardstick for the later ones.
    const std::string first = slate::testing::sceneOutline(*engine->activeScene());
    // Makes sure the outline covers objects made while waking, here the Dot that Maker's Spawner
    // creates; otherwise the comparison would prove less.
    ASSERT_NE(first.find("Maker/Dot [dot] on"), std::string::npos) << first;
    // Twice, because the first reopening could alter the kept data without harm to itself, and the
    // damage would show only in the next.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(engine->loadSceneNow("Second Scene"));
        EXPECT_EQ(slate::testing::sceneOutline(*engine->activeScene()), first) << "reopening " << i + 1;
        // Looked up again in each round, since a load builds new objects and earlier pointers
        // belong to the scene that was replaced.
        auto* alpha = engine->activeScene()->find("Group/Alpha")->getComponent<Settings>();
        EXPECT_EQ(alpha->count, 7);
        EXPECT_EQ(alpha->where, (Vec3{1, 2, 3}));
        // The templates outlive the build they came with.
        GameObject* dot =
            engine->activeScene()->instantiate(engine->activeScene()->findTemplate("Dot"), nullptr);
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->getComponent<Settings>()->title, "dot");
    }

    // Same length, new text, a later time on the file: the new text is what opens.
    std::string changed = scene;
    // Both names have five letters, so the file size stays the same and cannot give the change
    // away.
    changed.replace(changed.find("Alpha"), 5, "Omega");
    write("Second Scene.json", changed);
    // Both writes can fall within one tick of the file system's clock. Moving the time two seconds
    // ahead makes the file surely look newer.
    fs::last_write_time(dir / "scenes" / "Second Scene.json",
                        fs::last_write_time(dir / "scenes" / "Second Scene.json") + std::chrono::seconds(2));
    ASSERT_TRUE(engine->loadSceneNow("Second Scene"));
    EXPECT_NE(engine->activeScene()->find("Group/Omega"), nullptr);
    // The old name must be gone, which rules out a scene put together from both readings.
    EXPECT_EQ(engine->activeScene()->find("Group/Alpha"), nullptr);

    // Broken on disk now: reported, and the scene that is open stays.
    write("Second Scene.json", R"({"objects": [)");
    logs.clear();
    EXPECT_FALSE(engine->loadSceneNow("Second Scene"));
    EXPECT_TRUE(logs.containsSubstring("malformed JSON"));
    // Omega is from the last good reading, so neither the broken text nor the first version has
    // taken its place.
    EXPECT_NE(engine->activeScene()->find("Group/Omega"), nullptr);
}

TEST_F(SceneFiles, LoadsRequestedDuringAFrameHappenBetweenFrames) {
    write("Second Scene.json", R"({"objects": []})");
    Engine& e = make();
    ASSERT_TRUE(e.loadSceneNow("Start"));
    // Index 1 is "Second Scene". The active name must not change until step runs.
    e.loadScene(1);
    EXPECT_EQ(e.activeSceneName(), "Start");
    e.step(0);
    EXPECT_EQ(e.activeSceneName(), "Second Scene");
    e.reloadScene();
    // Cleared after the request, so the one line counted below must have been logged by the step.
    logs.clear();
    e.step(0);
    EXPECT_EQ(logs.count("Scene loaded: Second Scene"), 1);
    e.loadScene(5); // out of the list: an error, nothing changes
    e.step(0);
    EXPECT_EQ(e.activeSceneName(), "Second Scene");
}

} // namespace
