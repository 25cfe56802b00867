// The level loader on the generated tracing scene: which item opens for a stored selection.
#include "support/scene_fixture.h"
#include "support/scene_outline.h"

#include "tracing/AlphabetNavigationButtons.h"
#include "tracing/Game_Manager.h"
#include "tracing/PathGenerateHandler.h"
#include "tracing/PathTracingHandler.h"
#include "tracing/TouchMovementHandler.h"
#include "tracing_menu/MenuNavigationState.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

using slate::GameObject;
using slate::log::Level;

namespace {

const char* kScene = "Alphabet Tracing MainGame";

using slate::testing::nullRender;

struct Opened {
    std::string group; // empty: nothing shown
    int index = -1;
};

// Looks at every child instead of stopping at the first open one, so that a second open item shows
// up as the group "several". With none open the result keeps its defaults, an empty group and -1.
// The Hindi group is not looked at.
Opened activeItem(slate::Scene& s) {
    Opened found;
    int shown = 0;
    for (const char* g : {"Item_Sprite", "Item_Sprite_Small", "Item_Sprite_Number"}) {
        GameObject* group = s.find(std::string("Item_Trace/") + g);
        if (!group) continue;
        for (int i = 0; i < group->transform().childCount(); ++i)
            if (group->transform().child(i)->activeSelf()) {
                found = {g, i};
                ++shown;
            }
    }
    if (shown > 1) found.group = "several";
    return found;
}

// The menu state picks both the group and the stored index that counts: "capital" with letter 12
// and number 7 opens M, "numbers" with letter 3 and number 42 opens 42. "choice" opens the
// capitals.
TEST(TracingLoader, OpensExactlyTheStoredItemOfTheMenuStatesGroup) {
    struct Case {
        const char* menu;
        int letter, number; // -1: not stored
        const char* group;
        int index;
        const char* name;
    } cases[] = {
        {"small", 2, -1, "Item_Sprite_Small", 2, "c"},
        {"capital", 25, -1, "Item_Sprite", 25, "Z"},
        {"choice", 25, -1, "Item_Sprite", 25, "Z"},
        {"capital", 12, 7, "Item_Sprite", 12, "M"},
        {"numbers", 3, 42, "Item_Sprite_Number", 42, "42"},
        {"numbers", -1, 100, "Item_Sprite_Number", 100, "100"},
        {"numbers", -1, 0, "Item_Sprite_Number", 0, "0"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " " + std::to_string(c.letter) + " " + std::to_string(c.number));
        // A new fixture for each case, so an index stored by the case before cannot stand in for
        // one that is meant to be absent.
        slate::testing::SceneFixture f(nullRender());
        // Set before the load, since the loader reads it while opening the scene; it is shared by
        // the whole process and may still hold the last case's menu.
        MenuNavigationState::PreviousMenu(c.menu);
        if (c.letter >= 0) f.prefs().setInt("SelectedLetterIndex", c.letter);
        if (c.number >= 0) f.prefs().setInt("SelectedNumberIndex", c.number);
        // These are only logged: they must not change what opens.
        f.prefs().setString("SelectedLetter", "Q");
        f.prefs().setString("LetterCase", "small");
        ASSERT_TRUE(f.load(kScene));
        f.steps(12);
        Opened o = activeItem(f.scene());
        EXPECT_EQ(o.group, c.group);
        EXPECT_EQ(o.index, c.index);
        // The item is also looked up by name, which ties the index to the letter or number the
        // child sees. The path handler's single instance must belong to that same item, or touches
        // would act on another one.
        GameObject* item = f.scene().find(std::string("Item_Trace/") + c.group + "/" + c.name);
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->activeSelf());
        EXPECT_EQ(&PathGenerateHandler::Instance->gameObject(), item);
        // The number is blank even in the number cases: the line shows a stored text, and only the
        // index was stored here.
        EXPECT_TRUE(f.logs.contains("Loading - Menu Type: " + std::string(c.menu) +
                                    ", Letter: Q, Number: , Case: small"));
        // Only the first stroke is live and the tracing is at its start.
        auto* handler = PathGenerateHandler::Instance.get();
        // Later strokes stay inactive until their turn comes.
        for (int i = 0; i < handler->pathCount(); ++i)
            EXPECT_EQ(handler->pathAt(i)->activeSelf(), i == 0);
        EXPECT_EQ(TouchMovementHandler::Instance->currentNumPath, 0);
        EXPECT_EQ(TouchMovementHandler::Instance->currentPathPointToHit, 0);
        EXPECT_EQ(PathTracingHandler::Instance->currentPathIndex, 0);
        EXPECT_TRUE(f.logs.contains("First path initialized"));
    }
}

// Indices just past the end (101 after the number 100, 26 after z at 25), missing ones and a
// negative one all fall back to item 0 of the menu's own group. A stored letter 5 does not help
// the numbers menu: its own index is missing and reads as -1.
TEST(TracingLoader, NoUsableChoiceOpensTheFirstItemOfTheGroupWithALine) {
    // A fresh device, a deep link or lost preferences: a blank card would leave the child stuck.
    struct Case {
        const char* menu;
        int letter, number; // -1: not stored
        const char* group;
        const char* first;
        const char* line;
    } cases[] = {
        {"numbers", -1, 101, "Item_Sprite_Number", "0", "No number item 101 to open; opening the first one."},
        {"numbers", 5, -1, "Item_Sprite_Number", "0", "No number item -1 to open; opening the first one."},
        {"capital", -1, -1, "Item_Sprite", "A", "No capital letter item -1 to open; opening the first one."},
        {"small", 26, -1, "Item_Sprite_Small", "a",
         "No small letter item 26 to open; opening the first one."},
        {"choice", -3, 4, "Item_Sprite", "A", "No choice letter item -3 to open; opening the first one."},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        slate::testing::SceneFixture f(nullRender());
        MenuNavigationState::PreviousMenu(c.menu);
        // Compared with -1 and not with "below 0", so that the -3 of the last case really is
        // stored.
        if (c.letter != -1) f.prefs().setInt("SelectedLetterIndex", c.letter);
        if (c.number != -1) f.prefs().setInt("SelectedNumberIndex", c.number);
        ASSERT_TRUE(f.load(kScene));
        f.steps(30);
        // A warning and no error: the fallback is a handled case, and the game goes on.
        EXPECT_TRUE(f.logs.contains(Level::Warning, c.line));
        EXPECT_EQ(f.logs.countLevel(Level::Error), 0);
        Opened o = activeItem(f.scene());
        EXPECT_EQ(o.group, c.group);
        EXPECT_EQ(o.index, 0);
        GameObject* item = f.scene().find(std::string("Item_Trace/") + c.group + "/" + c.first);
        ASSERT_TRUE(item);
        // Checked before the next line follows the pointer; when no item opened, the instance is
        // empty.
        ASSERT_TRUE(PathGenerateHandler::Instance);
        EXPECT_EQ(&PathGenerateHandler::Instance->gameObject(), item);
        EXPECT_TRUE(f.logs.contains("First path initialized"));
    }
}

TEST(TracingLoader, RestartButtonReloadsTheCurrentItemInPlace) {
    slate::testing::SceneFixture f(nullRender());
    MenuNavigationState::PreviousMenu("capital");
    f.prefs().setInt("SelectedLetterIndex", 0);
    ASSERT_TRUE(f.load(kScene));
    f.steps(12);
    auto* touch = TouchMovementHandler::Instance.get();
    // Pretends that two strokes are done without tracing them, so the reset has something to undo.
    // The log is cleared afterwards so that the reset line can only come from the restart.
    touch->currentNumPath = 2;
    f.logs.clear();
    // Reaches the restart through the type's method table, by name, as a button binding in a scene
    // file names its method, so a missing registration fails here too.
    auto* nav = f.scene().find("Tracing")->componentByTypeName("AlphabetNavigationButtons");
    ASSERT_TRUE(nav);
    auto* typeInfo = nav->typeInfo();
    std::function<void()> call;
    // bind() returns an error text, empty on success, and puts the bound function in call. It must
    // succeed before call is used.
    ASSERT_EQ(typeInfo->methods.at("RestartGame").bind(*nav, {}, call), "");
    call();
    // Checked before any frame runs: the restart resets the stroke at once, while the hand guide
    // is given some frames to come back.
    EXPECT_EQ(touch->currentNumPath, 0);
    EXPECT_TRUE(f.logs.contains("Resetting path tracing..."));
    f.steps(15);
    EXPECT_TRUE(f.scene().find("Hand Guide")->activeSelf());
}

// Next / previous reopen the scene while it is open: from the file as read the first time. The
// items, their names, order, settings and which one opens must be what a fresh read gives.
TEST(TracingLoader, ReopeningTheSceneBuildsWhatAFreshReadBuilds) {
    // Kept as text because the fixture it describes is gone at the end of the block; the second
    // one then starts with its own engine and preferences.
    std::string fresh;
    {
        slate::testing::SceneFixture f(nullRender());
        MenuNavigationState::PreviousMenu("capital");
        f.prefs().setInt("SelectedLetterIndex", 12);
        ASSERT_TRUE(f.load(kScene));
        f.steps(2);
        fresh = slate::testing::sceneOutline(f.scene());
    }
    slate::testing::SceneFixture f(nullRender());
    MenuNavigationState::PreviousMenu("capital");
    // Opens another letter first, so that anything the first load left behind or changed in the
    // kept file would show in the second outline.
    f.prefs().setInt("SelectedLetterIndex", 3);
    ASSERT_TRUE(f.load(kScene));
    f.steps(2);
    const std::string otherLetter = slate::testing::sceneOutline(f.scene());
    f.prefs().setInt("SelectedLetterIndex", 12);
    ASSERT_TRUE(f.load(kScene));
    f.steps(2);
    const std::string reopened = slate::testing::sceneOutline(f.scene());
    // The outline has one line per object, so its line breaks give the expected count. Objects
    // left over from the first load would make the scene larger.
    EXPECT_EQ(f.scene().objectCount(), static_cast<int>(std::count(fresh.begin(), fresh.end(), '\n')));
    EXPECT_EQ(reopened, fresh);
    // Guards the comparison above: if the outline were the same for every letter, equal outlines
    // would prove nothing.
    EXPECT_NE(otherLetter, fresh) << "the outline shows which item is open";
    Opened open = activeItem(f.scene());
    EXPECT_EQ(open.group, "Item_Sprite");
    EXPECT_EQ(open.index, 12);
}

} // namespace

namespace {

// Screen pixel (top-left origin) of a UI object: its world position is its screen position
// with the origin at the bottom-left.
slate::Vec2 pixelOf(slate::testing::SceneFixture& f, const std::string& path) {
    GameObject* o = f.scene().find(path);
    if (!o) return {-1, -1};
    slate::Vec3 p = o->transform().position();
    return {p.x, static_cast<float>(f.height()) - p.y};
}

TEST(TracingScreenButtons, NextPreviousAndRetryAreWiredToTheGame) {
    slate::testing::SceneFixture f(nullRender());
    MenuNavigationState::PreviousMenu("capital");
    // Z is the last capital, so one tap on next tests the wrap to A and one on previous the wrap
    // back.
    f.prefs().setInt("SelectedLetterIndex", 25);
    ASSERT_TRUE(f.load(kScene));
    f.steps(5);
    slate::Vec2 next = pixelOf(f, "Canvas/NextButton");
    ASSERT_GE(next.x, 0);
    f.tap(next.x, next.y);
    f.steps(3); // the scene reloads itself between frames
    // The default of -1 keeps a lost index from passing as the expected 0.
    EXPECT_EQ(f.prefs().getInt("SelectedLetterIndex", -1), 0);
    EXPECT_EQ(f.prefs().getString("SelectedLetter"), "A");
    f.steps(10);
    EXPECT_EQ(activeItem(f.scene()).group, "Item_Sprite");
    EXPECT_EQ(activeItem(f.scene()).index, 0);

    slate::Vec2 previous = pixelOf(f, "Canvas/PreviousButton");
    f.tap(previous.x, previous.y);
    f.steps(13);
    EXPECT_EQ(f.prefs().getString("SelectedLetter"), "Z");
    EXPECT_EQ(activeItem(f.scene()).index, 25);

    // The retry button only shows once the item is finished, in the place of restart.
    EXPECT_TRUE(f.scene().find("Canvas/WhilePlaying")->activeSelf());
    EXPECT_FALSE(f.scene().find("Canvas/WhenEnded")->activeSelf());
    TouchMovementHandler::Instance->currentNumPath = 0;
    auto* manager = f.engine().findObjectOfType<Game_Manager>();
    ASSERT_TRUE(manager);
    // Ends the game directly instead of tracing all strokes; only the exchange of the buttons and
    // the retry are tested here.
    manager->OnGameComplete();
    f.steps(2);
    EXPECT_FALSE(f.scene().find("Canvas/WhilePlaying")->activeSelf());
    ASSERT_TRUE(f.scene().find("Canvas/WhenEnded")->activeSelf());
    slate::Vec2 retry = pixelOf(f, "Canvas/WhenEnded/RetryButton");
    // A tap on the real position, so the test also covers that the button can be reached once its
    // parent is shown.
    f.tap(retry.x, retry.y);
    f.steps(2);
    EXPECT_FALSE(manager->isGameEnded);
    EXPECT_TRUE(f.logs.contains("Game state reset completed."));
    EXPECT_TRUE(f.scene().find("Canvas/WhilePlaying")->activeSelf());
}

TEST(TracingScreenButtons, MainMenuButtonOpensTheTracingMenu) {
    slate::testing::SceneFixture f(nullRender());
    MenuNavigationState::PreviousMenu("numbers");
    f.prefs().setInt("SelectedNumberIndex", 5);
    ASSERT_TRUE(f.load(kScene));
    f.steps(5);
    slate::Vec2 home = pixelOf(f, "Canvas/MainMenuButton");
    f.tap(home.x, home.y);
    f.steps(3);
    EXPECT_EQ(f.engine().activeSceneName(), "AlphabetTracingMainMenu");
}

TEST(TracingDiagnostics, TheDebuggerListsTheGroups) {
    slate::testing::SceneFixture f(nullRender());
    MenuNavigationState::PreviousMenu("capital");
    f.prefs().setInt("SelectedLetterIndex", 0);
    ASSERT_TRUE(f.load(kScene));
    // No frame is stepped: these lines are already written during the load.
    EXPECT_TRUE(f.logs.contains("Found Item_Trace with 4 children"));
    EXPECT_TRUE(f.logs.contains("Child 0: Item_Sprite - Active: True"));
    EXPECT_TRUE(f.logs.contains("Child 2: Item_Sprite_Number - Active: True"));
    EXPECT_TRUE(f.logs.contains("Child 3: Item_Sprite_Hindi - Active: True"));
    f.emptyScene();
    // In an empty scene the group is missing. The error is expected as soon as the component is
    // added, again without a step.
    f.scene().createObject("Debug")->addComponent<InitializationDebugger>();
    EXPECT_TRUE(f.logs.contains(Level::Error, "Item_Trace not found!"));
}

// A scene whose file is damaged, or whose strokes break the rules, must fail visibly but
// harmlessly. The damaged copies live in a private content folder.
struct DamagedContent : ::testing::Test {
    // The folder is named after the process id, so test processes running side by side do not
    // delete each other's files.
    std::filesystem::path dir;
    nlohmann::json scene;
    // Clears what an aborted run may have left, then parses the shipped scene into memory. Tests
    // change that copy and must call write() before they load; until then the folder has no scene
    // file.
    void SetUp() override {
        dir =
            std::filesystem::temp_directory_path() / ("slate-tracing-damaged-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scenes");
        std::ifstream in(std::string(SLATE_CONTENT_DIR) + "/scenes/" + kScene + ".json");
        scene = nlohmann::json::parse(in);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void write(const std::string& text) {
        std::ofstream(dir / "scenes" / (std::string(kScene) + ".json")) << text;
    }
    // The folder holds at most this one scene and no scene list, so the fixture is told not to
    // load a list.
    slate::testing::FixtureOptions content() {
        auto o = nullRender();
        o.contentDir = dir;
        o.loadSceneList = false;
        return o;
    }
    // Returns a reference into scene, so edits through it end up in scene.dump(). It throws when
    // the item is not found; otherwise a renamed item would leave the scene undamaged.
    nlohmann::json& item(const char* group, const char* name) {
        for (auto& root : scene["objects"])
            if (root["name"] == "Item_Trace")
                for (auto& g : root["children"])
                    if (g["name"] == group)
                        for (auto& it : g["children"])
                            if (it["name"] == name) return it;
        throw std::runtime_error("no such item");
    }
};

TEST_F(DamagedContent, ACorruptSceneFileIsReportedAndNothingLoads) {
    std::string text = scene.dump();
    // Half of the text can never be valid JSON, since the outer brace is not closed.
    write(text.substr(0, text.size() / 2));
    slate::testing::SceneFixture f(content());
    MenuNavigationState::PreviousMenu("capital");
    f.prefs().setInt("SelectedLetterIndex", 0);
    EXPECT_FALSE(f.load(kScene));
    EXPECT_TRUE(f.logs.containsSubstring("could not be loaded"));
    // Frames must still run after the failed load.
    f.steps(3);
}

TEST_F(DamagedContent, AnItemWithAOnePointStrokeIsNotShownAndTheOthersStillWork) {
    // Leaves the second stroke of M with a single point. The scene names it "Path 2", while the
    // error line counts from 0 and calls it path 1.
    for (auto& path : item("Item_Sprite", "M")["children"])
        if (path["name"] == "Path 2")
            for (auto& c : path["components"])
                if (c["type"] == "PathDrawer")
                    c["path"] = nlohmann::json::array({nlohmann::json::array({0.5, 0.5})});
    write(scene.dump());
    slate::testing::SceneFixture f(content());
    MenuNavigationState::PreviousMenu("capital");
    f.prefs().setInt("SelectedLetterIndex", 12);
    ASSERT_TRUE(f.load(kScene));
    f.steps(30);
    EXPECT_TRUE(f.logs.contains(
        Level::Error, "Trace item M cannot be shown: path 1 has 1 points (at least 2 are needed)."));
    EXPECT_EQ(activeItem(f.scene()).group, "");
    EXPECT_FALSE(PathGenerateHandler::Instance);
    // A touch while no item is open and the path handler has no instance must do no harm.
    f.tap(540, 960);
    f.steps(3);

    // The same engine goes on to the neighbour at 13, which shows that the refused item leaves
    // nothing behind that blocks the next one.
    f.prefs().setInt("SelectedLetterIndex", 13); // "N" is fine
    ASSERT_TRUE(f.load(kScene));
    f.steps(30);
    EXPECT_EQ(activeItem(f.scene()).index, 13);
    EXPECT_TRUE(PathGenerateHandler::Instance);
}

} // namespace
