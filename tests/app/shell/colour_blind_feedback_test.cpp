// Right and wrong are told apart without colour: on the quizzes, the memory game, the two-column
// and the drag-line matching, a right and a wrong answer are shot on the shipped screens, and
// the colour-vision tool (tools/colour-vision/cvd.py) checks that their marks still differ by
// shape as protanopes, deuteranopes and tritanopes see them. With the marks taken away the same
// boxes must not pass, so the check is about shape, not about the fills' colours.
// SLATE_KEEP_CVD_SHOTS=1 keeps the shots (in /tmp/slate-cvd-<pid>).
#include "matching/MatchRounds.h"
#include "matching/ObjectMatchForm.h"
#include "matching/ObjectMatchingGame.h"
#include "matching/TwoColumnMatch.h"
#include "memory/GameController.h"
#include "quiz/GameManager.h"
#include "shell/AnswerMark.h"
#include "support/scene_fixture.h"

#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace slate;
using slate::testing::SceneFixture;

// Plays right and wrong answers on shipped scenes, photographs the marks they leave and lets an
// external script judge whether the marks differ in shape. Each test finds one right and one wrong
// target, answers through simulated input, and measures each mark with markBox while it is
// visible. The shots and boxes then go to differ, whose exit status is the verdict. Where both
// marks are on screen together, check does all of this and repeats it without marks; elsewhere the
// wrong shot is taken first and compared with a later right one.
struct Box {
    float x = 0, y = 0, w = 0, h = 0; // pixels, top-left origin
};

class ColourBlindFeedback : public ::testing::Test {
  protected:
    // The process id keeps parallel test runs out of each other's folders. Tests in one process
    // share the folder, so shot names have to differ between them.
    ColourBlindFeedback() {
        dir_ = fs::temp_directory_path() / ("slate-cvd-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    // The error_code overload keeps a failed delete from throwing out of the destructor.
    ~ColourBlindFeedback() override {
        std::error_code ec;
        if (!std::getenv("SLATE_KEEP_CVD_SHOTS")) fs::remove_all(dir_, ec);
    }

    // Where the mark on `target` is drawn.
    Box markBox(GameObject& target) {
        // A missing mark is recorded as a failure but does not stop the test; the zero-sized box
        // returned then trips the width asserts in check.
        GameObject* mark = shell::verdictMark(target);
        EXPECT_NE(mark, nullptr) << target.name() << " carries no mark";
        if (!mark) return {};
        // UI rectangles are measured from the bottom and image rows from the top, so y is flipped
        // around the top edge. With a height of 1000, a mark at y 100 that is 50 high gets y 850.
        if (auto* r = mark->getComponent<ui::RectTransform>()) {
            Rect w = r->worldRect();
            return {w.x, static_cast<float>(f.height()) - (w.y + w.h), w.w, w.h};
        }
        // A mark without a RectTransform is a world sprite. Its top-left and bottom-right corners
        // are converted to pixels separately, so the box follows the camera's scale.
        Rect b = mark->getComponent<render::SpriteRenderer>()->bounds();
        Vec2 a = f.worldToPixel({b.x, b.y + b.h}), c = f.worldToPixel({b.x + b.w, b.y});
        return {a.x, a.y, c.x - a.x, c.y - a.y};
    }
    std::string shot(const std::string& name) {
        const std::string path = (dir_ / (name + ".png")).string();
        EXPECT_TRUE(f.screenshot(path));
        return path;
    }
    // Exit status of the tool's shape check of two boxes, its report in the failure message.
    int differ(const std::string& right, Box a, const std::string& wrong, Box b) {
        // Fractions are cut off, so 12.9 becomes "12" and the script receives whole pixels.
        auto num = [](float v) { return std::to_string(static_cast<int>(v)); };
        const std::string report = (dir_ / "report.txt").string();
        // The first box belongs to the first image and --box2 to the second; both images may be
        // the same file. Error output goes into the report too, so a script crash is readable in
        // the failure message.
        const std::string cmd = std::string("/usr/bin/python3 ") + SLATE_SOURCE_DIR +
                                "/tools/colour-vision/cvd.py differ '" + right + "' '" + wrong + "' --box " +
                                num(a.x) + " " + num(a.y) + " " + num(a.w) + " " + num(a.h) + " --box2 " +
                                num(b.x) + " " + num(b.y) + " " + num(b.w) + " " + num(b.h) + " > '" +
                                report + "' 2>&1";
        const int status = std::system(cmd.c_str());
        std::ifstream in(report);
        lastReport_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // std::system returns a wait status, so the exit code has to be unpacked. Callers expect 0
        // for differing shapes and 1 for no difference; a killed process gives -1, which matches
        // neither.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Both states shot with their marks, then again with the marks gone (colour alone).
    void check(const std::string& game, GameObject& right, GameObject& wrong) {
        SCOPED_TRACE(game);
        // The boxes are measured before the marks are cleared, as the second shot is judged at the
        // same places with nothing left there to measure.
        const Box a = markBox(right), b = markBox(wrong);
        ASSERT_GT(a.w, 20);
        ASSERT_GT(b.w, 20);
        const std::string marked = shot(game + "-marked");
        EXPECT_EQ(differ(marked, a, marked, b), 0) << lastReport_;
        shell::clearVerdict(right);
        shell::clearVerdict(wrong);
        // Lets the screen be drawn without the marks before the second shot.
        f.steps(2);
        const std::string plain = shot(game + "-plain");
        // Expecting exactly 1, not merely nonzero, keeps a script that failed to run from passing
        // as "no difference".
        EXPECT_EQ(differ(plain, a, plain, b), 1) << "the boxes differ without the marks:\n" << lastReport_;
    }

    SceneFixture f;
    fs::path dir_;
    std::string lastReport_;
};

TEST_F(ColourBlindFeedback, QuizAnswers) {
    ASSERT_TRUE(f.load("EnglishQuiz"));
    f.steps(60);
    auto* gm = f.engine().findObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    const Question* q = gm->CurrentQuestion();
    ASSERT_NE(q, nullptr);
    // Answers are matched by their text, since the buttons need not be in the order of the
    // question's options. A button without a label counts as wrong.
    const std::string answer = q->options[q->correctOptionIndex];
    ui::Button *right = nullptr, *wrong = nullptr;
    for (auto& [button, clip] : gm->ShownAnswers()) {
        auto* label = button->gameObject().getComponentInChildren<ui::Label>();
        (label && label->text == answer ? right : wrong) = button;
    }
    ASSERT_TRUE(right && wrong);
    // Both answers are given on the same question, so one shot holds the cross and the tick.
    ASSERT_TRUE(f.tapObject(&wrong->gameObject()));
    ASSERT_TRUE(f.tapObject(&right->gameObject()));
    f.seconds(1); // the hop and the shake are over
    check("quiz", right->gameObject(), wrong->gameObject());
}

TEST_F(ColourBlindFeedback, MemoryPairs) {
    ASSERT_TRUE(f.load("CrackThePuzzle"));
    f.steps(30);
    auto* gc = f.engine().findObjectOfType<GameController>();
    ASSERT_NE(gc, nullptr);
    const auto cards = gc->Buttons();
    const auto& puzzles = gc->GamePuzzles();
    ASSERT_GE(cards.size(), 4u);
    // Card 0 is the fixed partner and the search starts at 1, so -1 still means not found. Names
    // A, B, A, B give other = 1 and same = 2.
    int same = -1, other = -1;
    for (int i = 1; i < static_cast<int>(cards.size()); ++i) {
        if (puzzles[i].name == puzzles[0].name && same < 0) same = i;
        if (puzzles[i].name != puzzles[0].name && other < 0) other = i;
    }
    ASSERT_TRUE(same > 0 && other > 0);
    // A wrong pair, shot while its crosses show (they go when the cards turn back).
    ASSERT_TRUE(f.tapObject(&cards[0]->gameObject()));
    ASSERT_TRUE(f.tapObject(&cards[other]->gameObject()));
    f.seconds(1.2);
    ASSERT_NE(shell::verdictMark(cards[other]->gameObject()), nullptr);
    // The box is measured together with the shot, because the cross is gone by the time the right
    // pair is played.
    const Box wrongBox = markBox(cards[other]->gameObject());
    const std::string wrongShot = shot("memory-wrong");
    // Card 0 is used again for the right pair, so the wrong pair has to turn back first.
    f.seconds(1);
    EXPECT_EQ(shell::verdictMark(cards[other]->gameObject()), nullptr) << "the cross stays on a turned card";
    // A right pair, shot while its ticks show where the cards were.
    ASSERT_TRUE(f.tapObject(&cards[0]->gameObject()));
    ASSERT_TRUE(f.tapObject(&cards[same]->gameObject()));
    f.seconds(1.2);
    const Box rightBox = markBox(cards[same]->gameObject());
    const std::string rightShot = shot("memory-right");
    // The two marks are never on screen together here, so the comparison runs across two images
    // instead of going through check.
    EXPECT_EQ(differ(rightShot, rightBox, wrongShot, wrongBox), 0) << lastReport_;
    f.seconds(1);
    EXPECT_EQ(shell::verdictMark(cards[same]->gameObject()), nullptr) << "the tick outlives the found pair";
}

TEST_F(ColourBlindFeedback, TwoColumnPairs) {
    ASSERT_TRUE(f.load("NurseryDilemma"));
    f.steps(30);
    auto* game = f.engine().findObjectOfType<TwoColumnMatch>();
    ASSERT_NE(game, nullptr);
    bool judged = false, lastRight = false;
    game->onJudged.addListener([&](bool right, int, int) { judged = true, lastRight = right; });
    ui::Button* a = game->buttonsA[0].get();
    ui::Button *right = nullptr, *wrong = nullptr;
    Box wrongBox;
    std::string wrongShot;
    for (auto& h : game->buttonsB) {
        if (right && wrong) break;
        // Cleared for each try, so a verdict from the previous pair cannot stand in for one that
        // never came.
        judged = false;
        ASSERT_TRUE(f.tapObject(&a->gameObject()));
        ASSERT_TRUE(f.tapObject(&h->gameObject()));
        ASSERT_TRUE(judged);
        if (lastRight && !right) right = h.get();
        if (!lastRight && !wrong) {
            wrong = h.get();
            // Shot before the cross goes.
            f.seconds(0.5);
            wrongBox = markBox(wrong->gameObject());
            wrongShot = shot("pairs-wrong");
        }
        // The search ends at the first right pair, so a wrong button has to come before it in
        // buttonsB for the assert below to hold.
        if (right) break;
    }
    ASSERT_TRUE(right && wrong);
    f.seconds(0.8);
    EXPECT_EQ(shell::verdictMark(wrong->gameObject()), nullptr) << "a wrong pair's cross stays";
    EXPECT_NE(shell::verdictMark(a->gameObject()), nullptr) << "a found pair keeps its tick";
    EXPECT_EQ(differ(shot("pairs-right"), markBox(right->gameObject()), wrongShot, wrongBox), 0)
        << lastReport_;
    game->ResetGame();
    f.steps(2);
    EXPECT_EQ(shell::verdictMark(a->gameObject()), nullptr) << "a new game starts with marks left over";
}

TEST_F(ColourBlindFeedback, DragLinePictures) {
    ASSERT_TRUE(f.load("ClassDilemma"));
    f.steps(30);
    ObjectMatchingGame* picture = nullptr;
    ObjectMatchForm *form = nullptr, *otherForm = nullptr;
    // Inactive pictures and forms are skipped, since a drag can only reach what is on screen.
    for (auto* p : f.engine().activeScene()->findObjectsOfType<ObjectMatchingGame>()) {
        if (!p->gameObject().activeInHierarchy()) continue;
        picture = p;
        break;
    }
    ASSERT_NE(picture, nullptr);
    for (auto* fm : f.engine().activeScene()->findObjectsOfType<ObjectMatchForm>()) {
        if (!fm->gameObject().activeInHierarchy()) continue;
        (fm->Get_ID() == picture->matchId ? form : otherForm) = fm;
    }
    ASSERT_TRUE(form && otherForm);
    // World positions become pixels because the played drag command works in screen coordinates.
    // The extra frames let the game judge the line before a mark is looked for.
    auto drag = [&](GameObject& to) {
        Vec2 a = f.worldToPixel(picture->transform().position().xy());
        Vec2 b = f.worldToPixel(to.transform().position().xy());
        f.play("drag " + std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x) + " " +
               std::to_string(b.y) + " 8");
        f.steps(3);
    };
    drag(otherForm->gameObject());
    ASSERT_NE(shell::verdictMark(picture->gameObject()), nullptr) << "a wrong line left no cross";
    f.seconds(0.5);
    // The cross is measured on the picture the line started from, while the tick below is measured
    // on the form it was drawn to.
    const Box wrongBox = markBox(picture->gameObject());
    const std::string wrongShot = shot("lines-wrong");
    f.seconds(0.5);
    drag(form->gameObject());
    f.seconds(0.6);
    EXPECT_EQ(differ(shot("lines-right"), markBox(form->gameObject()), wrongShot, wrongBox), 0)
        << lastReport_;
}

} // namespace
