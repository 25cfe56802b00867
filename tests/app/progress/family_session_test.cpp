// A family's afternoon, played through input scripts on the shipped screens: Asha is chosen on
// "Who is playing?", traces A and B (B after a wrong start), answers five quiz questions (two
// wrong) and plays one memory game; the class screen's picture hands over to Ravi, who traces C.
// After the app starts again each child's progress page shows exactly that child's play, with
// the stated states. The pages are kept as screenshots (<build>/screenshots/progress_*.png).
#include "memory/GameController.h"
#include "progress/ChildrenEditor.h"
#include "progress/ProgressView.h"
#include "progress_support.h"
#include "quiz/GameManager.h"

#include "engine/ui/rect_transform.h"
#include "support/shipped_content.h"
#include "support/stroke_script.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

using namespace progress_test;
using progress::ItemState;
namespace fs = std::filesystem;

namespace {

slate::testing::FixtureOptions device(const fs::path& dir, int w = 1080, int h = 1920) {
    slate::testing::FixtureOptions o;
    o.dataDir = dir;
    o.width = w;
    o.height = h;
    return o;
}

// "tap X Y" on the middle of a UI object, in the script's top-left pixels.
std::string tapOn(SceneFixture& f, slate::GameObject* obj) {
    EXPECT_NE(obj, nullptr);
    if (!obj) return "";
    slate::Rect r = obj->getComponent<slate::ui::RectTransform>()->worldRect(); // bottom-left origin
    char buf[64];
    std::snprintf(buf, sizeof buf, "tap %.1f %.1f\n", r.x + r.w / 2, f.height() - (r.y + r.h / 2));
    return buf;
}

nlohmann::json strokesOf(const std::string& group, const std::string& name) {
    std::ifstream in(std::string(SLATE_CONTENT_DIR) + "/tracing/strokes.json");
    auto j = nlohmann::json::parse(in);
    for (auto& it : j["items"][group])
        if (it["name"] == name) return it["strokes"];
    return {};
}

// The finger along every stroke, one move per point; with `wrongStart`, first a press on the
// first stroke's far end (where it ends, not where it starts).
std::string traceScript(const nlohmann::json& strokes, bool wrongStart) {
    std::ostringstream s;
    char buf[96];
    if (wrongStart) {
        const auto& end = strokes[0].back();
        std::snprintf(buf, sizeof buf, "down w %.4f %.4f\nup w %.4f %.4f\nwait 10\n", end[0].get<double>(),
                      end[1].get<double>(), end[0].get<double>(), end[1].get<double>());
        s << buf;
    }
    s << slate::testing::strokeSteps(strokes);
    s << "wait 30\n";
    return s.str();
}

void trace(SceneFixture& f, const std::string& letter, bool wrongStart) {
    f.prefs().setString("LetterCase", "capital");
    f.prefs().setString("SelectedLetter", letter);
    f.prefs().setInt("SelectedLetterIndex", letter[0] - 'A');
    ASSERT_TRUE(f.load("Alphabet Tracing MainGame"));
    f.seconds(4); // the instruction and the letter's name
    ASSERT_EQ(f.play(traceScript(strokesOf("capital", letter), wrongStart)), "");
    ASSERT_TRUE(f.logs.contains("Game ended.")) << letter;
    f.logs.clear();
}

// Five answers: the first two questions wrong once, then right; the third right away.
void answerFiveQuestions(SceneFixture& f) {
    ASSERT_TRUE(f.load("EnglishQuiz"));
    f.seconds(3);
    for (int q = 0; q < 3; ++q) {
        auto* gm = f.engine().findObjectOfType<GameManager>();
        ASSERT_NE(gm, nullptr);
        for (int i = 0; i < 600 && (!gm->CurrentQuestion() || gm->ShownAnswers().empty()); ++i)
            f.step();
        const Question* question = gm->CurrentQuestion();
        ASSERT_NE(question, nullptr);
        const std::string right = question->options[question->correctOptionIndex];
        slate::GameObject *rightButton = nullptr, *wrongButton = nullptr;
        for (auto& [button, clip] : gm->ShownAnswers()) {
            std::string text;
            for (auto* child : button->gameObject().transform().children())
                if (auto* l = child->getComponent<slate::ui::Label>()) text = l->text;
            (text == right ? rightButton : wrongButton) = &button->gameObject();
        }
        ASSERT_TRUE(rightButton && wrongButton);
        std::string script;
        if (q < 2) script += tapOn(f, wrongButton) + "wait 60\n";
        script += tapOn(f, rightButton);
        ASSERT_EQ(f.play(script), "");
        // The child goes on with the next button the right answer brings up.
        for (int i = 0; i < 600 && !gm->nextButton->gameObject().activeInHierarchy(); ++i)
            f.step();
        ASSERT_EQ(f.play(tapOn(f, &gm->nextButton->gameObject()) + "wait 30\n"), "");
        ASSERT_NE(gm->CurrentQuestion(), question);
    }
}

void playOneMemoryGame(SceneFixture& f) {
    ASSERT_TRUE(f.load("CrackThePuzzle"));
    f.seconds(2);
    auto* gc = f.engine().findObjectOfType<GameController>();
    ASSERT_NE(gc, nullptr);
    auto cards = gc->Buttons();
    const auto& deal = gc->GamePuzzles();
    std::map<std::string, std::vector<int>> byName;
    for (int i = 0; i < static_cast<int>(deal.size()); ++i)
        byName[deal[i].name].push_back(i);
    std::string script;
    for (auto& [name, idx] : byName)
        script +=
            tapOn(f, &cards[idx[0]]->gameObject()) + tapOn(f, &cards[idx[1]]->gameObject()) + "wait 70\n";
    ASSERT_EQ(f.play(script), "");
    ASSERT_TRUE(f.scene().find("Canvas/WinText")->activeSelf());
}

// From "Who is playing?", the card of the child with this name.
void choose(SceneFixture& f, const std::string& name, std::int64_t id) {
    ASSERT_TRUE(settle(f));
    ASSERT_EQ(f.engine().activeSceneName(), "WhoIsPlaying");
    ASSERT_EQ(labelText(f, "Canvas/Children/Child" + std::to_string(id) + "/Caption"), name);
    ASSERT_EQ(f.play(tapOn(f, f.scene().find("Canvas/Children/Child" + std::to_string(id))) + "wait 5\n"),
              "");
    ASSERT_TRUE(settle(f));
    ASSERT_TRUE(settle(f));
    ASSERT_EQ(record(f).activeChild(), id);
}

progress::ProgressData pageOf(SceneFixture& f, std::int64_t child, const std::string& shot) {
    ChildrenEditor::shownChild = child;
    EXPECT_TRUE(f.load("Progress"));
    EXPECT_TRUE(settle(f));
    f.seconds(1);
    EXPECT_TRUE(f.screenshot(slate::testing::screenshotFile("progress_" + shot + ".png")));
    // Further down the page: practise next, the charts and the totals.
    char drag[96];
    std::snprintf(drag, sizeof drag, "drag %d %d %d %d 12\nwait 40\n", f.width() / 2, f.height() * 17 / 20,
                  f.width() / 2, f.height() / 10);
    EXPECT_EQ(f.play(std::string(drag) + drag), "");
    EXPECT_TRUE(f.screenshot(slate::testing::screenshotFile("progress_" + shot + "_lower.png")));
    auto* view = f.engine().findObjectOfType<ProgressView>();
    return view && view->data() ? *view->data() : progress::ProgressData{};
}

const progress::ItemProgress& item(const progress::ProgressData& d, const std::string& name) {
    for (const auto& i : d.items)
        if (i.item == name) return i;
    static progress::ItemProgress none;
    return none;
}

} // namespace

TEST(FamilySession, AshaAndRaviPlayAndAfterARestartEachPageShowsOnlyTheirOwn) {
    const fs::path dir = fs::temp_directory_path() / ("slate-family-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::int64_t asha = 0, ravi = 0;
    {
        SceneFixture f(device(dir));
        // The record's clock follows the run's own, so minutes played are the frames played.
        const std::int64_t started = record(f).wallClock();
        record(f).wallClock = [&f, started] {
            return started + static_cast<std::int64_t>(f.engine().clock().time() * 1000);
        };
        ASSERT_TRUE(settle(f));
        asha = addChild(f, "Asha", 6, "LKG").id;
        ravi = addChild(f, "Ravi", 3, "UKG").id;
        ASSERT_TRUE(f.load("ClassSelection"));
        choose(f, "Asha", asha);
        EXPECT_EQ(f.engine().activeSceneName(), "LKGRealD1Demo");
        trace(f, "A", false);
        trace(f, "B", true);
        answerFiveQuestions(f);
        playOneMemoryGame(f);
        // Ravi's turn: the class screen's picture of the child playing hands over.
        ASSERT_TRUE(f.load("LKGRealD1Demo"));
        ASSERT_TRUE(settle(f));
        ASSERT_EQ(f.play(tapOn(f, f.scene().find("Canvas/ChildPicture")) + "wait 5\n"), "");
        choose(f, "Ravi", ravi);
        EXPECT_EQ(f.engine().activeSceneName(), "UKGRealD");
        trace(f, "C", false);
        ASSERT_TRUE(settle(f));
    }
    {
        SceneFixture f(device(dir));
        ASSERT_TRUE(settle(f));
        const auto a = pageOf(f, asha, "asha_portrait");
        const auto r = pageOf(f, ravi, "ravi_portrait");
        EXPECT_EQ(labelText(f, "Canvas/Page/Viewport/Content/ChildName"), "Ravi");
        for (const auto& it : a.items) {
            const bool played = it.item == "capital:A" || it.item == "capital:B";
            EXPECT_EQ(it.state, played ? ItemState::Practising : ItemState::NotTried) << "Asha " << it.item;
        }
        for (const auto& it : r.items)
            EXPECT_EQ(it.state, it.item == "capital:C" ? ItemState::Practising : ItemState::NotTried)
                << "Ravi " << it.item;
        EXPECT_EQ(item(a, "capital:A").tries, 1);
        EXPECT_EQ(item(a, "capital:A").restarts, 0);
        EXPECT_EQ(item(a, "capital:B").tries, 1);
        EXPECT_EQ(item(a, "capital:B").restarts, 1) << "the wrong start";
        EXPECT_EQ(a.practiseNext.front(), "capital:B") << "started wrong today";
        int missed = 0;
        for (const auto& m : a.quizMisses)
            missed += m.wrong;
        EXPECT_EQ(missed, 2);
        std::map<std::string, int> played;
        for (const auto& t : a.totals)
            played[t.activity] = t.played;
        EXPECT_EQ(played, (std::map<std::string, int>{{"memory", 1}, {"quiz", 5}, {"tracing", 2}}));
        ASSERT_EQ(r.totals.size(), 1u);
        EXPECT_EQ(r.totals[0].activity, "tracing");
        EXPECT_EQ(r.totals[0].played, 1);
        EXPECT_TRUE(r.quizMisses.empty());
        // Asha played four screens for a while, Ravi one letter.
        EXPECT_GT(a.minutesPerDay.back(), 0.2f);
        EXPECT_GT(r.minutesPerDay.back(), 0.01f);
        EXPECT_GT(a.minutesPerDay.back(), 2 * r.minutesPerDay.back());
    }
    {
        SceneFixture f(device(dir, 1920, 1080));
        ASSERT_TRUE(settle(f));
        pageOf(f, asha, "asha_landscape");
    }
    fs::remove_all(dir);
}

// The grid of letters and numbers uses the page's width in either orientation: a wide screen
// lays it out in more columns (its cells as large as the page allows), and a tap finds the cell
// drawn under it at the right-hand end of the first row.
TEST(ProgressPage, TheGridFillsThePageWidthInBothOrientations) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        SceneFixture f(device({}, w, h));
        ASSERT_TRUE(settle(f));
        addChild(f, "Asha", 0, "LKG");
        ASSERT_TRUE(f.load("Progress"));
        ASSERT_TRUE(settle(f));
        auto* grid = part<slate::ui::Chart>(f, "Canvas/Page/Viewport/Content/Grid");
        ASSERT_NE(grid, nullptr);
        const slate::Rect r = grid->rectTransform()->worldRect();
        const int columns = grid->columnsIn(r.w, r.h);
        const float cell = std::min(r.w / columns, r.h / grid->rowsIn(r.w, r.h));
        EXPECT_GT(columns * cell, r.w * 0.9f) << "the cells reach across the page";
        if (w > h) {
            EXPECT_GT(columns, 10);
        }
        // The last cell of the first row, a little inside it.
        const int last = grid->cellAt({r.x + columns * cell - cell * 0.3f, r.y + r.h - cell * 0.5f});
        EXPECT_EQ(last, columns - 1);
    }
}
