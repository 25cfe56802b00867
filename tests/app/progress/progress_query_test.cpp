// The progress page's rules on a small record: the item states, practise next, quiz misses,
// minutes per day, and that one child's page never shows another's play.
#include "progress/ProgressQuery.h"
#include "progress_support.h"
#include "support/local_time.h"

#include <ctime>

using namespace progress_test;
using namespace slate::record;
using progress::ItemState;

namespace {

using slate::testing::localMs;
const progress::ItemProgress& item(const progress::ProgressData& d, const std::string& name) {
    for (const auto& i : d.items)
        if (i.item == name) return i;
    static progress::ItemProgress none;
    return none;
}
} // namespace

TEST(ProgressPage, StatesPractiseNextMissesAndMinutesFollowTheStatedRules) {
    SceneFixture f(slate::testing::nullRender());
    ASSERT_TRUE(settle(f));
    auto asha = addChild(f, "Asha", 0, "LKG");
    auto ravi = addChild(f, "Ravi", 1, "UKG");
    const auto now = localMs(2026, 3, 10);
    std::optional<progress::ProgressData> a, r;
    record(f).run<bool>(
        [&](RecordStore& s) {
            std::vector<StampedEvent> e;
            // A: clean on two days -> can do it. B: clean once, restarted today -> practising, failed
            // recently. C: clean twice on the same day only -> practising. 7: seen long ago.
            e.push_back({tracingDone("capital:A", 0, 0, 10, 0.2), asha.id, localMs(2026, 3, 8)});
            e.push_back({tracingDone("capital:A", 0, 0, 9, 0.2), asha.id, localMs(2026, 3, 9)});
            e.push_back({tracingDone("capital:B", 0, 0, 9, 0.2), asha.id, localMs(2026, 3, 1)});
            e.push_back({strokeOutcome("capital:B", 1, outcome::SlidOff, 1, 0, 2, 0.9), asha.id, now});
            e.push_back({tracingDone("capital:B", 1, 0, 15, 0.4), asha.id, now});
            e.push_back({tracingDone("capital:C", 0, 0, 9, 0.2), asha.id, localMs(2026, 3, 5, 9)});
            e.push_back({tracingDone("capital:C", 0, 0, 9, 0.2), asha.id, localMs(2026, 3, 5, 11)});
            e.push_back({tracingDone("number:7", 2, 0, 9, 0.2), asha.id, localMs(2026, 1, 5)});
            e.push_back({quizAnswer("EnglishQuiz", "D", "B", false, true, 2), asha.id, now});
            e.push_back({quizAnswer("EnglishQuiz", "D", "D", true, false, 2), asha.id, now});
            e.push_back({quizAnswer("EnglishQuiz", "E", "F", false, true, 2), asha.id, now});
            e.push_back({quizAnswer("EnglishQuiz", "E", "G", false, false, 2), asha.id, now});
            e.push_back({tracingDone("capital:Z", 0, 0, 9, 0.2), ravi.id, now});
            s.append(e, RecordStore::SessionSpan{asha.id, now - 20 * 60000, now});
            a = progress::queryProgress(s, asha.id, now);
            r = progress::queryProgress(s, ravi.id, now);
            return true;
        },
        [](const auto&) {});
    ASSERT_TRUE(settle(f));
    ASSERT_TRUE(a && r);
    EXPECT_EQ(a->items.size(), 26u + 26u + 101u);
    EXPECT_EQ(item(*a, "capital:A").state, ItemState::CanDo);
    EXPECT_EQ(item(*a, "capital:B").state, ItemState::Practising);
    EXPECT_EQ(item(*a, "capital:B").restarts, 1);
    EXPECT_EQ(item(*a, "capital:B").tries, 2);
    EXPECT_EQ(item(*a, "capital:C").state, ItemState::Practising);
    EXPECT_EQ(item(*a, "capital:Z").state, ItemState::NotTried);
    EXPECT_EQ(item(*r, "capital:Z").state, ItemState::Practising);
    EXPECT_EQ(item(*r, "capital:A").state, ItemState::NotTried);
    // Recently failed first, then practised but not seen for longest, then the first untried.
    EXPECT_EQ(a->practiseNext,
              (std::vector<std::string>{"capital:B", "number:7", "capital:C", "capital:D", "capital:E"}));
    ASSERT_EQ(a->quizMisses.size(), 2u);
    EXPECT_EQ(a->quizMisses[0].item, "E");
    EXPECT_EQ(a->quizMisses[0].wrong, 2);
    ASSERT_EQ(a->minutesPerDay.size(), 14u);
    EXPECT_FLOAT_EQ(a->minutesPerDay.back(), 20);
    EXPECT_EQ(a->dayLabels.back(), 20260310);
    EXPECT_FLOAT_EQ(a->learntPerWeek.back(), 1); // A, learnt this week
    EXPECT_TRUE(r->quizMisses.empty());
}
