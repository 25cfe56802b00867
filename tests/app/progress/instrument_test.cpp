// Activities write what happened where they know it: a quiz answer with the right answer as
// its item, the answer chosen, right or wrong and whether it was the first try.
#include "progress_support.h"
#include "quiz/GameManager.h"

#include <nlohmann/json.hpp>

using namespace progress_test;
using slate::storage::Value;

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
    record(f).run<std::vector<std::vector<Value>>>(
        [](slate::record::RecordStore& s) {
            return s.db().select(
                "SELECT Activity, Kind, Item, Outcome, Count, Data FROM LearningEvent ORDER BY Id");
        },
        [&](const auto& o) { rows = o.value.value_or(rows); });
    ASSERT_TRUE(settle(f));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::get<std::string>(rows[0][0]), "quiz");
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
