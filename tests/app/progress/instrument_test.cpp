// Activities write what happened where they know it: a quiz answer with the right answer as
// its item, the answer chosen, right or wrong and whether it was the first try; a finished
// match-three board with its score, moves and time; each pair found with the wrong choices made
// for it (tapped pairs and drawn lines); each AR model once a visit.
#include "ar/ARModelController.h"
#include "match3/Board.h"
#include "matching/MatchManager.h"
#include "matching/ObjectMatchForm.h"
#include "matching/ObjectMatchingGame.h"
#include "matching/TwoColumnMatch.h"
#include "progress_support.h"
#include "quiz/GameManager.h"

#include "engine/render/camera.h"

#include <nlohmann/json.hpp>

using namespace progress_test;
using slate::storage::Value;

// Each test loads an activity's scene, drives its component or the pointer as a child would, then
// reads the LearningEvent table back in Id order and checks the rows. The read goes through
// record(f).run, which hands its result to a callback, so a settle has to come before the rows are
// looked at; recorded() wraps that for the later tests, with Kind, Item, Outcome, Count, Seconds
// and Data as columns 0 to 5. The quiz test has its own select, which begins with Activity and has
// no Seconds, so its column numbers differ.
TEST(Instrumented, AQuizAnswerIsRecordedWithTheChoiceAndWhetherItWasTheFirstTry) {
    SceneFixture f(slate::testing::nullRender());
    ASSERT_TRUE(settle(f));
    ASSERT_TRUE(f.load("EnglishQuiz"));
    f.steps(5);
    auto* gm = f.engine().findObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    const Question* q = gm->CurrentQuestion();
    ASSERT_NE(q, nullptr);
    const std::string right = q->options[q->correctOptionIndex];
    slate::ui::Button *rightButton = nullptr, *wrongButton = nullptr;
    std::string wrong;
    // Buttons are told apart by their label, so the order the answers are shown in does not
    // matter. With several wrong answers the last one wins, and wrongButton and wrong are set in
    // the same pass, so they stay on the same button.
    for (auto& [button, clip] : gm->ShownAnswers()) {
        std::string text;
        for (auto* child : button->gameObject().transform().children())
            if (auto* lab = child->getComponent<slate::ui::Label>()) text = lab->text;
        (text == right ? rightButton : wrongButton) = button;
        if (text != right) wrong = text;
    }
    ASSERT_TRUE(rightButton && wrongButton);
    wrongButton->click();
    f.seconds(0.5);
    rightButton->click();
    rightButton->click(); // taps after the right answer are not answers
    ASSERT_TRUE(settle(f));

    std::vector<std::vector<Value>> rows;
    // If the query fails, value_or leaves rows empty, and the size check below stops the test
    // before a row is indexed.
    record(f).run<std::vector<std::vector<Value>>>(
        [](slate::record::RecordStore& s) {
            return s.db().select(
                "SELECT Activity, Kind, Item, Outcome, Count, Data FROM LearningEvent ORDER BY Id");
        },
        [&](const auto& o) { rows = o.value.value_or(rows); });
    ASSERT_TRUE(settle(f));
    // Three clicks but two rows: the second tap on the right answer adds nothing.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::get<std::string>(rows[0][0]), "quiz");
    // The wrong answer's row still has the right answer as its item; the label that was tapped is
    // kept in Data under "answer".
    EXPECT_EQ(std::get<std::string>(rows[0][2]), right);
    EXPECT_EQ(std::get<std::string>(rows[0][3]), "wrong");
    EXPECT_EQ(std::get<std::string>(rows[1][3]), "right");
    EXPECT_EQ(std::get<std::int64_t>(rows[1][4]), 1); // not on the first try
    auto first = nlohmann::json::parse(std::get<std::string>(rows[0][5]));
    EXPECT_EQ(first["answer"], wrong);
    EXPECT_EQ(first["game"], "EnglishQuiz");
    EXPECT_EQ(std::get<std::int64_t>(rows[0][4]), 0); // the first try
    EXPECT_FALSE(first["picture"].get<std::string>().empty());
}

namespace {
using Rows = std::vector<std::vector<Value>>;
// The result callback writes to the local rows by reference, so the settle must come before the
// return; otherwise the caller could get an empty list and the callback a dead variable. A failed
// query also gives an empty list.
Rows recorded(SceneFixture& f, const std::string& activity) {
    Rows rows;
    record(f).run<Rows>(
        [activity](slate::record::RecordStore& s) {
            return s.db().select("SELECT Kind, Item, Outcome, Count, Seconds, Data FROM LearningEvent "
                                 "WHERE Activity = ? ORDER BY Id",
                                 {activity});
        },
        [&](const auto& o) { rows = o.value.value_or(rows); });
    EXPECT_TRUE(settle(f));
    return rows;
}
// A column of another type gives an empty string instead of a std::bad_variant_access, so the
// comparison fails with a readable line.
std::string str(const Value& v) {
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "";
}
// Gives -1 for a column that is not an integer, a value none of the expected counts can equal.
std::int64_t num(const Value& v) {
    return std::holds_alternative<std::int64_t>(v) ? std::get<std::int64_t>(v) : -1;
}
} // namespace

TEST(Instrumented, AFinishedMatchThreeBoardIsRecordedWithItsScoreMovesAndTime) {
    using namespace MatchThreeEngine;
    SceneFixture f(slate::testing::nullRender());
    ASSERT_TRUE(settle(f));
    ASSERT_TRUE(f.load("MatchJumble"));
    f.seconds(1.0);
    auto* board = f.engine().findObjectOfType<Board>();
    ASSERT_NE(board, nullptr);
    // Steps until the board is idle with nothing selected, for 1200 frames at most; reaching the
    // limit is not reported here.
    auto waitForBoard = [&] {
        for (int i = 0; i < 1200 && (board->IsBusy() || !board->Selection().empty()); ++i)
            f.step();
    };
    // One point below the threshold, so a single scoring move can finish the board.
    board->SetScore(board->scoreThreshold - 1);
    int moves = 0;
    // moves goes up after the body, so it counts the move that ended the board: if the panel opens
    // during the first move, the loop leaves with moves at 1, the Count expected in the row.
    for (; moves < 20 && !board->continuePanel->activeSelf(); ++moves) {
        auto move = TileDataMatrixUtility::FindBestMove(board->Matrix());
        ASSERT_TRUE(move);
        board->Select(board->GetTile(move->X1, move->Y1));
        board->Select(board->GetTile(move->X2, move->Y2));
        // Unlike waitForBoard this also stops once the panel is up, so a board still busy behind
        // it does not use up the 1200 frames.
        for (int i = 0; i < 1200 && !board->continuePanel->activeSelf() &&
                        (board->IsBusy() || !board->Selection().empty());
             ++i)
            f.step();
    }
    ASSERT_TRUE(board->continuePanel->activeSelf());
    auto rows = recorded(f, "match3");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(str(rows[0][2]), "finished");
    EXPECT_EQ(num(rows[0][3]), moves);
    EXPECT_GT(std::get<double>(rows[0][4]), 0.5);
    auto data = nlohmann::json::parse(str(rows[0][5]));
    EXPECT_EQ(data["score"], board->Score());
    // The next board counts its own moves.
    board->OnContinueButtonClick();
    waitForBoard();
    // Going on to the next board adds no row of its own.
    EXPECT_EQ(recorded(f, "match3").size(), 1u);
}

TEST(Instrumented, EachPairFoundIsRecordedWithTheWrongChoicesMadeForIt) {
    SceneFixture f(slate::testing::nullRender());
    ASSERT_TRUE(settle(f));
    ASSERT_TRUE(f.load("LKGRealDilemma"));
    f.steps(5);
    TwoColumnMatch* game = nullptr;
    // Only a game that is active in the hierarchy can be played; if several are, the last one
    // found is used.
    for (auto* g : f.scene().findObjectsOfType<TwoColumnMatch>())
        if (g->gameObject().activeInHierarchy()) game = g;
    ASSERT_NE(game, nullptr);
    // Finds the right-hand button whose label pairs with left-hand button i in matchItems,
    // whatever order the column is in, or -1 when there is none.
    auto partner = [&](int i) {
        for (int j = 0; j < static_cast<int>(game->buttonsB.size()); ++j) {
            // Pairs already found are passed over, so the later partner(1) cannot return a button
            // that has been used.
            if (!game->buttonsB[j]->isInteractable()) continue;
            for (auto& item : game->matchItems)
                if (item.itemA == game->LabelText(game->buttonsA[i].get()) &&
                    item.itemB == game->LabelText(game->buttonsB[j].get()))
                    return j;
        }
        return -1;
    };
    const int n = static_cast<int>(game->buttonsB.size());
    const int right0 = partner(0);
    ASSERT_GE(right0, 0);
    // Two wrong choices for the first pair, none for the second.
    game->OnButtonAClicked(0);
    // Stepping on from the right button gives two different wrong ones as long as the column has
    // at least three: with n = 3 and right0 = 2 they are 0 and 1.
    game->OnButtonBClicked((right0 + 1) % n);
    game->OnButtonAClicked(0);
    game->OnButtonBClicked((right0 + 2) % n);
    // This second has to show up in the pair's Seconds, which is checked to be at least 1.0.
    f.seconds(1.0);
    game->OnButtonAClicked(0);
    game->OnButtonBClicked(right0);
    // The second pair starts from the right-hand column, so both orders of tapping are covered.
    game->OnButtonBClicked(partner(1));
    game->OnButtonAClicked(1);
    auto rows = recorded(f, "matching");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(str(rows[0][0]), "pair");
    EXPECT_EQ(str(rows[0][1]), game->LabelText(game->buttonsA[0].get()) + " / " +
                                   game->LabelText(game->buttonsB[right0].get()));
    // The pair was found in the end, but a wrong choice on the way makes its outcome "wrong";
    // Count says how many there were.
    EXPECT_EQ(str(rows[0][2]), "wrong");
    EXPECT_EQ(num(rows[0][3]), 2);
    EXPECT_GE(std::get<double>(rows[0][4]), 1.0);
    EXPECT_EQ(str(rows[1][2]), "right");
    // The first pair's two misses are not carried over to the second.
    EXPECT_EQ(num(rows[1][3]), 0);
    EXPECT_EQ(nlohmann::json::parse(str(rows[1][5]))["game"], "LKGRealDilemma");
}

TEST(Instrumented, ALineDrawnToItsShadowIsRecordedWithTheWrongDropsBeforeIt) {
    SceneFixture f(slate::testing::nullRender());
    ASSERT_TRUE(settle(f));
    ASSERT_TRUE(f.load("ClassDilemma"));
    f.steps(5);
    std::vector<ObjectMatchingGame*> pictures;
    for (auto* g : f.scene().findObjectsOfType<ObjectMatchingGame>())
        if (g->gameObject().activeInHierarchy()) pictures.push_back(g);
    // One picture is dragged and the other's matchId supplies the wrong shadow to drop it on.
    ASSERT_GE(pictures.size(), 2u);
    auto formOf = [&](int id) -> ObjectMatchForm* {
        for (auto* form : f.scene().findObjectsOfType<ObjectMatchForm>())
            if (form->gameObject().activeInHierarchy() && form->Get_ID() == id) return form;
        return nullptr;
    };
    auto* cam = slate::render::Camera::main(f.engine());
    // Drags between two world points, flattened to z = 0 and turned into screen pixels. Press, six
    // moves and release each get a frame of their own; the third move is halfway.
    auto drag = [&](slate::Vec3 from, slate::Vec3 to) {
        auto screen = [&](slate::Vec3 w) { return cam->worldToScreenPoint({w.x, w.y, 0}).xy(); };
        f.input().mouseButtonDown(screen(from));
        f.step();
        for (int i = 1; i <= 6; ++i) {
            f.input().mouseMove(screen(from + (to - from) * (static_cast<float>(i) / 6)));
            f.step();
        }
        f.input().mouseButtonUp(screen(to));
        f.step();
    };
    ObjectMatchingGame* g = pictures[0];
    const slate::Vec3 home = g->transform().position();
    ASSERT_TRUE(formOf(pictures[1]->matchId) && formOf(g->matchId));
    drag(home, formOf(pictures[1]->matchId)->transform().position());
    f.seconds(0.6);
    drag(home, home + slate::Vec3{0.05f, 0.05f, 0}); // let go over nothing: not a choice
    f.seconds(0.6);
    drag(home, formOf(g->matchId)->transform().position());
    // The picture's component is switched off once its shadow is found, which shows that the last
    // drop was taken.
    ASSERT_FALSE(g->enabled());
    auto rows = recorded(f, "matching");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(str(rows[0][1]), g->gameObject().name());
    EXPECT_EQ(str(rows[0][2]), "wrong");
    // Two drags failed, but only the one that ended on another picture's shadow counts.
    EXPECT_EQ(num(rows[0][3]), 1);
}

TEST(Instrumented, EachModelShownIsRecordedOnceAVisit) {
    SceneFixture f(slate::testing::nullRender());
    ASSERT_TRUE(settle(f));
    ASSERT_TRUE(f.load("NurseryAR"));
    f.steps(5);
    auto* c = f.engine().findObjectOfType<ARModelController>();
    ASSERT_NE(c, nullptr);
    ASSERT_GE(c->models.size(), 2u);
    c->SelectModel(1);
    c->SelectModel(1);
    c->SelectModel(0);
    c->SelectModel(1);
    c->SelectModel(99); // no such model
    auto rows = recorded(f, "ar");
    // The selections 1, 1, 0, 1, 99 leave two rows, model 1 and then model 0: repeats are dropped
    // even after another model was shown, and an index out of range writes nothing.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(str(rows[0][1]), c->models[1]->name());
    EXPECT_EQ(str(rows[1][1]), c->models[0]->name());
    EXPECT_EQ(str(rows[1][2]), "viewed");
}
