// The remembered class, forwarding from the class screen, and the reset button.
#include "shell_world.h"

#include "shell/ClassSelection.h"
#include "shell/ResetClassSelection.h"

#include <gtest/gtest.h>

using namespace shelltest;

namespace {

// Builds small worlds out of a class screen and three class scenes, then checks which scene is
// active after a stored or chosen class index. The index picks a name from classSceneNames, so 1
// means LKGRealD1Demo. Scenes are registered and preferences seeded before boot, because the class
// screen acts on the stored value when it is entered. Scene changes show only after further
// frames, so tests step the world before reading active().
json classScreen() {
    return object(
        "Classes",
        {component("ClassSelection", {{"classSceneNames", {"NurseryRealD", "LKGRealD1Demo", "UKGRealD"}}})});
}
json classScene() {
    return object("Reset",
                  {component("ResetClassSelection", {{"classSelectionSceneName", "ClassSelection"}})});
}

// The empty Start scene is registered first, so tests using this world pass "ClassSelection" to
// boot.
void classWorld(World& w) {
    w.scene("Start", {});
    w.scene("ClassSelection", {classScreen()});
    // These names must match the ones listed in classScreen, or a valid index would point at a
    // scene that does not exist.
    for (std::string n : {"NurseryRealD", "LKGRealD1Demo", "UKGRealD"})
        w.scene(n, {classScene()});
}

ClassSelection* classes(World& w) {
    return w.engine().findObjectOfType<ClassSelection>();
}

struct StoredCase {
    const char* label;
    std::string prefs;  // prefs.json text ("" = no file)
    std::string expect; // scene after entering "ClassSelection"
    bool warns;
};
// Short, stable test names and failure lines (the default prints the raw bytes).
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.label;
}

class StoredClass : public ::testing::TestWithParam<StoredCase> {};

// The warning check works both ways: a case with warns false also fails on an unexpected warning,
// not just on a wrong scene.
TEST_P(StoredClass, EnteringTheClassScreenForwardsOnlyToAValidStoredClass) {
    World w;
    classWorld(w);
    if (!GetParam().prefs.empty()) w.seedPrefs(GetParam().prefs);
    w.boot("ClassSelection");
    w.frames(2);
    EXPECT_EQ(w.active(), GetParam().expect);
    EXPECT_EQ(w.logs.countLevel(slate::log::Level::Warning) > 0, GetParam().warns);
    EXPECT_EQ(errorLines(w.logs), "");
}

// With three names the valid indexes are 0 to 2. So 3 and -4 stay on the class screen with a
// warning, while -1 and a missing file count as no choice and stay silent. The text "1" is not
// taken as the number 1, or that case would land on LKGRealD1Demo.
INSTANTIATE_TEST_SUITE_P(
    Shell, StoredClass,
    ::testing::Values(StoredCase{"NoChoiceYet", "", "ClassSelection", false},
                      StoredCase{"First", R"({"SelectedClass": 0})", "NurseryRealD", false},
                      StoredCase{"Second", R"({"SelectedClass": 1})", "LKGRealD1Demo", false},
                      StoredCase{"Third", R"({"SelectedClass": 2})", "UKGRealD", false},
                      StoredCase{"OnePastTheEnd", R"({"SelectedClass": 3})", "ClassSelection", true},
                      StoredCase{"Negative", R"({"SelectedClass": -4})", "ClassSelection", true},
                      StoredCase{"MinusOneMeansNone", R"({"SelectedClass": -1})", "ClassSelection", false},
                      StoredCase{"StoredAsText", R"({"SelectedClass": "1"})", "ClassSelection", false},
                      // A corrupt store is set aside by the engine with a warning; no class then.
                      StoredCase{"CorruptFile", "{\"SelectedClass\": 1", "ClassSelection", true}),
    [](const auto& info) { return std::string(info.param.label); });

// The preference is checked at once, the scene only after a frame, and storedPrefs last, to show
// the value was also written out.
TEST(ClassChoice, SelectClassStoresTheIndexAndOpensItsScene) {
    World w;
    classWorld(w);
    w.boot("ClassSelection");
    w.frames(1);
    ASSERT_EQ(w.active(), "ClassSelection");
    classes(w)->SelectClass(1);
    EXPECT_EQ(w.engine().prefs().getInt("SelectedClass", -1), 1);
    w.frames(1);
    EXPECT_EQ(w.active(), "LKGRealD1Demo");
    EXPECT_EQ(w.storedPrefs()["SelectedClass"], 1) << "saved to disk, not only in memory";
}

TEST(ClassChoice, AnOutOfRangeChoiceIsStoredButGoesNowhere) {
    World w;
    classWorld(w);
    w.boot("ClassSelection");
    w.frames(1);
    classes(w)->SelectClass(7);
    w.frames(2);
    EXPECT_EQ(w.active(), "ClassSelection");
    EXPECT_EQ(w.storedPrefs()["SelectedClass"], 7);
    classes(w)->LoadClassScene(-1);
    w.frames(2);
    EXPECT_EQ(w.active(), "ClassSelection");
    EXPECT_EQ(errorLines(w.logs), "");
}

// Index 0 is in range here, so the range check passes and it is the scene load that fails, naming
// the scene in the log.
TEST(ClassChoice, AClassSceneNameWithNoSceneLogsAnErrorAndStays) {
    World w;
    w.scene("ClassSelection",
            {object("Classes", {component("ClassSelection", {{"classSceneNames", {"Nowhere"}}})})});
    w.seedPrefs(R"({"SelectedClass": 0})");
    w.boot();
    w.frames(3);
    EXPECT_EQ(w.active(), "ClassSelection");
    EXPECT_TRUE(w.logs.containsSubstring("Nowhere"));
}

// The reset waits for the adult gate: until it is answered, scene and stored key are unchanged.
// Afterwards the key itself has to be gone, since a remaining 2 would send the class screen
// straight back to UKGRealD.
TEST(ClassChoice, ResetForgetsTheClassAndTheClassScreenStays) {
    World w;
    classWorld(w);
    w.seedPrefs(R"({"SelectedClass": 2, "Other": 5})");
    w.boot("ClassSelection");
    w.frames(2);
    ASSERT_EQ(w.active(), "UKGRealD");
    w.engine().findObjectOfType<ResetClassSelection>()->ResetSelection();
    w.frames(2);
    EXPECT_EQ(w.active(), "UKGRealD") << "changing the class is a grown-up's";
    EXPECT_TRUE(w.storedPrefs().contains("SelectedClass"));
    ASSERT_TRUE(w.answerAdultGate());
    EXPECT_TRUE(w.logs.contains(slate::log::Level::Info, "Class selection has been reset."));
    w.frames(3);
    EXPECT_EQ(w.active(), "ClassSelection");
    EXPECT_FALSE(w.storedPrefs().contains("SelectedClass"));
    EXPECT_EQ(w.storedPrefs()["Other"], 5);
}

TEST(ClassChoice, CustomPreferenceKeyIsUsedByBothComponents) {
    World w;
    w.scene("ClassSelection",
            {object("Classes", {component("ClassSelection",
                                          {{"classSceneNames", {"A"}}, {"playerPrefsKey", "Grade"}})})});
    w.scene("A", {object("Reset", {component("ResetClassSelection",
                                             {{"playerPrefsKey", "Grade"},
                                              {"classSelectionSceneName", "ClassSelection"}})})});
    // Both keys are seeded so that a reset using the default key would show up as a missing
    // SelectedClass.
    w.seedPrefs(R"({"Grade": 0, "SelectedClass": 0})");
    w.boot();
    w.frames(2);
    ASSERT_EQ(w.active(), "A");
    w.engine().findObjectOfType<ResetClassSelection>()->ResetSelection();
    ASSERT_TRUE(w.answerAdultGate());
    w.frames(2);
    EXPECT_FALSE(w.storedPrefs().contains("Grade"));
    EXPECT_TRUE(w.storedPrefs().contains("SelectedClass"));
}

} // namespace
