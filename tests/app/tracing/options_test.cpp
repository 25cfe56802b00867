// The grown-ups' tracing settings: reached from a child's progress page through the adult gate,
// each choice stored for that child and seen by the game after a restart, and starting every
// item again asked twice and confined to that child's levels.
#include "../progress/progress_support.h"

#include "progress/ChildrenEditor.h"
#include "tracing/HandGuideHandler.h"
#include "tracing/SupportLevels.h"
#include "tracing/TouchMovementHandler.h"
#include "tracing/TracingCoach.h"
#include "tracing_menu/MenuNavigationState.h"

#include "engine/ui/adult_gate.h"

#include <unistd.h>

using namespace progress_test;
using slate::testing::FixtureOptions;

namespace {

const std::string kPage = "Canvas/Page/Viewport/Content/";
const std::string kA = "Item_Sprite/A";

struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const char* name)
        : path(std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

FixtureOptions at(const std::filesystem::path& dir) {
    FixtureOptions o;
    o.dataDir = dir;
    return o;
}

// Which button of a row shows the tick (-1: none, -2: more than one).
int ticked(SceneFixture& f, const std::string& row) {
    int found = -1;
    for (int i = 0; i < 3; ++i) {
        auto* icon = f.scene().find(kPage + row + "/Choice" + std::to_string(i) + "/Icon");
        if (icon && icon->activeSelf()) found = found == -1 ? i : -2;
    }
    return found;
}

// The game on capital A.
bool openA(SceneFixture& f) {
    MenuNavigationState::PreviousMenu("capital");
    f.prefs().setInt("SelectedLetterIndex", 0);
    if (!f.load("Alphabet Tracing MainGame")) return false;
    f.seconds(0.8);
    return TracingCoach::Instance && TracingCoach::Instance->itemKey() == kA;
}

bool openOptions(SceneFixture& f) {
    if (!f.load("TracingOptions") || !settle(f)) return false;
    return f.engine().activeSceneName() == "TracingOptions";
}

} // namespace

TEST(TracingOptionsScreen, TheGateGuardsItAndEachChoiceReachesTheGameAfterARestart) {
    ChildrenEditor::shownChild = 0;
    TempDir dir("slate-tracing-options-");
    {
        SceneFixture f(at(dir.path));
        ASSERT_TRUE(settle(f));
        auto asha = addChild(f, "Asha", 0, "LKG");
        ASSERT_TRUE(f.load("Progress"));
        ASSERT_TRUE(settle(f));
        click(f, kPage + "Tracing/TracingOptions");
        ASSERT_TRUE(settle(f));
        EXPECT_EQ(f.engine().activeSceneName(), "Progress") << "opened without the gate";
        ASSERT_TRUE(f.answerAdultGate());
        ASSERT_TRUE(settle(f));
        ASSERT_EQ(f.engine().activeSceneName(), "TracingOptions");
        ASSERT_TRUE(settle(f));
        EXPECT_EQ(labelText(f, kPage + "ChildName"), "For Asha");
        // A new child grows, writes with the right hand, at the normal distance.
        EXPECT_EQ(ticked(f, "Guide"), 0);
        EXPECT_EQ(ticked(f, "Hand"), 0);
        EXPECT_EQ(ticked(f, "Tolerance"), 1);

        click(f, kPage + "Guide/Choice1");
        click(f, kPage + "Hand/Choice1");
        click(f, kPage + "Tolerance/Choice0");
        EXPECT_EQ(ticked(f, "Guide"), 1);
        EXPECT_EQ(ticked(f, "Hand"), 1);
        EXPECT_EQ(ticked(f, "Tolerance"), 0);
        // A reached level that "always the guide" must not use.
        f.prefs().setInt("Tracing." + std::to_string(asha.id) + ".Level." + kA, 3);
        f.prefs().save();
    }
    {
        SceneFixture f(at(dir.path));
        ASSERT_TRUE(settle(f));
        ASSERT_TRUE(openOptions(f));
        EXPECT_EQ(ticked(f, "Guide"), 1);
        EXPECT_EQ(ticked(f, "Hand"), 1);
        EXPECT_EQ(ticked(f, "Tolerance"), 0);

        ASSERT_TRUE(openA(f));
        EXPECT_EQ(TracingCoach::Instance->level(), SupportLevel::Model);
        EXPECT_LT(HandGuideHandler::Instance->handGuide->transform().localScale().x, 0)
            << "hand not mirrored";
        EXPECT_FLOAT_EQ(TouchMovementHandler::Instance->maxPointsDistance,
                        distancesFor(Tolerance::Gentle).reach);
        EXPECT_FLOAT_EQ(TouchMovementHandler::Instance->abandonDistance,
                        distancesFor(Tolerance::Gentle).abandon);

        // Back to growing (and the narrow distance): the item opens where the child had got to.
        ASSERT_TRUE(openOptions(f));
        click(f, kPage + "Guide/Choice0");
        click(f, kPage + "Hand/Choice0");
        click(f, kPage + "Tolerance/Choice2");
        ASSERT_TRUE(openA(f));
        EXPECT_EQ(TracingCoach::Instance->level(), SupportLevel::StartDots);
        EXPECT_GT(HandGuideHandler::Instance->handGuide->transform().localScale().x, 0);
        EXPECT_FLOAT_EQ(TouchMovementHandler::Instance->maxPointsDistance,
                        distancesFor(Tolerance::Strict).reach);
    }
}

TEST(TracingOptionsScreen, StartingAgainIsAskedTwiceAndTouchesOnlyTheShownChildsLevels) {
    TempDir dir("slate-tracing-again-");
    SceneFixture f(at(dir.path));
    ASSERT_TRUE(settle(f));
    auto asha = addChild(f, "Asha", 0, "LKG");
    auto ravi = addChild(f, "Ravi", 1, "UKG");
    record(f).setActiveChild(asha.id);
    SupportStore ashaStore(f.prefs()); // the child playing, under the game's own key
    SupportStore raviStore(f.prefs(), ravi.id);
    for (auto* s : {&ashaStore, &raviStore}) {
        s->record(kA, Completion::Clean);
        s->record(kA, Completion::Clean);
        s->record("Item_Sprite_Number/7", Completion::Clean);
    }
    raviStore.setLeftHanded(true);
    ASSERT_EQ(raviStore.item(kA).level, 2);

    // Ravi's page led here, though Asha is playing.
    ChildrenEditor::shownChild = ravi.id;
    ASSERT_TRUE(openOptions(f));
    EXPECT_EQ(labelText(f, kPage + "ChildName"), "For Ravi");
    EXPECT_EQ(ticked(f, "Hand"), 1);

    auto* confirm = f.scene().find("Canvas/Confirm");
    click(f, kPage + "StartAgainRow/StartAgain");
    ASSERT_TRUE(confirm->activeSelf());
    EXPECT_EQ(labelText(f, "Canvas/Confirm/Card/Text"),
              "Start every letter and number again with the guide for Ravi?");
    click(f, "Canvas/Confirm/Card/No");
    EXPECT_FALSE(confirm->activeSelf());
    EXPECT_EQ(raviStore.item(kA).level, 2) << "No still started again";

    click(f, kPage + "StartAgainRow/StartAgain");
    click(f, "Canvas/Confirm/Card/Yes");
    EXPECT_TRUE(confirm->activeSelf()) << "asked only once";
    EXPECT_EQ(raviStore.item(kA).level, 2);
    click(f, "Canvas/Confirm/Card/Yes");
    EXPECT_FALSE(confirm->activeSelf());
    EXPECT_EQ(raviStore.item(kA), ItemSupport{});
    EXPECT_EQ(raviStore.item("Item_Sprite_Number/7"), ItemSupport{});
    EXPECT_TRUE(raviStore.leftHanded()) << "the settings are not levels";
    EXPECT_EQ(ashaStore.item(kA).level, 2) << "another child's levels went too";
    EXPECT_EQ(labelText(f, kPage + "Status"), "Every letter and number starts again with the guide.");

    // Without a page that named a child, the settings are the playing child's.
    ChildrenEditor::shownChild = 0;
    ASSERT_TRUE(openOptions(f));
    EXPECT_EQ(labelText(f, kPage + "ChildName"), "For Asha");
    click(f, kPage + "Hand/Choice1");
    EXPECT_TRUE(ashaStore.leftHanded());
}

// A family that had one child kept its choices before anyone chose who is playing; once a second
// child comes and the first is chosen by name, the game still knows the first child's hand and
// levels, and the second starts afresh.
TEST(TracingOptionsScreen, ChoicesKeptBeforeAnyoneWasChosenStayWithTheFirstChild) {
    ChildrenEditor::shownChild = 0;
    TempDir dir("slate-tracing-first-");
    SceneFixture f(at(dir.path));
    ASSERT_TRUE(settle(f));
    auto asha = addChild(f, "Asha", 0, "LKG");
    f.prefs().setInt("Tracing.0.LeftHanded", 1);
    f.prefs().setInt("Tracing.0.Level." + kA, 3);
    auto ravi = addChild(f, "Ravi", 1, "UKG");

    record(f).chooseChild(asha.id);
    ASSERT_TRUE(openA(f));
    EXPECT_EQ(TracingCoach::Instance->level(), SupportLevel::StartDots);
    EXPECT_LT(HandGuideHandler::Instance->handGuide->transform().localScale().x, 0);
    ASSERT_TRUE(openOptions(f));
    EXPECT_EQ(labelText(f, kPage + "ChildName"), "For Asha");
    EXPECT_EQ(ticked(f, "Hand"), 1);

    record(f).chooseChild(ravi.id);
    ASSERT_TRUE(openA(f));
    EXPECT_EQ(TracingCoach::Instance->level(), SupportLevel::Model);
    EXPECT_GT(HandGuideHandler::Instance->handGuide->transform().localScale().x, 0);
    EXPECT_TRUE(f.prefs().keysStartingWith("Tracing.0.").empty()) << "adopted twice or not at all";
}
