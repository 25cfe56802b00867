// What the child sees in each quiz, portrait and landscape, after a wrong and a right tap: the
// screenshots are kept in <build>/screenshots/ for people to look at; the test checks that the
// buttons show their red and green on screen and that the end panel covers the screen.
#include "quiz/GameManager.h"
#include "shell/SpokenLine.h"

#include "support/shipped_content.h"

#include "engine/audio/audio.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

namespace {

using namespace slate;

struct Shot {
    const char* scene;
    int width, height;
    const char* name;
};
// Short, stable test names and failure lines (the default prints the raw bytes).
void PrintTo(const Shot& c, std::ostream* os) {
    *os << c.scene << " " << c.name;
}
class QuizScreens : public ::testing::TestWithParam<Shot> {};

ui::Button* showing(Scene& s, const std::string& text, bool equal) {
    for (int i = 0; i < 4; ++i) {
        GameObject* b = s.find("Canvas/Content/Options/Option" + std::to_string(i));
        if (!b || !b->activeSelf()) continue;
        auto* l = b->getComponentInChildren<ui::Label>(true);
        if ((l->text == text) == equal) return b->getComponent<ui::Button>();
    }
    return nullptr;
}

Color middleOf(slate::testing::SceneFixture& f, GameObject* obj) {
    Rect r = obj->getComponent<ui::RectTransform>()->worldRect();
    // Just inside the left edge, half-way up: the button's face, clear of its text.
    return f.pixel(static_cast<int>(r.x + r.w * 0.12f), f.height() - static_cast<int>(r.y + r.h * 0.5f));
}

TEST_P(QuizScreens, RightIsGreenWrongIsRedAndTheEndPanelCoversTheScreen) {
    const Shot& s = GetParam();
    auto screen = slate::testing::openScreen(s.scene, s.width, s.height, 5);
    ASSERT_TRUE(screen);
    slate::testing::SceneFixture& f = *screen;
    auto* gm = f.engine().findObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    Scene& scene = f.scene();
    const Question* q = gm->CurrentQuestion();
    ASSERT_NE(q, nullptr);
    const std::string right = q->options[q->correctOptionIndex];
    ui::Button* wrongButton = showing(scene, right, false);
    ui::Button* rightButton = showing(scene, right, true);
    ASSERT_TRUE(wrongButton && rightButton);
    wrongButton->click();
    rightButton->click();
    f.seconds(0.3); // the press tint fades
    const std::string shot = "quiz_" + std::string(s.scene) + "_" + s.name;
    ASSERT_TRUE(f.screenshot(slate::testing::screenshotFile(shot + ".png")));
    Color red = middleOf(f, &wrongButton->gameObject());
    Color green = middleOf(f, &rightButton->gameObject());
    EXPECT_GT(red.r, red.g + 0.4f);
    EXPECT_GT(green.g, green.r + 0.4f);

    for (int guard = 0; guard < 20 && !scene.find("Canvas/EndPanel")->activeSelf(); ++guard) {
        gm->OnNextQuestionButton();
        if (const Question* next = gm->CurrentQuestion();
            next && !scene.find("Canvas/EndPanel")->activeSelf())
            showing(scene, next->options[next->correctOptionIndex], true)->click();
    }
    f.seconds(0.3);
    ASSERT_TRUE(scene.find("Canvas/EndPanel")->activeSelf());
    ASSERT_TRUE(f.screenshot(slate::testing::screenshotFile(shot + "_end.png")));
    // Away from the card, the screen is dimmed by the panel.
    Color corner = f.pixel(8, f.height() / 2);
    EXPECT_LT(corner.r + corner.g + corner.b, 2.4f);

    // The panel says what it shows, then the next-level button (there when a level follows) says
    // itself, not over it; both in the screen's language.
    auto* panelLine = scene.find("Canvas/EndPanel")->getComponent<SpokenLine>();
    GameObject* next = scene.find("Canvas/EndPanel/Card/Buttons/NextLevelButton");
    auto* nextLine = next->getComponent<SpokenLine>();
    ASSERT_TRUE(panelLine && nextLine);
    EXPECT_EQ(panelLine->language, std::string(s.scene) == "HindiQuiz" ? "hi" : "en");
    auto& audio = Audio::of(f.engine());
    f.seconds(14); // the screen's instruction, then both lines
    long long panelAt = -1, nextAt = -1;
    for (auto& r : audio.requests()) {
        if (r.clip == panelLine->clip().path) panelAt = r.frame;
        if (r.clip == nextLine->clip().path) nextAt = r.frame;
    }
    ASSERT_GE(panelAt, 0) << "the end panel said nothing";
    if (next->activeInHierarchy()) {
        ASSERT_GE(nextAt, 0) << "the next-level button said nothing";
        auto length = audio.clipLength(panelLine->clip());
        ASSERT_TRUE(length.has_value());
        EXPECT_GE(double(nextAt - panelAt) / 60.0, *length) << "the two lines talked over each other";
    } else {
        EXPECT_LT(nextAt, 0) << "a hidden button spoke";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shots, QuizScreens,
    ::testing::Values(Shot{"EnglishQuiz", 1080, 1920, "portrait"},
                      Shot{"EnglishQuiz", 1920, 1080, "landscape"}, Shot{"HindiQuiz", 1080, 1920, "portrait"},
                      Shot{"HindiQuiz", 1920, 1080, "landscape"}, Shot{"NumberQuiz", 1080, 1920, "portrait"},
                      Shot{"NumberQuiz", 1920, 1080, "landscape"}, Shot{"RhymesQuiz", 1080, 1920, "portrait"},
                      Shot{"RhymesQuiz", 1920, 1080, "landscape"}),
    [](const auto& info) { return std::string(info.param.scene) + "_" + info.param.name; });

} // namespace
