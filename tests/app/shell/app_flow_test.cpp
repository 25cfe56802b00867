// The real app, headless: every scene of the list loads cleanly, and a first launch walks
// through onboarding and class choice, a relaunch goes straight to the class, and back
// walks the history until the app quits.
#include "tests/support/shipped_content.h"

#include "engine/ui/rect_transform.h"
#include "tracing_menu/MenuNavigationState.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <tuple>

namespace {

using slate::testing::FixtureOptions;
using slate::testing::SceneFixture;
using slate::testing::sceneTestName;
using slate::testing::shippedSceneList;

// Gathers the text of each Error line, indented and ended by a newline. No errors gives an empty
// string, so tests compare the result with "" and a failure prints the offending lines themselves.
// Warnings are left out.
std::string errors(const slate::log::Capture& c) {
    std::string out;
    for (auto& l : c.lines())
        if (l.level == slate::log::Level::Error) out += "  " + l.text + "\n";
    return out;
}

// The parameter is a scene name taken from the shipped list, so a scene added to that list is
// tested without a change here.
class EveryScene : public ::testing::TestWithParam<std::string> {};

// Each scene runs once per orientation, each time in a fixture of its own. What is kept in
// MenuNavigationState is static and outlives the fixture, so both branches below set it again
// before loading.
TEST_P(EveryScene, LoadsAndRunsWithoutAnErrorLine) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        FixtureOptions o;
        o.width = w;
        o.height = h;
        SceneFixture f(o);
        if (GetParam() == "Alphabet Tracing MainGame") {
            // Only reached from the tracing menu, which records the choice first.
            MenuNavigationState::PreviousMenu("capital");
            // These keys stand in for a tap in the menu and must be there before the load. The
            // index counts from zero, so "A" goes with 0, just as "m" is stored as 12 in the menu
            // test further down.
            f.prefs().setString("SelectedLetter", "A");
            f.prefs().setInt("SelectedLetterIndex", 0);
            f.prefs().setString("LetterCase", "capital");
        } else {
            // Without this, a panel name left behind by an earlier test in the same process would
            // decide what the tracing menu opens on.
            MenuNavigationState::PreviousMenu("choice");
        }
        ASSERT_TRUE(f.load(GetParam())) << errors(f.logs);
        // A few frames are run because an error may come from the first updates and not from the
        // load itself.
        f.steps(12);
        EXPECT_EQ(errors(f.logs), "");
        EXPECT_FALSE(f.engine().quitRequested());
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, and a scene name may
// hold spaces, so the names go through sceneTestName.
INSTANTIATE_TEST_SUITE_P(App, EveryScene, ::testing::ValuesIn(shippedSceneList()), sceneTestName);

// Only the first place in the list is fixed, because the app flow test below starts from entry 0.
// The other names may stand anywhere and extra scenes are allowed, but the spelling must match
// exactly, spaces included.
TEST(SceneList, HoldsEveryNameTheAppLoadsAndStartsOnTheOnboardingScreen) {
    auto list = shippedSceneList();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), "Start");
    for (std::string name : {"PhoneLogin",
                             "LoginNew",
                             "ClassSelection",
                             "NurseryRealD",
                             "NurseryRealD2",
                             "MatchJumble",
                             "Solvetheunsolved",
                             "NurseryAR",
                             "LKGAR",
                             "UKGAR",
                             "UKGRealD",
                             "UKGRealD2",
                             "LKGRealD1Demo",
                             "ClassDilemma",
                             "EnglishQuiz",
                             "LKGRealDilemma",
                             "CrackThePuzzle",
                             "NurseryDilemma",
                             "HindiQuiz",
                             "NumberQuiz",
                             "RhymesQuiz",
                             "AlphabetTracingMainMenu",
                             "Alphabet Tracing MainGame"})
        EXPECT_NE(std::find(list.begin(), list.end(), name), list.end()) << name;
}

// Taps the middle of a UI object, as a finger would.
void tapObject(SceneFixture& f, const std::string& path) {
    // A failed ASSERT here leaves only this helper and not the calling test, so later checks in
    // the caller may fail as a consequence. Look at the first failure.
    slate::GameObject* o = f.engine().find(path);
    ASSERT_NE(o, nullptr) << path;
    // A hidden object still has a rectangle, and a tap there would land on whatever is visible at
    // that spot.
    ASSERT_TRUE(o->activeInHierarchy()) << path;
    slate::Rect r = o->getComponent<slate::ui::RectTransform>()->worldRect();
    // worldRect counts y from the bottom and tap counts it from the top. On a screen 1920 high, a
    // rectangle with y 100 and height 200 has its middle at 200, so the tap goes to 1720.
    f.tap(r.x + r.w / 2, static_cast<float>(f.height()) - (r.y + r.h / 2));
    // Callers check the result straight after this helper returns, so it runs the frames in which
    // the tap is handled and a scene change takes place.
    f.steps(2);
}

// Lists the scenes in load order, repeats included, from the log. The prefix is 14 characters
// long, so "Scene loaded: Start" gives "Start". Searching with rfind from position 0 matches only
// at the start of a line.
std::vector<std::string> scenesLoaded(const slate::log::Capture& c) {
    std::vector<std::string> out;
    for (auto& l : c.lines())
        if (l.text.rfind("Scene loaded: ", 0) == 0) out.push_back(l.text.substr(14));
    return out;
}

// Reads the file on disk and not f.prefs(), so a value that was set but never saved does not
// count. With no file yet the result is an empty object, which lets callers ask for keys at once.
nlohmann::json storedPrefs(SceneFixture& f) {
    std::ifstream in(f.dataDir() / "prefs.json");
    return in ? nlohmann::json::parse(in) : nlohmann::json::object();
}

// One long story in which each step relies on the state left by the one before: stored flags,
// scene history and log. A step added in the middle also changes the scene lists expected further
// down.
TEST(FirstLaunch, OnboardingClassChoiceRelaunchAndBackToQuit) {
    MenuNavigationState::PreviousMenu("choice");
    SceneFixture f;
    ASSERT_TRUE(f.load(f.engine().sceneList().at(0)));
    f.steps(40); // the opening square slides away
    // Asks for activeInHierarchy, so an object that is on but sits under a hidden parent counts as
    // not shown.
    auto shown = [&](const std::string& p) { return f.engine().find(p)->activeInHierarchy(); };
    EXPECT_TRUE(shown("Canvas/Layout/Welcome"));
    EXPECT_TRUE(shown("Canvas/Layout/Cards/Consent"));
    EXPECT_FALSE(shown("Canvas/Layout/Cards/Registration"));

    // The tap alone must change nothing. Only the answered gate swaps the consent card for the
    // registration card.
    tapObject(f, "Canvas/Layout/Cards/Consent/AgreeButton");
    EXPECT_TRUE(shown("Canvas/Layout/Cards/Consent")) << "consent is a grown-up's";
    ASSERT_TRUE(f.answerAdultGate());
    EXPECT_FALSE(shown("Canvas/Layout/Cards/Consent"));
    EXPECT_TRUE(shown("Canvas/Layout/Cards/Registration"));
    EXPECT_TRUE(shown("Canvas/Layout/Welcome"));
    EXPECT_FALSE(storedPrefs(f).contains("RegistrationCompleted")) << "consent alone writes no flag";

    tapObject(f, "Canvas/Layout/Cards/Registration/Choices/StartButton");
    // The file is read right after the tap, so the flag has to be saved at that moment and not at
    // some later exit.
    EXPECT_EQ(storedPrefs(f)["RegistrationCompleted"], 1);
    EXPECT_EQ(f.engine().activeSceneName(), "ClassSelection");
    f.steps(40);
    EXPECT_EQ(f.engine().activeSceneName(), "ClassSelection") << "no class chosen yet: the screen waits";

    tapObject(f, "Canvas/ClassCards/LKG");
    EXPECT_EQ(f.engine().activeSceneName(), "LKGRealD1Demo");
    // Compares the whole object, so an unexpected extra key fails as well. LKG is stored as 1; the
    // tests below store 2 and land in UKGRealD.
    EXPECT_EQ(storedPrefs(f), (nlohmann::json{{"RegistrationCompleted", 1}, {"SelectedClass", 1}}));
    EXPECT_EQ(scenesLoaded(f.logs), (std::vector<std::string>{"Start", "ClassSelection", "LKGRealD1Demo"}));
    EXPECT_EQ(errors(f.logs), "");

    // Relaunch: the gates and the class choice are remembered.
    f.relaunch();
    // Emptied so that the scene lists from here on hold only the second run.
    f.logs.clear();
    ASSERT_TRUE(f.load(f.engine().sceneList().at(0)));
    f.steps(5);
    EXPECT_EQ(f.engine().activeSceneName(), "LKGRealD1Demo");
    // The relaunch still passes through all three scenes, but without a tap: Start and
    // ClassSelection each move on by themselves, within the five frames above.
    EXPECT_EQ(scenesLoaded(f.logs), (std::vector<std::string>{"Start", "ClassSelection", "LKGRealD1Demo"}));
    EXPECT_EQ(f.engine().clock().targetFrameRate(), 61);
    f.steps(40);

    // Forward twice through the history, back with the on-screen arrow and the back key.
    tapObject(f, "Canvas/Activities/CardAlphabetTracingMainMenu");
    EXPECT_EQ(f.engine().activeSceneName(), "AlphabetTracingMainMenu");
    f.steps(40);
    tapObject(f, "Canvas/Menus/ChoiceMenu/BackButton");
    EXPECT_EQ(f.engine().activeSceneName(), "LKGRealD1Demo");
    f.steps(40);
    tapObject(f, "Canvas/Activities/CardSolvetheunsolved");
    EXPECT_EQ(f.engine().activeSceneName(), "Solvetheunsolved");
    f.steps(10);
    // The script holds one command per line: press the key, then let two frames pass so that the
    // scene change is done before the check.
    f.play("key escape\nwait 2");
    EXPECT_EQ(f.engine().activeSceneName(), "LKGRealD1Demo");
    EXPECT_FALSE(f.engine().quitRequested());
    f.steps(10);
    f.play("key escape\nwait 2");
    EXPECT_FALSE(f.engine().quitRequested()) << "nothing left to go back to: a grown-up is asked";
    ASSERT_TRUE(f.answerAdultGate());
    EXPECT_TRUE(f.engine().quitRequested());
    // Counted since the log was cleared: three loads at start, then the tracing menu, back, the
    // puzzle, back. Going back loads the class scene anew, so it appears three times. The last
    // back key adds no entry, as it only asks to quit.
    EXPECT_EQ(scenesLoaded(f.logs),
              (std::vector<std::string>{"Start", "ClassSelection", "LKGRealD1Demo", "AlphabetTracingMainMenu",
                                        "LKGRealD1Demo", "Solvetheunsolved", "LKGRealD1Demo"}));
    EXPECT_EQ(storedPrefs(f), (nlohmann::json{{"RegistrationCompleted", 1}, {"SelectedClass", 1}}));
    EXPECT_EQ(errors(f.logs), "");
}

TEST(FirstLaunch, ChangeClassForgetsTheChoiceAndShowsTheClassScreen) {
    SceneFixture f;
    // Stored before the load, so Start finds a finished registration and a chosen class and goes
    // straight to UKGRealD.
    f.prefs().setInt("RegistrationCompleted", 1);
    f.prefs().setInt("SelectedClass", 2);
    f.prefs().save();
    ASSERT_TRUE(f.load("Start"));
    f.steps(5);
    ASSERT_EQ(f.engine().activeSceneName(), "UKGRealD");
    f.steps(40);
    tapObject(f, "Canvas/ChangeClassButton");
    f.steps(5);
    EXPECT_EQ(f.engine().activeSceneName(), "UKGRealD") << "changing the class is a grown-up's";
    ASSERT_TRUE(f.answerAdultGate());
    f.steps(5);
    EXPECT_TRUE(f.logs.contains("Class selection has been reset."));
    EXPECT_EQ(f.engine().activeSceneName(), "ClassSelection");
    // The class key has to be removed, not set to a neutral value, as a stored 0 would fail this
    // comparison. The registration flag stays.
    EXPECT_EQ(storedPrefs(f), (nlohmann::json{{"RegistrationCompleted", 1}}));
}

TEST(FirstLaunch, TheMusicStopsInMatchThreeAndTheBackKeyStillFindsTheClass) {
    SceneFixture f;
    f.prefs().setInt("RegistrationCompleted", 1);
    f.prefs().setInt("SelectedClass", 2);
    ASSERT_TRUE(f.load("Start"));
    f.steps(45);
    ASSERT_EQ(f.engine().activeSceneName(), "UKGRealD");
    tapObject(f, "Canvas/Activities/CardMatchJumble");
    ASSERT_EQ(f.engine().activeSceneName(), "MatchJumble");
    f.steps(2);
    EXPECT_EQ(f.engine().findWithTag("InTrans") != nullptr, true);
    // The persistent scene is where objects live on across scene loads, so this checks that the
    // music was really removed and did not just fall silent.
    EXPECT_EQ(f.engine().persistentScene().roots().size(), 0u) << "the music object is gone";
    f.logs.clear();
    f.play("key escape\nwait 5");
    EXPECT_FALSE(f.engine().quitRequested());
    // The way back goes through Start again, which follows the stored flags to the class. The log
    // was cleared before the key, so these are the loads it caused.
    EXPECT_EQ(scenesLoaded(f.logs), (std::vector<std::string>{"Start", "ClassSelection", "UKGRealD"}));
    // Exactly one: passing through Start again must bring the music back without leaving a second
    // copy.
    EXPECT_EQ(f.engine().persistentScene().roots().size(), 1u) << "music again";
}

// Builds a tiny content folder of its own with one scene: a coloured background filling the canvas
// and, on top, a picture whose files do not exist.
TEST(Backgrounds, AMissingPictureIsReportedOnceAndTheColourBeneathStays) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("slate-bg-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    const char* scene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Background", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Image", "color": "#FFF6E3"}],
         "children": [{"name": "Picture", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Image"},
            {"type": "ScreenBackground", "portrait": "pictures/bg_gone_portrait.png",
             "landscape": "pictures/bg_gone_landscape.png"}]}]}]}]})";
    // The stream is a temporary, so it is closed at the end of the statement and the file is
    // complete before the fixture reads it.
    std::ofstream(dir / "scenes" / "Plain.json") << scene;
    std::ofstream(dir / "scenes" / "scenes.json") << R"({"scenes": ["Plain"]})";
    {
        FixtureOptions o;
        o.contentDir = dir;
        SceneFixture f(o);
        ASSERT_TRUE(f.load("Plain"));
        f.steps(5);
        // Five frames have run, so a count of one shows that the message is not repeated on each
        // frame.
        EXPECT_EQ(f.logs.count("Picture not found: pictures/bg_gone_portrait.png"), 1);
        slate::Color c = f.pixel(540, 960);
        // #FFF6E3 is 255, 246, 227, or about 1.00, 0.96, 0.89. Plain white drawn by the empty
        // picture would miss green by 0.035 and blue by 0.11, both outside the tolerance of 0.02.
        EXPECT_NEAR(c.r, 1.0, 0.02);
        EXPECT_NEAR(c.g, 246 / 255.0, 0.02);
        EXPECT_NEAR(c.b, 227 / 255.0, 0.02);
    }
    // Runs after the block above has closed, so the fixture using the folder is already destroyed.
    fs::remove_all(dir);
}

TEST(TracingMenu, ATapChoosesOnceAndADragOnlyScrolls) {
    MenuNavigationState::PreviousMenu("choice");
    SceneFixture f;
    ASSERT_TRUE(f.load("AlphabetTracingMainMenu"));
    f.steps(40);
    tapObject(f, "Canvas/Menus/ChoiceMenu/Choices/NumberChoice");
    f.steps(2);
    const std::string grid = "Canvas/Menus/NumbersMenu/ScrollView/Viewport/Content";
    // The buttons are named 0 to 100, which makes 101. The search for a visible button below
    // relies on that range.
    ASSERT_EQ(f.engine().find(grid)->transform().childCount(), 101);

    // A drag that starts on a button moves the view and chooses nothing.
    auto* content = f.engine().find(grid)->getComponent<slate::ui::RectTransform>();
    slate::Rect b4 = f.engine().find(grid + "/4")->getComponent<slate::ui::RectTransform>()->worldRect();
    // Turned into tap coordinates, counted from the top. That is why the drag to y - 400 goes up
    // the screen, while the content's own y grows.
    float x = b4.x + b4.w / 2, y = static_cast<float>(f.height()) - (b4.y + b4.h / 2);
    float before = content->anchoredPosition.y;
    f.play("drag " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x) + " " +
           std::to_string(y - 400) + " 12\nwait 30");
    EXPECT_GT(content->anchoredPosition.y, before + 100) << "the content moved up";
    EXPECT_FALSE(f.logs.containsSubstring("Number clicked"));
    EXPECT_EQ(f.engine().activeSceneName(), "AlphabetTracingMainMenu");

    // A tap on a button chooses it, once.
    f.steps(30);
    // The first button wholly inside the view after the scroll.
    slate::Rect view = f.engine()
                           .find("Canvas/Menus/NumbersMenu/ScrollView/Viewport")
                           ->getComponent<slate::ui::RectTransform>()
                           ->worldRect();
    std::string chosen;
    for (int n = 0; n <= 100 && chosen.empty(); ++n) {
        slate::Rect r = f.engine()
                            .find(grid + "/" + std::to_string(n))
                            ->getComponent<slate::ui::RectTransform>()
                            ->worldRect();
        // Both edges must lie inside the view. The middle of a button that is cut off could fall
        // outside it, and the tap would miss.
        if (r.y >= view.y && r.y + r.h <= view.y + view.h) chosen = std::to_string(n);
    }
    ASSERT_NE(chosen, "");
    ASSERT_NE(chosen, "0") << "the view has scrolled";
    tapObject(f, grid + "/" + chosen);
    // Counts of exactly one catch a tap that is handled twice, which a plain "contains" would let
    // through.
    EXPECT_EQ(f.logs.count("Number clicked: " + chosen), 1);
    EXPECT_EQ(f.logs.count("Scene loaded: Alphabet Tracing MainGame"), 1);
    EXPECT_EQ(f.prefs().getString("SelectedNumber"), chosen);
    // The numbers start at 0, so the index equals the number itself.
    EXPECT_EQ(f.prefs().getInt("SelectedNumberIndex"), std::stoi(chosen));
    EXPECT_EQ(MenuNavigationState::PreviousMenu(), "numbers");
}

TEST(TracingMenu, ComingBackReopensThePanelOfTheLastChoice) {
    MenuNavigationState::PreviousMenu("choice");
    SceneFixture f;
    ASSERT_TRUE(f.load("AlphabetTracingMainMenu"));
    f.steps(40);
    tapObject(f, "Canvas/Menus/ChoiceMenu/Choices/SmallChoice");
    f.steps(2);
    tapObject(f, "Canvas/Menus/SmallLettersMenu/ScrollView/Viewport/Content/m");
    EXPECT_EQ(f.engine().activeSceneName(), "Alphabet Tracing MainGame");
    // The index counts from zero: "m" is the 13th letter, so 12.
    EXPECT_EQ(f.prefs().getInt("SelectedLetterIndex"), 12);
    EXPECT_EQ(f.prefs().getString("LetterCase"), "small");
    // Loaded directly and not by going back, so the panel to reopen can only come from what the
    // choice recorded, not from the scene history.
    ASSERT_TRUE(f.load("AlphabetTracingMainMenu"));
    f.steps(2);
    EXPECT_TRUE(f.engine().find("Canvas/Menus/SmallLettersMenu")->activeSelf());
    EXPECT_FALSE(f.engine().find("Canvas/Menus/ChoiceMenu")->activeSelf());
    tapObject(f, "Canvas/Menus/SmallLettersMenu/BackButton");
    EXPECT_TRUE(f.engine().find("Canvas/Menus/ChoiceMenu")->activeSelf());
    // Returning to the choice screen resets the record too, or the next visit would open the
    // letters again.
    EXPECT_EQ(MenuNavigationState::PreviousMenu(), "choice");
}

TEST(TracingMenu, TheChoiceScreenCoversTouchesOfTheMenusLeftUnderIt) {
    for (const char* sub : {"CapitalChoice", "NumberChoice"}) {
        SCOPED_TRACE(sub);
        MenuNavigationState::PreviousMenu("choice");
        SceneFixture f;
        ASSERT_TRUE(f.load("AlphabetTracingMainMenu"));
        f.steps(40);
        tapObject(f, std::string("Canvas/Menus/ChoiceMenu/Choices/") + sub);
        f.steps(2);
        const std::string panel =
            std::string("Canvas/Menus/") +
            (std::string(sub) == "CapitalChoice" ? "CapitalLettersMenu" : "NumbersMenu");
        tapObject(f, panel + "/BackButton");
        ASSERT_TRUE(f.engine().find("Canvas/Menus/ChoiceMenu")->activeSelf());
        // The rest of the test depends on this: with the sub-menu switched off, no tap could reach
        // it and the checks below would prove nothing.
        ASSERT_TRUE(f.engine().find(panel)->activeSelf())
            << "back leaves the sub-menu on under the choice screen";

        // Tap every button of the hidden menu that lies under a blank part of the choice screen.
        std::vector<slate::Rect> choices;
        // Collects the areas that react to a tap on the choice screen itself. Taps there would
        // rightly do something, so they are kept out of the loop below.
        for (auto* c : f.engine().find("Canvas/Menus/ChoiceMenu/Choices")->transform().children())
            choices.push_back(c->getComponent<slate::ui::RectTransform>()->worldRect());
        choices.push_back(f.engine()
                              .find("Canvas/Menus/ChoiceMenu/BackButton")
                              ->getComponent<slate::ui::RectTransform>()
                              ->worldRect());
        int tapped = 0;
        for (auto* b : f.engine().find(panel + "/ScrollView/Viewport/Content")->transform().children()) {
            slate::Rect r = b->getComponent<slate::ui::RectTransform>()->worldRect();
            slate::Vec2 mid{r.x + r.w / 2, r.y + r.h / 2};
            // The list is longer than the screen, so buttons scrolled out above or below are
            // skipped.
            if (mid.y < 0 || mid.y > static_cast<float>(f.height())) continue;
            // Both rectangles and midpoint count y from the bottom, so they compare directly. Only
            // the tap itself needs y turned over.
            bool blank = std::none_of(choices.begin(), choices.end(),
                                      [&](const slate::Rect& c) { return c.contains(mid); });
            if (!blank) continue;
            f.tap(mid.x, static_cast<float>(f.height()) - mid.y);
            f.steps(2);
            ++tapped;
        }
        // Keeps the test from passing idly when hardly any button qualified for a tap.
        EXPECT_GT(tapped, 3);
        // Four signs that no tap got through: no choice logged, no load waiting, the same scene,
        // and the recorded panel unchanged.
        EXPECT_FALSE(f.logs.containsSubstring("Loading - Menu Type"));
        EXPECT_FALSE(f.engine().hasPendingLoad());
        EXPECT_EQ(f.engine().activeSceneName(), "AlphabetTracingMainMenu");
        EXPECT_EQ(MenuNavigationState::PreviousMenu(), "choice");
    }
}

TEST(TracingMenu, TheNumbersMenuFillsTheWindow) {
    for (auto [w, h, least] : {std::tuple{1080, 1920, 30}, std::tuple{1920, 1080, 24}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // Makes the scene open on the numbers panel at once, with no tap on the choice screen.
        MenuNavigationState::PreviousMenu("numbers");
        FixtureOptions o;
        o.width = w;
        o.height = h;
        SceneFixture f(o);
        ASSERT_TRUE(f.load("AlphabetTracingMainMenu"));
        f.steps(5);
        const std::string view = "Canvas/Menus/NumbersMenu/ScrollView/Viewport";
        slate::Rect v = f.engine().find(view)->getComponent<slate::ui::RectTransform>()->worldRect();
        // At least 1056 of 1920 pixels in portrait and 594 of 1080 in landscape.
        EXPECT_GT(v.h, 0.55f * static_cast<float>(h)) << "no empty bands above and below";
        int whole = 0;
        for (auto* b : f.engine().find(view + "/Content")->transform().children()) {
            slate::Rect r = b->getComponent<slate::ui::RectTransform>()->worldRect();
            // Counts a button only if all four edges are inside the view, so a row cut off at the
            // bottom adds nothing.
            whole += (r.y >= v.y && r.y + r.h <= v.y + v.h && r.x >= v.x && r.x + r.w <= v.x + v.w) ? 1 : 0;
        }
        EXPECT_GE(whole, least) << "numbers in sight without scrolling";
    }
}

// Options the installation is not set up for are not offered to the parent.
TEST(ParentsScreens, OptionsThatAreNotSetUpHereAreNotOffered) {
    // Each row gives one setting a value and says whether the button is then offered. Empty means
    // not set up. The rows with a value matter as much, as they show the button is not simply
    // always hidden.
    struct Case {
        const char* setting;
        const char* value;
        const char* scene;
        const char* object;
        bool offered;
    } cases[] = {
        {"phoneAuthApiKey", "", "Start", "Canvas/Layout/Cards/Registration/Choices/PhoneButton", false},
        {"phoneAuthApiKey", "a-key", "Start", "Canvas/Layout/Cards/Registration/Choices/PhoneButton", true},
        {"studentFormURL", "", "Start", "Canvas/Layout/Cards/Registration/Choices/FormButton", false},
        {"studentFormURL", "http://127.0.0.1:1/f", "Start",
         "Canvas/Layout/Cards/Registration/Choices/FormButton", true},
        {"feedbackFormURL", "", "ClassSelection", "Canvas/BottomBar/BooksFeedbackButton", false},
        {"feedbackFormURL", "", "ClassSelection", "Canvas/BottomBar/QuizFeedbackButton", false},
        {"feedbackFormURL", "http://127.0.0.1:1/f", "ClassSelection", "Canvas/BottomBar/QuizFeedbackButton",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " with " + c.setting + "=\"" + c.value + "\"");
        SceneFixture f;
        // Set before the load, so the value is in place when the scene's objects start.
        f.engine().setSetting(c.setting, c.value);
        ASSERT_TRUE(f.load(c.scene));
        f.steps(2);
        // The registration card stays hidden until consent is given. Without this step its buttons
        // would be inactive whatever the setting, and the rows expecting false would pass for the
        // wrong reason.
        if (std::string(c.scene) == "Start") {
            tapObject(f, "Canvas/Layout/Cards/Consent/AgreeButton");
            ASSERT_TRUE(f.answerAdultGate());
        }
        slate::GameObject* o = f.engine().find(c.object);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->activeInHierarchy(), c.offered);
        std::string name = c.object;
        // Keeps what follows the last slash: "Canvas/BottomBar/QuizFeedbackButton" becomes
        // "QuizFeedbackButton", the name used in the log line.
        name = name.substr(name.rfind('/') + 1);
        // Checked both ways: a button left out must be logged, and one that is offered must not
        // be.
        EXPECT_EQ(f.logs.containsSubstring("'" + name + "' is not set up here"), !c.offered);
    }
}

} // namespace
