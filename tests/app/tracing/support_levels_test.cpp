// Support that fades and comes back: the level rules, and what the preference store keeps per
// child and item.
#include "tracing/SupportLevels.h"

#include "engine/core/prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using C = Completion;

// Each case replays its run through afterCompletion and checks only the level at the end. A
// restart counts differently for the two runs: from 1, Clean, Restarts, Clean stays at 1, while
// from 3, Helped, Restarts, Helped still drops to 2.
TEST(SupportLevels, CompletionsMoveTheLevel) {
    struct Case {
        const char* name;
        int from;
        std::vector<Completion> run;
        int level;
    } cases[] = {
        {"two clean: up", 1, {C::Clean, C::Clean}, 2},
        {"one clean: stays", 1, {C::Clean}, 1},
        {"a restart breaks the clean run", 1, {C::Clean, C::Restarts, C::Clean}, 1},
        {"help breaks the clean run", 2, {C::Clean, C::Helped, C::Clean}, 2},
        {"two helped: down", 3, {C::Helped, C::Helped}, 2},
        {"helped, restarts, helped: still down", 3, {C::Helped, C::Restarts, C::Helped}, 2},
        {"a clean one between two helped: stays", 3, {C::Helped, C::Clean, C::Helped}, 3},
        {"never above four", 4, {C::Clean, C::Clean, C::Clean, C::Clean}, 4},
        {"never below one", 1, {C::Helped, C::Helped, C::Helped, C::Helped}, 1},
        {"all the way up", 1, {C::Clean, C::Clean, C::Clean, C::Clean, C::Clean, C::Clean}, 4},
        {"up then straight back down", 1, {C::Clean, C::Clean, C::Helped, C::Helped}, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The other two fields start at zero, so each case begins with no run behind it.
        ItemSupport s{c.from, 0, 0};
        for (auto step : c.run)
            s = afterCompletion(s, step);
        EXPECT_EQ(s.level, c.level);
    }
}

// Gives each test a preference file of its own: the directory name joins the process id and the
// test name, so parallel runs do not share levels. dir must stay declared before file, whose
// initialiser uses it.
struct StoreTest : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("slate-support-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string file = (dir / "prefs.json").string();
    slate::Prefs prefs;
    void SetUp() override {
        std::filesystem::create_directories(dir);
        prefs.load(file);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Reads the same file into a fresh object, as a restart would. No test saves explicitly, so
    // whatever record stored must already be on disk.
    slate::Prefs reopened() {
        slate::Prefs p;
        p.load(file);
        return p;
    }
};

TEST_F(StoreTest, LevelsAreKeptPerChildAndItemAcrossARestart) {
    SupportStore store(prefs);
    EXPECT_EQ(store.child(), "0");
    EXPECT_EQ(store.mode(), SupportMode::Grow); // a new child grows
    // Two clean completions lift A from level 1 to 2, Dotted, while B, never recorded, stays at
    // Model.
    store.record("Item_Sprite/A", C::Clean);
    store.record("Item_Sprite/A", C::Clean);
    EXPECT_EQ(store.levelFor("Item_Sprite/A"), SupportLevel::Dotted);
    EXPECT_EQ(store.levelFor("Item_Sprite/B"), SupportLevel::Model);

    slate::Prefs later = reopened();
    EXPECT_EQ(SupportStore(later).levelFor("Item_Sprite/A"), SupportLevel::Dotted);
    later.setInt("ActiveChild", 2);
    EXPECT_EQ(SupportStore(later).levelFor("Item_Sprite/A"), SupportLevel::Model); // another child
}

TEST_F(StoreTest, AlwaysShowTheGuideHoldsTheFirstLevelAndKeepsWhatWasLearnt) {
    SupportStore store(prefs);
    // Two clean completions a level: six go from 1 through 2 and 3 to 4, FromMemory.
    for (int i = 0; i < 6; ++i)
        store.record("Item_Sprite/B", C::Clean);
    ASSERT_EQ(store.levelFor("Item_Sprite/B"), SupportLevel::FromMemory);
    store.setMode(SupportMode::Always);
    EXPECT_EQ(store.levelFor("Item_Sprite/B"), SupportLevel::Model);
    // In Grow mode two helped completions would take 4 down to 3. Here they come while the mode is
    // Always, so the level found after switching back must still be 4.
    store.record("Item_Sprite/B", C::Helped);
    store.record("Item_Sprite/B", C::Helped);
    store.setMode(SupportMode::Grow);
    EXPECT_EQ(store.levelFor("Item_Sprite/B"), SupportLevel::FromMemory);
    store.reset("Item_Sprite/B");
    EXPECT_EQ(store.levelFor("Item_Sprite/B"), SupportLevel::Model);
}

TEST_F(StoreTest, HandEditedValuesStayInRange) {
    // Written straight into the preferences, past the store: 99 must read as the top level and,
    // further down, -3 as the first. The -3 is set after the store was built, so levelFor has to
    // look at the preferences on each call.
    prefs.setInt("Tracing.0.Level.Item_Sprite/C", 99);
    prefs.setString("Tracing.0.Tolerance", "whatever");
    SupportStore store(prefs);
    EXPECT_EQ(store.levelFor("Item_Sprite/C"), SupportLevel::FromMemory);
    EXPECT_EQ(store.tolerance(), Tolerance::Standard);
    prefs.setInt("Tracing.0.Level.Item_Sprite/C", -3);
    EXPECT_EQ(store.levelFor("Item_Sprite/C"), SupportLevel::Model);
}

TEST(Tolerance, StandardIsTheWrittenReachAndAbandonDistance) {
    EXPECT_FLOAT_EQ(distancesFor(Tolerance::Standard).reach, 1.0f);
    EXPECT_FLOAT_EQ(distancesFor(Tolerance::Standard).abandon, 3.0f);
    EXPECT_GT(distancesFor(Tolerance::Gentle).reach, 1.0f);
    EXPECT_LT(distancesFor(Tolerance::Strict).reach, 1.0f);
    // Reach stays below the abandon distance, or a finger could be both on and off the stroke.
    for (auto t : {Tolerance::Gentle, Tolerance::Standard, Tolerance::Strict})
        EXPECT_LT(distancesFor(t).reach * 2, distancesFor(t).abandon);
}

} // namespace
