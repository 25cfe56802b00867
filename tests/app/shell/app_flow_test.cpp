// The real app, headless: every scene of the list loads cleanly, and a first launch walks
// through onboarding and class choice, a relaunch goes straight to the class, and back
// walks the history until the app quits.
#include "tests/support/scene_fixture.h"

#include "engine/ui/rect_transform.h"
#include "tracing_menu/MenuNavigationState.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

using slate::testing::FixtureOptions;
using slate::testing::SceneFixture;

std::vector<std::string> sceneList() {
    std::ifstream in(std::string(SLATE_CONTENT_DIR) + "/scenes/scenes.json");
    return nlohmann::json::parse(in).at("scenes").get<std::vector<std::string>>();
}

std::string errors(const slate::log::Capture& c) {
    std::string out;
    for (auto& l : c.lines())
        if (l.level == slate::log::Level::Error) out += "  " + l.text + "\n";
    return out;
}

class EveryScene : public ::testing::TestWithParam<std::string> {};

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
            f.prefs().setString("SelectedLetter", "A");
            f.prefs().setInt("SelectedLetterIndex", 0);
            f.prefs().setString("LetterCase", "capital");
        } else {
            MenuNavigationState::PreviousMenu("choice");
        }
        ASSERT_TRUE(f.load(GetParam())) << errors(f.logs);
        f.steps(12);
        EXPECT_EQ(errors(f.logs), "");
        EXPECT_FALSE(f.engine().quitRequested());
    }
}

INSTANTIATE_TEST_SUITE_P(App, EveryScene, ::testing::ValuesIn(sceneList()), [](const auto& info) {
    std::string n = info.param;
    for (auto& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST(SceneList, HoldsEveryNameTheAppLoadsAndStartsOnTheOnboardingScreen) {
    auto list = sceneList();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), "Start");
    for (std::string name :
         {"PhoneLogin", "LoginNew", "ClassSelection", "NurseryRealD", "NurseryRealD2", "MatchJumble", "Solvetheunsolved",
          "NurseryAR", "LKGAR", "UKGAR", "UKGRealD", "UKGRealD2", "LKGRealD1Demo", "ClassDilemma", "EnglishQuiz",
          "LKGRealDilemma", "CrackThePuzzle", "NurseryDilemma", "HindiQuiz", "NumberQuiz", "RhymesQuiz",
          "AlphabetTracingMainMenu", "Alphabet Tracing MainGame"})
        EXPECT_NE(std::find(list.begin(), list.end(), name), list.end()) << name;
}

// Taps the middle of a UI object, as a finger would.
void tapObject(SceneFixture& f, const std::string& path) {
    slate::GameObject* o = f.engine().find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path;
    slate::Rect r = o->getComponent<slate::ui::RectTransform>()->worldRect();
    f.tap(r.x + r.w / 2, static_cast<float>(f.height()) - (r.y + r.h / 2));
    f.steps(2);
}

std::vector<std::string> scenesLoaded(const slate::log::Capture& c) {
    std::vector<std::string> out;
    for (auto& l : c.lines())
        if (l.text.rfind("Scene loaded: ", 0) == 0) out.push_back(l.text.substr(14));
    return out;
}

nlohmann::json storedPrefs(SceneFixture& f) {
    std::ifstream in(f.dataDir() / "prefs.json");
    return in ? nlohmann::json::parse(in) : nlohmann::json::object();
}

TEST(FirstLaunch, OnboardingClassChoiceRelaunchAndBackToQuit) {
    MenuNavigationState::PreviousMenu("choice");
    SceneFixture f;
    ASSERT_TRUE(f.load(f.engine().sceneList().at(0)));
    f.steps(40); // the opening square slides away
    auto shown = [&](const std::string& p) { return f.engine().find(p)->activeInHierarchy(); };
    EXPECT_TRUE(shown("Canvas/Layout/Welcome"));
    EXPECT_TRUE(shown("Canvas/Layout/Cards/Consent"));
    EXPECT_FALSE(shown("Canvas/Layout/Cards/Registration"));

    tapObject(f, "Canvas/Layout/Cards/Consent/AgreeButton");
    EXPECT_FALSE(shown("Canvas/Layout/Cards/Consent"));
    EXPECT_TRUE(shown("Canvas/Layout/Cards/Registration"));
    EXPECT_TRUE(shown("Canvas/Layout/Welcome"));
    EXPECT_FALSE(storedPrefs(f).contains("RegistrationCompleted")) << "consent alone writes no flag";

    tapObject(f, "Canvas/Layout/Cards/Registration/Choices/StartButton");
    EXPECT_EQ(storedPrefs(f)["RegistrationCompleted"], 1);
    EXPECT_EQ(f.engine().activeSceneName(), "ClassSelection");
    f.steps(40);
    EXPECT_EQ(f.engine().activeSceneName(), "ClassSelection") << "no class chosen yet: the screen waits";

    tapObject(f, "Canvas/ClassCards/LKG");
    EXPECT_EQ(f.engine().activeSceneName(), "LKGRealD1Demo");
    EXPECT_EQ(storedPrefs(f), (nlohmann::json{{"RegistrationCompleted", 1}, {"SelectedClass", 1}}));
    EXPECT_EQ(scenesLoaded(f.logs), (std::vector<std::string>{"Start", "ClassSelection", "LKGRealD1Demo"}));
    EXPECT_EQ(errors(f.logs), "");

    // Relaunch: the gates and the class choice are remembered.
    f.relaunch();
    f.logs.clear();
    ASSERT_TRUE(f.load(f.engine().sceneList().at(0)));
    f.steps(5);
    EXPECT_EQ(f.engine().activeSceneName(), "LKGRealD1Demo");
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
    f.play("key escape\nwait 2");
    EXPECT_EQ(f.engine().activeSceneName(), "LKGRealD1Demo");
    EXPECT_FALSE(f.engine().quitRequested());
    f.steps(10);
    f.play("key escape\nwait 2");
    EXPECT_TRUE(f.engine().quitRequested()) << "nothing left to go back to";
    EXPECT_EQ(scenesLoaded(f.logs),
              (std::vector<std::string>{"Start", "ClassSelection", "LKGRealD1Demo", "AlphabetTracingMainMenu",
                                        "LKGRealD1Demo", "Solvetheunsolved", "LKGRealD1Demo"}));
    EXPECT_EQ(storedPrefs(f), (nlohmann::json{{"RegistrationCompleted", 1}, {"SelectedClass", 1}}));
    EXPECT_EQ(errors(f.logs), "");
}

TEST(FirstLaunch, ChangeClassForgetsTheChoiceAndShowsTheClassScreen) {
    SceneFixture f;
    f.prefs().setInt("RegistrationCompleted", 1);
    f.prefs().setInt("SelectedClass", 2);
    f.prefs().save();
    ASSERT_TRUE(f.load("Start"));
    f.steps(5);
    ASSERT_EQ(f.engine().activeSceneName(), "UKGRealD");
    f.steps(40);
    tapObject(f, "Canvas/ChangeClassButton");
    f.steps(5);
    EXPECT_TRUE(f.logs.contains("Class selection has been reset."));
    EXPECT_EQ(f.engine().activeSceneName(), "ClassSelection");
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
    EXPECT_EQ(f.engine().persistentScene().roots().size(), 0u) << "the music object is gone";
    f.logs.clear();
    f.play("key escape\nwait 5");
    EXPECT_FALSE(f.engine().quitRequested());
    EXPECT_EQ(scenesLoaded(f.logs), (std::vector<std::string>{"Start", "ClassSelection", "UKGRealD"}));
    EXPECT_EQ(f.engine().persistentScene().roots().size(), 1u) << "music again";
}

} // namespace
