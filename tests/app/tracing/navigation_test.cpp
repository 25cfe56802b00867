// Next / previous / main menu / restart, and the game manager's sounds and end.
#include "tracing_rig.h"

#include "tracing/AlphabetNavigationButtons.h"
#include "tracing_menu/MenuNavigationState.h"

#include <fstream>
#include <nlohmann/json.hpp>

using namespace tracingtest;
using slate::log::Level;

namespace {

// Setup for the navigation tests: number items sit hidden under "Item_Trace", and the buttons
// component sits on an object of its own. The constructor runs no frame, so a test can still write
// prefs and the menu state before the first step.
struct NavRig {
    slate::testing::SceneFixture f{nullRender()};
    AlphabetNavigationButtons* nav = nullptr;

    // Items are named by their index, so the default 101 run from "0" to "100". The number test
    // relies on this when it expects the stored name to equal the stored index.
    explicit NavRig(int numberItems = 101) {
        auto& s = f.emptyScene("Alphabet Tracing MainGame");
        auto* trace = s.createObject("Item_Trace");
        auto* numbers = s.createObject("Item_Sprite_Number", trace);
        for (int i = 0; i < numberItems; ++i)
            s.createObject(std::to_string(i), numbers)->setActive(false);
        nav = s.createObject("Buttons")->addComponent<AlphabetNavigationButtons>();
    }
    slate::Prefs& prefs() { return f.prefs(); }
    // Reads the file on disk, not the live prefs, so a value that was set but never written out is
    // missing here. With no file to read, the parse throws and the test fails.
    nlohmann::json savedPrefs() {
        std::ifstream in(f.dataDir() / "prefs.json");
        return nlohmann::json::parse(in);
    }
};

TEST(LetterNavigation, WrapsBetweenAAndZAndFollowsTheMenuState) {
    // The index wraps within 0 to 25: 0 - 1 gives 25 and 25 + 1 gives 0. A stored 40 steps to 41
    // and lands on 0, not on 41 mod 26 = 15. Of these menu values only the exact "small" gives
    // small letters; "choice", "Small" and the empty string all give capitals.
    struct Case {
        const char* menu;
        int stored; // -1: nothing stored
        int direction;
        int expected;
        const char* letter;
    } cases[] = {
        {"capital", 0, -1, 25, "Z"},
        {"capital", 25, +1, 0, "A"},
        {"small", 0, -1, 25, "z"},
        {"small", 25, +1, 0, "a"},
        {"small", 2, +1, 3, "d"},
        {"choice", 12, +1, 13, "N"},
        {"Small", 4, -1, 3, "D"} /* exact comparison */,
        {"capital", -1, +1, 1, "B"},
        {"capital", 40, +1, 0, "A"} /* out of range stored */,
        {"", 7, -1, 6, "G"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " " + std::to_string(c.stored) + " " +
                     std::to_string(c.direction));
        // Built anew for each case, since a stored index or a pending load left from the previous
        // case would distort the checks. The menu state outlives the rig, so it has to be written
        // every time.
        NavRig r;
        MenuNavigationState::PreviousMenu(c.menu);
        // For -1 the key stays absent, which exercises the default: the step then counts from 0,
        // so +1 leads to 1.
        if (c.stored >= 0) r.prefs().setInt("SelectedLetterIndex", c.stored);
        if (c.direction > 0)
            r.nav->GoToNextLevel();
        else
            r.nav->GoToPreviousLevel();
        EXPECT_TRUE(r.f.logs.contains(c.direction > 0 ? "Going to next level" : "Going to previous level"));
        EXPECT_TRUE(r.f.logs.contains(
            slate::log::format("Navigating {0} in {1} mode", c.direction, std::string(c.menu))));
        // The old index is logged as it was read, so the out-of-range case shows 40 -> 0, while an
        // absent key shows as 0.
        EXPECT_TRUE(r.f.logs.contains(
            slate::log::format("Letter navigation: {0} -> {1}", c.stored < 0 ? 0 : c.stored, c.expected)));
        // The fallback -5 matches no expected index, so a key that was never written fails the
        // check.
        EXPECT_EQ(r.prefs().getInt("SelectedLetterIndex", -5), c.expected);
        EXPECT_EQ(r.prefs().getString("SelectedLetter"), c.letter);
        // The menu text is stored unchanged, even when it is "Small" or empty and the letter came
        // out as a capital.
        EXPECT_EQ(r.prefs().getString("LetterCase"), c.menu);
        EXPECT_FALSE(r.prefs().hasKey("SelectedNumberIndex"));
        EXPECT_EQ(r.savedPrefs().value("SelectedLetter", ""), c.letter); // saved, not only set
        EXPECT_TRUE(r.f.engine().hasPendingLoad());                      // the scene reloads itself
    }
}

TEST(NumberNavigation, StepsThroughTheNumberItemsAndWraps) {
    // The wrap point follows the number of items in the scene, not a fixed limit: 9 + 1 gives 0
    // with 10 items, while 100 + 1 gives 0 with 101.
    struct Case {
        int items;
        int stored;
        int direction;
        int expected;
    } cases[] = {{10, 0, -1, 9},    {10, 9, +1, 0},   {10, 4, +1, 5},   {101, 100, +1, 0},
                 {101, 0, -1, 100}, {101, -1, +1, 1}, {101, 42, -1, 41}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items, " + std::to_string(c.stored) + " " +
                     std::to_string(c.direction));
        NavRig r(c.items);
        MenuNavigationState::PreviousMenu("numbers");
        if (c.stored >= 0) r.prefs().setInt("SelectedNumberIndex", c.stored);
        if (c.direction > 0)
            r.nav->GoToNextLevel();
        else
            r.nav->GoToPreviousLevel();
        EXPECT_TRUE(r.f.logs.contains(
            slate::log::format("Number navigation: {0} -> {1}", c.stored < 0 ? 0 : c.stored, c.expected)));
        EXPECT_EQ(r.prefs().getInt("SelectedNumberIndex", -5), c.expected);
        EXPECT_EQ(r.prefs().getString("SelectedNumber"), std::to_string(c.expected));
        // The mirror of the check in the letter test: each mode writes its own index key and
        // leaves the other's alone.
        EXPECT_FALSE(r.prefs().hasKey("SelectedLetterIndex"));
    }
}

TEST(NavigationStartUp, LogsTheStateWithMinusOneForWhatIsNotStored) {
    NavRig r;
    MenuNavigationState::PreviousMenu("small");
    // Only the number index is stored, so the letter index must be reported as -1. Navigation
    // itself treats the same missing key as 0.
    r.prefs().setInt("SelectedNumberIndex", 7);
    r.f.step();
    EXPECT_TRUE(r.f.logs.contains("Current menu type: small"));
    EXPECT_TRUE(r.f.logs.contains("Current letter index: -1"));
    EXPECT_TRUE(r.f.logs.contains("Current number index: 7"));
}

TEST(NavigationMainMenu, LoadsTheTracingMenuScene) {
    NavRig r;
    r.nav->GoToMainMenu();
    // Checked before the step, because the step is what carries out the pending load.
    EXPECT_TRUE(r.f.engine().hasPendingLoad());
    r.f.step();
    // Whether or not that scene exists in this tree, the request named it.
    EXPECT_TRUE(r.f.engine().activeSceneName() == "AlphabetTracingMainMenu" ||
                r.f.logs.containsSubstring("'AlphabetTracingMainMenu'"));
}

TEST(GameManagerSounds, PathCompleteSoundOnlyWhileTheGameRuns) {
    // The first row meets all three conditions, and each later row breaks exactly one, so a
    // condition that is no longer tested shows up as its own failing row.
    struct Case {
        bool source, clip, ended;
        bool plays;
    } cases[] = {{true, true, false, true},
                 {true, true, true, false},
                 {true, false, false, false},
                 {false, true, false, false}};
    for (auto c : cases) {
        Rig r({line({0, 0}, {1, 0})});
        if (!c.source) r.manager->audioSource = nullptr;
        if (!c.clip) r.manager->pathCompleteSound = {};
        r.manager->isGameEnded = c.ended;
        // Drops whatever was requested during set-up, so that only the call below can count.
        r.audio().clearRequests();
        r.manager->PlayPathCompleteSound();
        EXPECT_EQ(r.audio().wasRequested(kPathComplete), c.plays);
        EXPECT_EQ(r.logs().contains("Playing path complete sound"), c.plays);
        // The third value in the warning is the negated flag: the row with the game ended logs a
        // false there, and the two before it are true.
        if (!c.plays) {
            EXPECT_TRUE(r.logs().contains(
                Level::Warning, slate::log::format("Cannot play path complete sound: audioSource={0}, "
                                                   "pathCompleteSound={1}, !isGameEnded={2}",
                                                   c.source, c.clip, !c.ended)));
        }
    }
}

TEST(GameManagerSounds, WithoutAWinClipTheGameStillEndsAndHidesTheGuides) {
    Rig r({line({0, 0}, {1, 0}), line({0, 1}, {1, 1})});
    r.manager->winSound = {};
    // The guide is brought up and given time to run first; otherwise the checks that the hand and
    // both guides are hidden could pass without OnGameComplete doing anything.
    r.hand->ShowGuide();
    r.f.seconds(0.2);
    r.manager->OnGameComplete();
    EXPECT_TRUE(r.manager->isGameEnded);
    EXPECT_FALSE(r.logs().contains("Playing win sound"));
    EXPECT_TRUE(r.logs().contains("Game completed successfully!"));
    EXPECT_FALSE(r.handObject->activeSelf());
    EXPECT_FALSE(r.guide(0)->enabled());
    EXPECT_FALSE(r.guide(1)->enabled());
    EXPECT_EQ(r.audio().requestCount(kWin), 0);
}

TEST(GameManagerSounds, AddsItsOwnAudioSourceWhenNoneIsSet) {
    slate::testing::SceneFixture f(nullRender());
    auto& s = f.emptyScene();
    auto* o = s.createObject("GM");
    auto* gm = o->addComponent<Game_Manager>();
    // No frame has run yet, so the source must exist as soon as addComponent returns.
    EXPECT_TRUE(gm->audioSource);
    EXPECT_EQ(gm->audioSource.get(), o->getComponent<slate::AudioSource>());
    EXPECT_FALSE(gm->isGameEnded);
}

TEST(RestartButton, ResetsTheItemOnScreenWithoutReloading) {
    Rig r({line({0, 0}, {1, 0}), line({0, 1}, {1, 1})});
    auto* nav = r.game->addComponent<AlphabetNavigationButtons>();
    r.traceCurrent();
    ASSERT_EQ(r.touch->currentNumPath, 1);
    // Leaves a pointer at the start of the second stroke, so the restart has both a finished
    // stroke and a live pointer to undo.
    r.touch->CreatePointer({0, 1, 0});
    nav->RestartGame();
    EXPECT_EQ(r.touch->currentNumPath, 0);
    EXPECT_EQ(r.touch->currentPathPointToHit, 0);
    EXPECT_FALSE(r.touch->PointerGO);
    EXPECT_TRUE(r.paths[0]->activeSelf());
    EXPECT_FALSE(r.paths[1]->activeSelf());
    EXPECT_TRUE(r.logs().contains("TouchMovementHandler reset completed."));
    // Unlike next and previous, a restart works on the objects already in the scene and requests
    // no load.
    EXPECT_FALSE(r.f.engine().hasPendingLoad());
}

} // namespace
