// Every child's screen of the shipped list says what to do when it opens, in its own language,
// has both languages' clips, and a listen-again button a finger can reach that says it again.
// A screen added to the list is a child's unless it is named here as a grown-ups' screen.
#include "tests/support/shipped_content.h"

#include "engine/audio/audio.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "shell/SpokenInstruction.h"
#include "shell/SpokenLine.h"
#include "tracing_menu/MenuNavigationState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

using slate::testing::FixtureOptions;
using slate::testing::SceneFixture;
using slate::testing::sceneTestName;
using slate::testing::shippedSceneList;

const std::set<std::string> kGrownUpsScreens = {"Start",          "PhoneLogin",   "LoginNew", "StudentForm",
                                                "BooksFeedback",  "QuizFeedback", "Children", "Progress",
                                                "TracingOptions", "OfflineUse"};

std::vector<std::string> childScreens() {
    std::vector<std::string> out;
    for (auto& s : shippedSceneList())
        if (!kGrownUpsScreens.count(s)) out.push_back(s);
    return out;
}

slate::GameObject* findNamed(slate::GameObject& o, const std::string& name) {
    if (o.name() == name) return &o;
    for (auto* c : o.transform().children())
        if (auto* hit = findNamed(*c, name)) return hit;
    return nullptr;
}

slate::GameObject* findNamed(slate::Scene& s, const std::string& name) {
    for (auto* root : s.roots())
        if (auto* hit = findNamed(*root, name)) return hit;
    return nullptr;
}

class ChildScreen : public ::testing::TestWithParam<std::string> {};

TEST_P(ChildScreen, SaysWhatToDoAtOpenAndAgainFromItsListenButton) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        FixtureOptions o;
        o.width = w;
        o.height = h;
        SceneFixture f(o);
        MenuNavigationState::PreviousMenu(GetParam() == "Alphabet Tracing MainGame" ? "capital" : "choice");
        f.prefs().setInt("SelectedLetterIndex", 0);
        f.prefs().setString("SelectedLetter", "A");
        ASSERT_TRUE(f.load(GetParam()));
        auto* said = f.engine().findObjectOfType<SpokenInstruction>();
        ASSERT_NE(said, nullptr) << GetParam() << " says nothing at open";

        for (const auto* clip : {&said->english, &said->hindi}) {
            EXPECT_FALSE(clip->empty());
            EXPECT_TRUE(std::filesystem::is_regular_file(f.engine().contentPath(clip->path))) << clip->path;
        }
        // The class screen's words follow the grown-ups' language choice; activities speak as they show.
        EXPECT_EQ(said->language, GetParam() == "HindiQuiz"        ? "hi"
                                  : GetParam() == "ClassSelection" ? "app"
                                                                   : "en");

        auto& audio = slate::Audio::of(f.engine());
        f.seconds(2.0);
        ASSERT_EQ(audio.requestCount(said->clip().path), 1) << "not said at open";

        slate::GameObject* button = findNamed(f.scene(), "ListenAgain");
        ASSERT_NE(button, nullptr) << "no listen-again button";
        ASSERT_TRUE(button->activeInHierarchy());
        slate::Rect r = button->getComponent<slate::ui::RectTransform>()->worldRect();
        // Whole on the screen and large enough for a small finger.
        EXPECT_GE(r.x, 0.0f);
        EXPECT_GE(r.y, 0.0f);
        EXPECT_LE(r.x + r.w, float(f.width()) + 0.5f);
        EXPECT_LE(r.y + r.h, float(f.height()) + 0.5f);
        EXPECT_GE(std::min(r.w, r.h), 0.05f * std::min(w, h)) << r.w << "x" << r.h;
        // A tap in its middle reaches it: nothing lies over it.
        f.tap(r.x + r.w / 2, float(f.height()) - (r.y + r.h / 2));
        f.steps(2);
        EXPECT_EQ(audio.requestCount(said->clip().path), 2) << "the button did not say it again";
    }
}

INSTANTIATE_TEST_SUITE_P(App, ChildScreen, ::testing::ValuesIn(childScreens()), sceneTestName);

// The panels a child meets in a game (the match-three continue and end screens, the puzzle's win
// banner and whole-picture window, the quizzes' level end, the memory win) say their words when
// shown and carry a picture; a panel that goes stops talking. A panel added with a SpokenLine on any screen
// is checked the same way.
TEST(ChildPanels, SayTheirLineInTheScreensLanguageWhenShownAndCarryAPicture) {
    const std::set<std::pair<std::string, std::string>> mustSpeak = {
        {"MatchJumble", "Canvas/ContinuePanel"},
        {"MatchJumble", "Canvas/EndScreen"},
        {"Solvetheunsolved", "Canvas/WinText"},
        {"Solvetheunsolved", "Canvas/HintWindow"},
        {"CrackThePuzzle", "Canvas/WinText"},
        {"EnglishQuiz", "Canvas/EndPanel"},
        {"HindiQuiz", "Canvas/EndPanel"},
        {"EnglishQuiz", "Canvas/EndPanel/Card/Buttons/NextLevelButton"}};
    std::set<std::pair<std::string, std::string>> seen;
    for (const std::string& scene : childScreens()) {
        SCOPED_TRACE(scene);
        SceneFixture f;
        MenuNavigationState::PreviousMenu(scene == "Alphabet Tracing MainGame" ? "capital" : "choice");
        f.prefs().setInt("SelectedLetterIndex", 0);
        ASSERT_TRUE(f.load(scene));
        auto* instruction = f.engine().findObjectOfType<SpokenInstruction>();
        // Panels wait for the screen's instruction; these are shown once it has been said.
        f.steps(2);
        for (int i = 0; i < 1200 && SpokenInstruction::busyIn(f.engine()); ++i)
            f.step();
        for (auto* line : f.scene().findObjectsOfType<SpokenLine>(true)) {
            slate::GameObject& panel = line->gameObject();
            std::string path = panel.name();
            for (auto* p = panel.transform().parent(); p; p = p->transform().parent())
                path = p->name() + "/" + path;
            SCOPED_TRACE(path);
            seen.insert({scene, path});
            for (const auto* clip : {&line->english, &line->hindi}) {
                EXPECT_FALSE(clip->empty());
                EXPECT_TRUE(std::filesystem::is_regular_file(f.engine().contentPath(clip->path)))
                    << clip->path;
            }
            if (instruction) {
                EXPECT_EQ(line->language, instruction->language) << "spoken as the screen shows";
            }
            bool picture = false;
            for (auto* image : panel.getComponentsInChildren<slate::ui::Image>(true))
                picture = picture || !image->sprite.empty();
            EXPECT_TRUE(picture) << "words without a picture";

            auto& audio = slate::Audio::of(f.engine());
            const std::string said = line->clip().path;
            const int before = audio.requestCount(said);
            // Shown with whatever holds it (a button's line comes with its panel's).
            std::vector<slate::GameObject*> shown;
            for (slate::GameObject* o = &panel; o; o = o->transform().parent())
                if (!o->activeSelf()) {
                    o->setActive(true);
                    shown.push_back(o);
                }
            int most = 0;
            for (int i = 0; i < 15 * 60 && audio.requestCount(said) == before; ++i) {
                f.step();
                int speaking = 0;
                for (auto* other : f.scene().findObjectsOfType<SpokenLine>())
                    speaking += other->source && other->source->isPlaying() ? 1 : 0;
                most = std::max(most, speaking);
            }
            EXPECT_EQ(audio.requestCount(said), before + 1) << "not said when shown";
            EXPECT_LE(most, 1) << "two lines at once";
            EXPECT_TRUE(line->busy());
            panel.setActive(false);
            f.steps(1);
            EXPECT_FALSE(line->busy()) << "still talking about a hidden panel";
            for (auto* o : shown)
                o->setActive(false);
            f.steps(1);
        }
    }
    for (auto& [scene, path] : mustSpeak)
        EXPECT_TRUE(seen.count({scene, path})) << scene << ": " << path << " has no spoken line";
}

TEST(QuizQuestion, WaitsForTheScreensInstruction) {
    SceneFixture f;
    ASSERT_TRUE(f.load("EnglishQuiz"));
    auto* said = f.engine().findObjectOfType<SpokenInstruction>();
    ASSERT_NE(said, nullptr);
    auto& audio = slate::Audio::of(f.engine());
    f.seconds(12);
    long long instructionFrame = -1, firstOther = -1;
    for (auto& r : audio.requests()) {
        if (r.clip == said->clip().path && instructionFrame < 0)
            instructionFrame = r.frame;
        else if (r.clip.rfind("quiz/audio/", 0) == 0 && firstOther < 0)
            firstOther = r.frame;
    }
    auto length = audio.clipLength(said->clip());
    ASSERT_TRUE(length.has_value());
    ASSERT_GE(instructionFrame, 0);
    ASSERT_GE(firstOther, 0) << "the question was never read";
    EXPECT_GE(double(firstOther - instructionFrame) / 60.0, *length)
        << "the question talked over the instruction";
}

} // namespace
