// The level loader on the generated tracing scene: which item opens for a stored selection.
#include "support/scene_fixture.h"

#include "tracing/PathGenerateHandler.h"
#include "tracing/PathTracingHandler.h"
#include "tracing/TouchMovementHandler.h"
#include "tracing_menu/MenuNavigationState.h"

#include <gtest/gtest.h>

using slate::GameObject;
using slate::log::Level;

namespace {

const char* kScene = "Alphabet Tracing MainGame";

slate::testing::FixtureOptions options() {
    slate::testing::FixtureOptions o;
    o.render = slate::platform::RenderBackend::Null;
    return o;
}

struct Opened {
    std::string group; // empty: nothing shown
    int index = -1;
};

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
        slate::testing::SceneFixture f(options());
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
        GameObject* item = f.scene().find(std::string("Item_Trace/") + c.group + "/" + c.name);
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->activeSelf());
        EXPECT_EQ(&PathGenerateHandler::Instance->gameObject(), item);
        EXPECT_TRUE(f.logs.contains("Loading - Menu Type: " + std::string(c.menu) + ", Letter: Q, Number: , Case: small"));
        // Only the first stroke is live and the tracing is at its start.
        auto* handler = PathGenerateHandler::Instance.get();
        for (int i = 0; i < handler->pathCount(); ++i) EXPECT_EQ(handler->pathAt(i)->activeSelf(), i == 0);
        EXPECT_EQ(TouchMovementHandler::Instance->currentNumPath, 0);
        EXPECT_EQ(TouchMovementHandler::Instance->currentPathPointToHit, 0);
        EXPECT_EQ(PathTracingHandler::Instance->currentPathIndex, 0);
        EXPECT_TRUE(f.logs.contains("First path initialized"));
    }
}

TEST(TracingLoader, AnIndexOutsideItsGroupShowsNothingAndLogsTheError) {
    struct Case {
        const char* menu;
        int letter, number;
        const char* error;
    } cases[] = {
        {"numbers", -1, 101, "Invalid number index: 101"},
        {"numbers", 5, -1, "Invalid number index: -1"},
        {"capital", -1, -1, "Invalid letter index for capital: -1"},
        {"small", 26, -1, "Invalid letter index for small: 26"},
        {"choice", -3, 4, "Invalid letter index for choice: -3"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.error);
        slate::testing::SceneFixture f(options());
        MenuNavigationState::PreviousMenu(c.menu);
        if (c.letter != -1) f.prefs().setInt("SelectedLetterIndex", c.letter);
        if (c.number != -1) f.prefs().setInt("SelectedNumberIndex", c.number);
        ASSERT_TRUE(f.load(kScene));
        f.steps(30);
        EXPECT_TRUE(f.logs.contains(Level::Error, c.error));
        EXPECT_EQ(activeItem(f.scene()).group, "");
        EXPECT_FALSE(PathGenerateHandler::Instance);
        EXPECT_TRUE(f.logs.contains(Level::Warning, "PathGenerateHandler.Instance is null"));
        // A touch on an empty screen does nothing harmful.
        f.tap(540, 960);
        f.steps(5);
    }
}

TEST(TracingLoader, RestartButtonReloadsTheCurrentItemInPlace) {
    slate::testing::SceneFixture f(options());
    MenuNavigationState::PreviousMenu("capital");
    f.prefs().setInt("SelectedLetterIndex", 0);
    ASSERT_TRUE(f.load(kScene));
    f.steps(12);
    auto* touch = TouchMovementHandler::Instance.get();
    touch->currentNumPath = 2;
    f.logs.clear();
    auto* nav = f.scene().find("Tracing")->componentByTypeName("AlphabetNavigationButtons");
    ASSERT_TRUE(nav);
    auto* typeInfo = nav->typeInfo();
    std::function<void()> call;
    ASSERT_EQ(typeInfo->methods.at("RestartGame").bind(*nav, {}, call), "");
    call();
    EXPECT_EQ(touch->currentNumPath, 0);
    EXPECT_TRUE(f.logs.contains("Resetting path tracing..."));
    f.steps(15);
    EXPECT_TRUE(f.scene().find("Hand Guide")->activeSelf());
}

} // namespace
