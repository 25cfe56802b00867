// The shipped tracing screen at each support level, for a capital, a small letter and a digit,
// in both orientations and for a left hand: what each level leaves on screen. The pictures are
// kept for people (docs/tracing/levels/ holds a copy).
#include "support/shipped_content.h"

#include "engine/render/sprite_mask.h"
#include "tracing/GuideSpriteHandler.h"
#include "tracing/HandGuideHandler.h"
#include "tracing/PathGenerateHandler.h"
#include "tracing/TouchMovementHandler.h"
#include "tracing/TracingCoach.h"
#include "tracing_menu/MenuNavigationState.h"

#include <gtest/gtest.h>

#include <string>

using slate::GameObject;

namespace {

struct Item {
    const char* name; // for file names
    const char* menu; // menu state
    int index;        // stored selection
    const char* key;  // the item in the support store
};

// The index counts from zero in the menu's own list, so b is 1 and, as the digits begin at 0, 7 is
// 7. The key must name the same item, or the level would be stored for one item and the scene
// opened on another.
const Item kItems[] = {
    {"A", "capital", 0, "Item_Sprite/A"},
    {"b", "small", 1, "Item_Sprite_Small/b"},
    {"7", "numbers", 7, "Item_Sprite_Number/7"},
};

struct Screen {
    int width, height;
    const char* name;
};

// Opens the tracing scene as if the item had been picked in its menu, at a given support level.
// Selection, level and hand go into the preferences before the load, so the scene starts with
// them. Returns null without a renderer or when the load fails, which callers turn into a test
// failure. The caller owns the fixture and must keep it while using the scene's objects.
std::unique_ptr<slate::testing::SceneFixture> open(const Item& item, int level, Screen s, bool leftHanded) {
    slate::testing::FixtureOptions o;
    o.width = s.width;
    o.height = s.height;
    auto f = std::make_unique<slate::testing::SceneFixture>(o);
    if (!f->renderer()) return nullptr;
    MenuNavigationState::PreviousMenu(item.menu);
    f->prefs().setInt(std::string(item.menu) == "numbers" ? "SelectedNumberIndex" : "SelectedLetterIndex",
                      item.index);
    // Child 0 is the active child of a fresh preference store, so the level takes effect without
    // recording any completions.
    f->prefs().setInt(std::string("Tracing.0.Level.") + item.key, level);
    if (leftHanded) f->prefs().setInt("Tracing.0.LeftHanded", 1);
    if (!f->load("Alphabet Tracing MainGame")) return nullptr;
    f->seconds(0.8);
    return f;
}

GameObject* itemObject() {
    return PathGenerateHandler::Instance ? &PathGenerateHandler::Instance->gameObject() : nullptr;
}

// Looks at direct children only, and at their own active flag, not their parents'. A missing child
// reads as hidden, but a renamed one would still fail at the levels that expect true. Needs a live
// item, so check itemObject() first.
bool childActive(const char* name) {
    for (auto* c : itemObject()->transform().children())
        if (c->name() == name) return c->activeSelf();
    return false;
}

// Opens 24 scenes: three items, two orientations, four levels. Level 1 shows body, hand and
// guides; 2 keeps the guides; 3 cuts them to start dots; 4 drops them and swaps the touch handler
// for free writing.
TEST(TracingSupportScreens, EachLevelLeavesLessOnScreen) {
    for (const Item& item : kItems)
        for (Screen s : {Screen{1080, 1920, "portrait"}, Screen{1920, 1080, "landscape"}})
            for (int level = 1; level <= 4; ++level) {
                SCOPED_TRACE(std::string(item.name) + " level " + std::to_string(level) + " " + s.name);
                auto f = open(item, level, s, false);
                ASSERT_TRUE(f);
                ASSERT_TRUE(TracingCoach::Instance);
                EXPECT_EQ(TracingCoach::Instance->itemKey(), item.key);
                EXPECT_EQ(static_cast<int>(TracingCoach::Instance->level()), level);
                ASSERT_TRUE(itemObject());
                EXPECT_EQ(childActive("Tracing Fill (15)"), level == 1); // the body is the model
                EXPECT_EQ(HandGuideHandler::Instance->IsGuideShowing(), level == 1);
                EXPECT_EQ(childActive("Guides"), level < 4);
                EXPECT_EQ(GuideSpriteHandler::Instance->startDotsOnly, level == 3);
                EXPECT_EQ(TouchMovementHandler::Instance->enabled(), level < 4);
                EXPECT_EQ(TracingCoach::Instance->freeWriting() != nullptr, level == 4);
                // Checked in one direction only: the other levels make no claim about masks.
                if (level == 3) {
                    EXPECT_GT(slate::render::SpriteMask::activeCount(f->engine()), 0);
                }
                f->screenshot(slate::testing::screenshotFile(std::string("tracing_level") +
                                                             std::to_string(level) + "_" + item.name + "_" +
                                                             s.name + ".png"));
            }
}

TEST(TracingSupportScreens, ALeftHandGetsAMirroredHandAndTheControlsOnTheOtherSide) {
    for (const Item& item : kItems) {
        SCOPED_TRACE(item.name);
        auto right = open(item, 1, {1080, 1920, "portrait"}, false);
        ASSERT_TRUE(right);
        // Positions are compared in pixels of the 1080 wide window, so 540 is its middle.
        float restartRight =
            right->scene().find("Canvas/WhilePlaying/RestartButton")->transform().position().x;
        float handRight = HandGuideHandler::Instance->handGuide->transform().localScale().x;
        // The values above were copied as plain numbers because this destroys the right-handed
        // scene. After the next open, HandGuideHandler::Instance is the left-handed one.
        right.reset();
        auto left = open(item, 1, {1080, 1920, "portrait"}, true);
        ASSERT_TRUE(left);
        float restartLeft = left->scene().find("Canvas/WhilePlaying/RestartButton")->transform().position().x;
        EXPECT_GT(restartRight, 540); // the right half
        EXPECT_LT(restartLeft, 540);
        // A negative x scale is what mirrors the hand; only the sign is checked, not the size.
        EXPECT_LT(HandGuideHandler::Instance->handGuide->transform().localScale().x, 0);
        EXPECT_GT(handRight, 0);
        left->screenshot(
            slate::testing::screenshotFile(std::string("tracing_left_handed_") + item.name + ".png"));
        // Opened for its picture: beyond loading, nothing is checked here.
        auto dots = open(item, 3, {1920, 1080, "landscape"}, true);
        ASSERT_TRUE(dots);
        dots->screenshot(slate::testing::screenshotFile(std::string("tracing_left_handed_level3_") +
                                                        item.name + "_landscape.png"));
    }
}

} // namespace
