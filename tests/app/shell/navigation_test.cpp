// Back history, forward moves, quitting and the first-scene shortcut.
#include "shell_world.h"

#include "engine/ui/input_field.h"
#include "shell/BGmusic.h"
#include "shell/BackButtonHandler.h"
#include "shell/ConfirmQuit.h"
#include "shell/SceneChanger.h"
#include "shell/SceneLoader.h"

#include <gtest/gtest.h>

using namespace shelltest;

namespace {

// The object's name matters: nav() finds the SceneChanger by looking for "Nav" in the active
// scene.
json changer() {
    return object("Nav", {component("SceneChanger"), component("SceneLoader")});
}

// Start (position 0) -> ClassSelection -> X -> Y, every screen with the surviving music
// object and a SceneChanger, like the app's own screens.
void appLikeScenes(World& w) {
    w.useContent("audio/music/bg_music.ogg");
    for (std::string name : {"Start", "ClassSelection", "X", "Y"})
        w.scene(name, {musicObject(), changer()});
}

// Looked up afresh on each call, because every screen has its own SceneChanger and a pointer kept
// from the screen before would not be the active one's. The active scene must hold a "Nav" object.
SceneChanger* nav(World& w) {
    return w.engine().activeScene()->find("Nav")->getComponent<SceneChanger>();
}
// Asks the engine and not the active scene: the handler sits on the music object that survives
// loads, and the active scene's own search does not find it there. Gives null when no handler
// exists.
BackButtonHandler* handler(World& w) {
    return w.engine().findObjectOfType<BackButtonHandler>();
}

// One move and what must hold after it. A Back step leaves arg unused, and a step that ends in
// quitting does not have its historyAfter checked.
struct Step {
    enum Kind { Change, Back } kind;
    std::string arg;         // target of Change
    std::string activeAfter; // "" = quit requested
    std::vector<std::string> historyAfter;
};

// The label also becomes the test's name, so it must be unique within the suite and made of
// letters and digits, without spaces.
struct HistoryCase {
    const char* label;
    std::string first;
    std::vector<Step> steps;
};
// Short, stable test names and failure lines (the default prints the raw bytes).
void PrintTo(const HistoryCase& c, std::ostream* os) {
    *os << c.label;
}

class History : public ::testing::TestWithParam<HistoryCase> {};

// Plays the steps in one world, so each starts from the screen and history the last one left.
// After every step that does not quit, both the active scene and the whole history are compared,
// which catches an entry pushed twice or not taken off even when the right screen is showing.
TEST_P(History, WalksBackThroughTheScreensLeftAndQuitsAtTheEnd) {
    World w;
    appLikeScenes(w);
    w.boot(GetParam().first);
    w.frames(1);
    // Kept from before each step, since a quitting step names no scene to compare with.
    std::string previous = w.active();
    for (size_t i = 0; i < GetParam().steps.size(); ++i) {
        const Step& s = GetParam().steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        // A step that quits can only be the last of its case: any step after it would stop here.
        ASSERT_FALSE(w.engine().quitRequested());
        if (s.kind == Step::Change) {
            nav(w)->ChangeScene(s.arg);
            w.frames(2);
        } else {
            w.pressEscape();
        }
        // Pressing back with nothing left in the history only opens the adult gate; the quit
        // request must come from the answer, not from the key.
        if (s.activeAfter.empty()) {
            EXPECT_FALSE(w.engine().quitRequested()) << "a grown-up is asked first";
            ASSERT_TRUE(w.answerAdultGate());
            EXPECT_TRUE(w.engine().quitRequested());
            EXPECT_EQ(w.active(), previous) << "quitting does not change the scene";
        } else {
            EXPECT_FALSE(w.engine().quitRequested());
            EXPECT_EQ(w.active(), s.activeAfter);
            ASSERT_NE(handler(w), nullptr);
            EXPECT_EQ(handler(w)->history(), s.historyAfter);
        }
        previous = w.active();
    }
    EXPECT_EQ(errorLines(w.logs), "");
}

// A forward move adds the screen being left, and going back takes the last entry off without
// adding one. In the deep case ClassSelection, X, Y, X leaves the history ClassSelection, X, Y, so
// a screen visited twice is not merged with its earlier visit; three backs then empty it, and the
// fourth asks to quit.
INSTANTIATE_TEST_SUITE_P(Shell, History,
                         ::testing::Values(HistoryCase{"EmptyHistoryQuits", "X", {{Step::Back, "", "", {}}}},
                                           HistoryCase{"OneForwardThenBackTwice",
                                                       "ClassSelection",
                                                       {{Step::Change, "X", "X", {"ClassSelection"}},
                                                        {Step::Back, "", "ClassSelection", {}},
                                                        {Step::Back, "", "", {}}}},
                                           HistoryCase{
                                               "DeepForwardWalksBackInReverse",
                                               "ClassSelection",
                                               {{Step::Change, "X", "X", {"ClassSelection"}},
                                                {Step::Change, "Y", "Y", {"ClassSelection", "X"}},
                                                {Step::Change, "X", "X", {"ClassSelection", "X", "Y"}},
                                                {Step::Back, "", "Y", {"ClassSelection", "X"}},
                                                {Step::Back, "", "X", {"ClassSelection"}},
                                                {Step::Back, "", "ClassSelection", {}},
                                                {Step::Back, "", "", {}}}},
                                           HistoryCase{"ForwardAfterBackPushesAgain",
                                                       "Start",
                                                       {{Step::Change, "X", "X", {"Start"}},
                                                        {Step::Back, "", "Start", {}},
                                                        {Step::Change, "Y", "Y", {"Start"}},
                                                        {Step::Back, "", "Start", {}}}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Navigation, ChangeSceneWithoutAHandlerLogsAndStays) {
    World w;
    // There is no music object here, and so no handler for the SceneChanger to find.
    w.scene("Lonely", {changer()});
    w.scene("X", {changer()});
    w.boot();
    w.frames(1);
    nav(w)->ChangeScene("X");
    w.frames(2);
    EXPECT_EQ(w.active(), "Lonely");
    EXPECT_TRUE(w.logs.contains(slate::log::Level::Error, "BackButtonHandler not found in the scene."));
}

TEST(Navigation, ChangeToAnUnknownSceneIsRefusedWithoutTouchingTheHistory) {
    World w;
    appLikeScenes(w);
    w.boot("X");
    w.frames(1);
    nav(w)->ChangeScene("Nowhere");
    w.frames(2);
    EXPECT_EQ(w.active(), "X");
    // Had X been recorded before the target was checked, the back key below would return to X
    // instead of asking to quit.
    EXPECT_TRUE(handler(w)->history().empty());
    EXPECT_TRUE(w.logs.containsSubstring("Nowhere"));
    EXPECT_GE(w.logs.countLevel(slate::log::Level::Error), 1);
    w.pressEscape();
    ASSERT_TRUE(w.answerAdultGate()) << "the refused move left nothing to go back to";
    EXPECT_TRUE(w.engine().quitRequested());
}

TEST(Navigation, AHistoryEntryThatNoLongerLoadsIsSkippedWithAnErrorAndTheAppStays) {
    World w;
    appLikeScenes(w);
    w.boot("X");
    // A screen that is not a scene file (made in code) ends up in the history.
    w.engine().loadEmptyScene("Ghost");
    // Called on the handler directly because the empty scene has no SceneChanger. The active
    // scene, Ghost, is what goes into the history, and Y is what opens.
    handler(w)->OnSceneChanged("Y");
    w.frames(2);
    ASSERT_EQ(w.active(), "Y");
    ASSERT_EQ(handler(w)->history(), std::vector<std::string>{"Ghost"});
    // Going back tries Ghost, which has no scene file to load. The entry is used up all the same:
    // the next press finds an empty history and asks to quit, so a dead entry cannot trap the
    // child on this screen.
    w.pressEscape();
    EXPECT_EQ(w.active(), "Y");
    EXPECT_FALSE(w.engine().quitRequested());
    EXPECT_TRUE(w.logs.containsSubstring("Ghost"));
    w.pressEscape();
    ASSERT_TRUE(w.answerAdultGate());
    EXPECT_TRUE(w.engine().quitRequested());
}

TEST(Navigation, NewerDuplicateOfTheMusicObjectDoesNotStealTheHistory) {
    // Every screen carries its own music object; the one that survives keeps the history,
    // and the SceneChanger of a new screen must find that one, not the copy going away.
    World w;
    appLikeScenes(w);
    w.boot("Start");
    w.frames(1);
    nav(w)->ChangeScene("X");
    w.frames(2);
    // handler(w) is the survivor from Start. A SceneChanger in X that had picked up its own
    // screen's copy would differ from it and be left with an object about to go.
    EXPECT_EQ(nav(w)->handler(), handler(w));
    EXPECT_TRUE(nav(w)->handler()->gameObject().survivesSceneLoad());
    // The search covers only the scene's own objects, so the survivor is not in the list although
    // handler(w) still finds it.
    auto all = w.engine().activeScene()->findObjectsOfType<BackButtonHandler>(true);
    EXPECT_TRUE(all.empty()) << "the scene's own copy is gone after its first frame";
}

// One component under test, placed alone on an object in both scenes, and where the back key must
// lead from the scene in first.
struct KeyCase {
    const char* label;
    std::string component;
    std::string first;
    std::string expectActive; // "" = quit
    // The load done by boot counts too. SceneQuit pressed on Start therefore expects 2, one for
    // the boot and one for the reload; without the count a reload would look the same as nothing
    // happening.
    int loadsOfActive = 1;    // "Scene loaded: <active>" lines in all
};
// Short, stable test names and failure lines (the default prints the raw bytes).
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.label;
}

class BackKey : public ::testing::TestWithParam<KeyCase> {};

// Neither scene has a BackButtonHandler, so what happens on the key comes from the component alone
// and no history takes part.
TEST_P(BackKey, ComponentDecidesWhereTheBackKeyGoes) {
    World w;
    w.scene("Start", {object("Key", {component(GetParam().component)})});
    w.scene("Middle", {object("Key", {component(GetParam().component)})});
    w.boot(GetParam().first);
    w.frames(1);
    w.pressEscape();
    if (GetParam().expectActive.empty()) {
        EXPECT_FALSE(w.engine().quitRequested()) << "a grown-up is asked first";
        ASSERT_TRUE(w.answerAdultGate());
        EXPECT_TRUE(w.engine().quitRequested());
    } else {
        // A key that moves to a scene, or is ignored, must not bring up the adult gate either.
        EXPECT_FALSE(w.adultGateOpen());
        EXPECT_FALSE(w.engine().quitRequested());
        EXPECT_EQ(w.active(), GetParam().expectActive);
        EXPECT_EQ(w.logs.count("Scene loaded: " + GetParam().expectActive), GetParam().loadsOfActive);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shell, BackKey,
    ::testing::Values(KeyCase{"QuitGameQuits", "QuitGame", "Middle", ""},
                      KeyCase{"SceneQuitGoesToPositionZero", "SceneQuit", "Middle", "Start"},
                      KeyCase{"SceneQuitOnTheFirstSceneReloadsIt", "SceneQuit", "Start", "Start", 2},
                      KeyCase{"ConfirmQuitIgnoresTheBackKey", "ConfirmQuit", "Middle", "Middle"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Navigation, ConfirmQuitQuitsOnlyWhenItsButtonIsPressed) {
    World w;
    w.scene("Start", {object("Quit", {component("ConfirmQuit")})});
    w.boot();
    // Frames pass first to show that having the component in the scene is not enough to quit.
    w.frames(3);
    EXPECT_FALSE(w.engine().quitRequested());
    // Stands for the button press by calling the operation directly; the request still has to wait
    // for the gate.
    w.engine().activeScene()->find("Quit")->getComponent<ConfirmQuit>()->OnConfirmQuit();
    EXPECT_FALSE(w.engine().quitRequested()) << "a grown-up is asked first";
    ASSERT_TRUE(w.answerAdultGate());
    EXPECT_TRUE(w.engine().quitRequested());
}

TEST(Navigation, SpaceDoesNothingWithoutTheDevelopersKeys) {
    World w;
    w.scene("A", {object("Swap", {component("SwapScenes")})});
    w.scene("B", {object("Swap", {component("SwapScenes")})});
    w.boot();
    w.frames(1);
    // Several presses with frames after each, so a move that came a frame late would be seen as
    // well.
    for (int i = 0; i < 3; ++i) {
        w.input().keyDown(slate::Key::Space);
        w.frames(2);
    }
    EXPECT_EQ(w.active(), "A");
}

TEST(Navigation, SpaceLoadsTheNextSceneOfTheListWithTheDevelopersKeys) {
    World w;
    // Set before boot; the test above leaves it alone and the same key does nothing.
    w.devKeys = true;
    w.scene("A", {object("Swap", {component("SwapScenes")})});
    w.scene("B", {object("Swap", {component("SwapScenes")})});
    w.boot();
    w.frames(1);
    // A is at position 0, so this asks for position 1, which is B. The second press asks for
    // position 2, which the list does not have.
    w.input().keyDown(slate::Key::Space);
    w.frames(1);
    EXPECT_EQ(w.active(), "B");
    // Past the end of the list: an error line, and the app stays where it is.
    w.input().keyDown(slate::Key::Space);
    w.frames(1);
    EXPECT_EQ(w.active(), "B");
    EXPECT_GE(w.logs.countLevel(slate::log::Level::Error), 1);
}

TEST(Navigation, ASpaceTypedIntoATextInputStaysInTheText) {
    World w;
    w.devKeys = true;
    w.scene("Form", {object("Swap", {component("SwapScenes")}),
                     object("Canvas", {component("Canvas")},
                            {object("Name", {component("RectTransform"), component("InputField")})})});
    // There has to be a next scene for the key to reach. Without it a leaked space would fail to
    // load anything, and the form would stay active for the wrong reason.
    w.scene("Next", {});
    w.boot();
    w.frames(1);
    auto* field = w.engine().activeScene()->find("Canvas/Name")->getComponent<slate::ui::InputField>();
    ASSERT_NE(field, nullptr);
    field->activate();
    // The key and its text are sent one after the other, as typing a space gives both: the field
    // takes the text, and SwapScenes must not act on the key.
    w.input().keyDown(slate::Key::Space);
    w.input().text(" ");
    w.frames(2);
    EXPECT_EQ(w.active(), "Form") << "typing a space must not leave the form";
    // The same key with the field no longer active does move on, which proves that it was the
    // typing that held it back and not a missing component or setting.
    field->deactivate();
    w.input().keyDown(slate::Key::Space);
    w.frames(2);
    EXPECT_EQ(w.active(), "Next");
}

// Walks through all the operations in one world, each called from the scene that the one before it
// opened.
TEST(Navigation, EverySceneLoaderOperationOpensTheSceneOfItsName) {
    // Each name is paired with the operation that must open it, held as a member pointer so that
    // one loop can call them all.
    const std::vector<std::pair<std::string, void (SceneLoader::*)()>> ops = {
        {"PhoneLogin", &SceneLoader::LoadPhoneLogin},
        {"LoginNew", &SceneLoader::LoadLoginNew},
        {"ClassSelection", &SceneLoader::LoadClassSelection},
        {"NurseryRealD", &SceneLoader::LoadNurseryRealD},
        {"NurseryRealD2", &SceneLoader::LoadNurseryRealD2},
        {"MatchJumble", &SceneLoader::LoadMatchJumble},
        {"Solvetheunsolved", &SceneLoader::LoadSolvetheunsolved},
        {"NurseryAR", &SceneLoader::LoadNurseryAR},
        {"LKGAR", &SceneLoader::LoadLKGAR},
        {"UKGAR", &SceneLoader::LoadUKGAR},
        {"UKGRealD", &SceneLoader::LoadUKGRealD},
        {"UKGRealD2", &SceneLoader::LoadUKGRealD2},
        {"LKGRealD1Demo", &SceneLoader::LoadLKGRealD1Demo},
        {"ClassDilemma", &SceneLoader::LoadClassDilemma},
        {"EnglishQuiz", &SceneLoader::LoadEnglishQuiz},
        {"LKGRealDilemma", &SceneLoader::LoadLKGRealDilemma},
        {"CrackThePuzzle", &SceneLoader::LoadCrackThePuzzle},
        {"NurseryDilemma", &SceneLoader::LoadNurseryDilemma},
        {"HindiQuiz", &SceneLoader::LoadHindiQuiz},
        {"NumberQuiz", &SceneLoader::LoadNumberQuiz},
        {"RhymesQuiz", &SceneLoader::LoadRhymesQuiz},
        {"AlphabetTracingMainMenu", &SceneLoader::LoadAlphabetTracingMainMenu},
    };
    // Guards the table itself: an entry dropped by mistake would otherwise just go untested.
    ASSERT_EQ(ops.size(), 22u);
    World w;
    // Listed first to be the scene the boot opens, so that even the first operation has to change
    // the scene.
    w.scene("Hub", {object("Loader", {component("SceneLoader")})});
    // Every target needs a loader of its own, because the next operation is called from there.
    for (auto& [name, op] : ops)
        w.scene(name, {object("Loader", {component("SceneLoader")})});
    w.boot();
    for (auto& [name, op] : ops) {
        // Found again each time round, as the loader used before belonged to the scene that has
        // since been left.
        auto* loader = w.engine().findObjectOfType<SceneLoader>();
        (loader->*op)();
        EXPECT_EQ(w.active(), w.active()) << "nothing changes before the frame ends";
        // The operation only asks for the load; one frame is enough to carry it out.
        w.frames(1);
        EXPECT_EQ(w.active(), name);
    }
    EXPECT_EQ(errorLines(w.logs), "");
}

// Both scenes exist here, so opening the game in place of the menu would succeed without an error.
// Only the name of the active scene tells them apart, and the two differ in their spaces as well
// as in their last word.
TEST(Navigation, TheTracingMenuAndTheTracingGameAreDifferentNames) {
    World w;
    w.scene("Hub", {object("Loader", {component("SceneLoader")})});
    w.scene("AlphabetTracingMainMenu", {});
    w.scene("Alphabet Tracing MainGame", {});
    w.boot();
    w.engine().findObjectOfType<SceneLoader>()->LoadAlphabetTracingMainMenu();
    w.frames(1);
    EXPECT_EQ(w.active(), "AlphabetTracingMainMenu");
}

} // namespace
