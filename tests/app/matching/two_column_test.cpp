// The two-column matching games on buttons built in code: the correctness rules of the list
// order game and of the shuffling games, the shuffles with a fixed seed, reset and panels.
#include "matching/MatchManager.h"
#include "matching/NewMatchManager.h"
#include "matching/NewMatchManager1.h"

#include "support/scene_fixture.h"

#include "engine/ui/graphic.h"
#include "engine/ui/rich_label.h"
#include "engine/ui/selectable.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace slate;
using Items = std::vector<MatchItem>;

// A game with `na` A buttons and `nb` B buttons, each a Button with its label on a child.
template <class Game> struct Rig {
    // The raw pointers below lead into this fixture's scene and are good only as long as it lives.
    // No scene list is loaded and nothing is drawn, as every object is made in the constructor.
    slate::testing::SceneFixture f{[] {
        slate::testing::FixtureOptions o;
        o.render = platform::RenderBackend::Null;
        o.loadSceneList = false;
        return o;
    }()};
    Game* game = nullptr;
    std::vector<ui::Button*> a, b;
    ui::Label* score = nullptr;
    ui::Button* reset = nullptr;
    GameObject* panel1 = nullptr;
    GameObject* panel2 = nullptr;

    // The button counts are separate from the number of pairs, so a test can build columns that
    // are shorter or longer than the list.
    Rig(Items items, int na, int nb, uint64_t seed = 1) {
        Scene& s = f.emptyScene("Matching");
        GameObject* root = s.createObject("Game");
        // Kept inactive until its fields are filled and the generator is seeded. The game would
        // otherwise start up without pairs or buttons.
        root->setActive(false);
        panel1 = s.createObject("Panel1");
        panel2 = s.createObject("Panel2");
        auto button = [&](const std::string& name) {
            GameObject* o = s.createObject(name, panel1);
            o->addComponent<ui::RoundedRect>();
            auto* btn = o->addComponent<ui::Button>();
            GameObject* text = s.createObject("Text", o);
            // Only NewMatchManager gets rich labels. An ordinary if is enough, since both branches
            // compile for every game.
            if (std::is_same_v<Game, NewMatchManager>)
                text->addComponent<ui::RichLabel>();
            else
                text->addComponent<ui::Label>();
            return btn;
        };
        for (int i = 0; i < na; ++i)
            a.push_back(button("A" + std::to_string(i)));
        for (int i = 0; i < nb; ++i)
            b.push_back(button("B" + std::to_string(i)));
        score = s.createObject("Score")->addComponent<ui::Label>();
        GameObject* r = s.createObject("Reset");
        r->addComponent<ui::RoundedRect>();
        reset = r->addComponent<ui::Button>();
        game = root->addComponent<Game>();
        game->matchItems = std::move(items);
        for (auto* x : a)
            game->buttonsA.emplace_back(x);
        for (auto* x : b)
            game->buttonsB.emplace_back(x);
        game->scoreText = score;
        game->resetButton = reset;
        // This one must be if constexpr: the panel fields are assigned only for games built on
        // ShuffledTwoColumnMatch, and for the others the lines are not compiled.
        if constexpr (std::is_base_of_v<ShuffledTwoColumnMatch, Game>) {
            game->panel1 = panel1;
            game->panel2 = panel2;
        }
        // Seeded right before activation, so the start-up shuffles draw the first numbers of the
        // seed. The permutation test below repeats those draws with a generator of its own.
        f.engine().random().seed(seed);
        root->setActive(true);
        f.step();
    }
    std::string text(ui::Button* btn) const { return game->LabelText(btn); }
    // The first button of a column that shows `label` and is still enabled.
    int find(const std::vector<ui::Button*>& column, const std::string& label, int skip = -1) const {
        // Labels are compared with any markup included. Passing an index as skip finds the second
        // of two equal labels. Callers use the result as an index, so they should ask only for
        // labels that are on screen and enabled.
        for (int i = 0; i < static_cast<int>(column.size()); ++i)
            if (i != skip && text(column[i]) == label && column[i]->isInteractable()) return i;
        return -1;
    }
    // Counts from the creation of the rig, right and wrong together. A test that has already
    // judged something compares with an earlier value.
    int verdicts() const { return f.logs.count("Match Correct!") + f.logs.count("Match Incorrect!"); }
};

// ---------------------------------------------------------------------------- list order

struct OrderCase {
    const char* name;
    Items items;
    // The taps must lead to exactly one judgement, because the test checks for a single verdict
    // and reads `correct` as its result.
    std::vector<std::pair<char, int>> taps; // column and button index
    bool correct;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}
class ListOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ListOrder, JudgesByTheBTextsOfThePairsBehindTheButtons) {
    const OrderCase& c = GetParam();
    Rig<MatchManager> rig(c.items, static_cast<int>(c.items.size()), static_cast<int>(c.items.size()));
    for (size_t i = 0; i < c.items.size(); ++i) {
        EXPECT_EQ(rig.text(rig.a[i]), c.items[i].itemA);
        EXPECT_EQ(rig.text(rig.b[i]), c.items[i].itemB);
    }
    // Clicks go straight to the buttons, so neither layout nor pointer input plays a part in these
    // cases.
    for (auto [column, index] : c.taps)
        (column == 'A' ? rig.a : rig.b)[index]->click();
    EXPECT_EQ(rig.f.logs.count(c.correct ? "Match Correct!" : "Match Incorrect!"), 1);
    EXPECT_EQ(rig.verdicts(), 1);
    EXPECT_EQ(rig.score->text, c.correct ? "Score: 1" : "Score: 0");
    int a = -1, b = -1; // the choice that was judged: the last tap in each column
    for (auto [column, index] : c.taps)
        (column == 'A' ? a : b) = index;
    // For the taps A1, A0, B0 this gives a = 0 and b = 0: the replaced choice A1 is not the one
    // that gets switched off.
    EXPECT_EQ(rig.a[a]->isInteractable(), !c.correct);
    EXPECT_EQ(rig.b[b]->isInteractable(), !c.correct);
    // The choice is cleared after a wrong pair as well as after a right one. -1 means nothing is
    // chosen.
    EXPECT_EQ(rig.game->SelectedA(), -1);
    EXPECT_EQ(rig.game->SelectedB(), -1);
}

const Items kTwo{{"A1", "B1"}, {"A2", "B2"}};
// Cat and dog share a B text, so their B buttons are interchangeable. Dog (pair 1) with button B0
// compares "animal" with "animal" and is right, while dog with B2 compares "animal" with "flower"
// and is wrong.
const Items kSameB{{"cat", "animal"}, {"dog", "animal"}, {"rose", "flower"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, ListOrder,
    ::testing::Values(OrderCase{"SameRow", kTwo, {{'A', 0}, {'B', 0}}, true},
                      OrderCase{"OtherRow", kTwo, {{'A', 0}, {'B', 1}}, false},
                      OrderCase{"BThenA", kTwo, {{'B', 1}, {'A', 1}}, true},
                      OrderCase{"EqualBTextsCatWithDogsAnimal", kSameB, {{'A', 0}, {'B', 1}}, true},
                      OrderCase{"EqualBTextsDogWithCatsAnimal", kSameB, {{'A', 1}, {'B', 0}}, true},
                      OrderCase{"EqualBTextsButOtherPair", kSameB, {{'A', 1}, {'B', 2}}, false},
                      OrderCase{
                          "SecondTapInAColumnReplacesTheFirst", kTwo, {{'A', 1}, {'A', 0}, {'B', 0}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListOrderGame, FewerButtonsShowTheFirstPairsAndTooManyAreSwitchedOffWithAnError) {
    Rig<MatchManager> fewer(kSameB, 2, 2);
    EXPECT_EQ(fewer.text(fewer.b[1]), "animal");
    EXPECT_EQ(fewer.f.logs.countLevel(log::Level::Error), 0);

    // Two pairs for three A buttons leave button 2 without a pair. It is switched off and blanked,
    // and the error is logged once the game starts.
    Rig<MatchManager> many(kTwo, 3, 2);
    EXPECT_TRUE(many.f.logs.containsSubstring("column A has 3 buttons but only 2 pairs"));
    EXPECT_FALSE(many.a[2]->isInteractable());
    EXPECT_EQ(many.text(many.a[2]), "");
    many.a[2]->click();
    // If the extra button had counted as a choice, this click would complete a pair and produce a
    // verdict.
    many.b[0]->click();
    EXPECT_EQ(many.verdicts(), 0) << "the extra button has no handler";
    // Calls the handler directly, as a scene binding could. The index is refused with a log
    // message and no choice is made.
    many.game->OnButtonAClicked(7); // a binding with an index past the column
    EXPECT_TRUE(many.f.logs.containsSubstring("there is no button 7 in column A"));
    EXPECT_EQ(many.game->SelectedA(), -1);
}

// ---------------------------------------------------------------------------- shuffles

TEST(Shuffle, FisherYatesDrawsFromShrinkingRangesAndSwapsTheLastFreePlace) {
    struct Scripted {
        std::vector<int> draws;
        std::vector<std::pair<int, int>> ranges;
        // Plays back the listed draws and records the bounds asked for. The upper bound is
        // exclusive: four elements ask for (0, 4).
        int range(int lo, int hi) {
            ranges.emplace_back(lo, hi);
            int k = draws.front();
            draws.erase(draws.begin());
            return k;
        }
    };
    struct Case {
        std::vector<int> draws, expected;
    };
    for (const Case& c :
         {Case{{0, 0, 0}, {1, 2, 3, 0}}, Case{{3, 2, 1}, {0, 1, 2, 3}}, Case{{1, 2, 0}, {3, 0, 2, 1}}}) {
        Scripted r{c.draws, {}};
        std::vector<int> list{0, 1, 2, 3};
        // Draws 1, 2, 0 on 0 1 2 3: place 1 swaps with place 3, giving 0 3 2 1; place 2 swaps with
        // itself; place 0 swaps with place 1, giving 3 0 2 1. Draws 3, 2, 1 swap each place with
        // itself and change nothing.
        FisherYatesShuffle(list, r);
        EXPECT_EQ(list, c.expected);
        EXPECT_EQ(r.ranges, (std::vector<std::pair<int, int>>{{0, 4}, {0, 3}, {0, 2}}));
    }
    std::vector<int> one{5};
    Scripted none{{}, {}};
    FisherYatesShuffle(one, none);
    EXPECT_TRUE(none.ranges.empty()) << "a single element draws nothing";
}

template <class Game> class Shuffled : public ::testing::Test {};
using ShuffledGames = ::testing::Types<NewMatchManager, NewMatchManager1>;
// Each test below runs once for either game, so both must keep the same rules.
TYPED_TEST_SUITE(Shuffled, ShuffledGames);

const Items kSix{{"A", "a"}, {"B", "b"}, {"C", "c"}, {"D", "d"}, {"E", "e"}, {"F", "f"}};

TYPED_TEST(Shuffled, EachColumnGetsItsOwnPermutationFromTheSharedGenerator) {
    Rig<TypeParam> rig(kSix, 6, 6, 7);
    Random expected;
    expected.seed(7);
    Items copy = kSix;
    FisherYatesShuffle(copy, expected);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rig.text(rig.a[i]), copy[i].itemA);
    // The second shuffle goes on from the order the first one left, with the same generator.
    // Starting again from kSix or from a new seed would give other labels for column B.
    FisherYatesShuffle(copy, expected);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rig.text(rig.b[i]), copy[i].itemB);
    // The shuffles work on a copy. Correctness is judged against the authored list, so its pairs
    // must stay intact.
    EXPECT_EQ(rig.game->matchItems, kSix) << "the authored list keeps its order";
}

TYPED_TEST(Shuffled, EveryPairFoundByItsLabelsIsRightAndOthersAreWrong) {
    Rig<TypeParam> rig(kSix, 6, 6, 3);
    // Buttons are found by label, since after the shuffle their index no longer tells which pair
    // they show.
    int wrongB = rig.find(rig.b, "b");
    rig.a[rig.find(rig.a, "A")]->click();
    rig.b[wrongB]->click();
    EXPECT_EQ(rig.f.logs.count("Match Incorrect!"), 1);
    for (const MatchItem& item : kSix) {
        // B first for half of them: the order of the taps does not matter.
        int ia = rig.find(rig.a, item.itemA), ib = rig.find(rig.b, item.itemB);
        ASSERT_GE(ia, 0);
        ASSERT_GE(ib, 0);
        // A, B and C are tapped A first, D, E and F B first. The comma operator guarantees that
        // the left click comes before the right one.
        if (item.itemA < "D")
            rig.a[ia]->click(), rig.b[ib]->click();
        else
            rig.b[ib]->click(), rig.a[ia]->click();
        EXPECT_FALSE(rig.a[ia]->isInteractable());
        EXPECT_FALSE(rig.b[ib]->isInteractable());
    }
    EXPECT_EQ(rig.f.logs.count("Match Correct!"), 6);
    EXPECT_EQ(rig.score->text, "Score: 6");
    // Matched buttons cannot be chosen again.
    rig.a[0]->click();
    rig.b[0]->click();
    // One wrong and six right make seven. The two clicks on matched buttons have added nothing.
    EXPECT_EQ(rig.verdicts(), 7);
    EXPECT_EQ(rig.game->SelectedA(), -1);
}

TYPED_TEST(Shuffled, EqualATextsAcceptAnyBTextOfThosePairs) {
    Items items{{"cat", "meow"}, {"cat", "kitten"}, {"dog", "woof"}};
    Rig<TypeParam> rig(items, 3, 3, 5);
    // The second search skips the first result, because both buttons show "cat" and are still
    // enabled.
    int cat1 = rig.find(rig.a, "cat"), cat2 = rig.find(rig.a, "cat", cat1);
    rig.a[cat1]->click();
    // Either cat may take either sound: the pair is right if any listed item has these two texts.
    // The button need not come from the same item.
    rig.b[rig.find(rig.b, "kitten")]->click();
    rig.b[rig.find(rig.b, "meow")]->click();
    rig.a[cat2]->click();
    EXPECT_EQ(rig.f.logs.count("Match Correct!"), 2);
    rig.a[rig.find(rig.a, "dog")]->click();
    rig.b[rig.find(rig.b, "woof")]->click();
    EXPECT_EQ(rig.score->text, "Score: 3");
}

TYPED_TEST(Shuffled, FewerButtonsThanPairsShowADifferentSubsetInEachColumn) {
    Rig<TypeParam> rig(kSix, 3, 3, 11);
    std::set<std::string> shownA, shownB;
    for (int i = 0; i < 3; ++i) {
        shownA.insert(rig.text(rig.a[i]));
        shownB.insert(rig.text(rig.b[i]));
    }
    // A set drops duplicates, so three entries mean that no pair appears twice in a column.
    EXPECT_EQ(shownA.size(), 3u);
    EXPECT_EQ(shownB.size(), 3u);
    std::set<std::string> partners;
    for (auto& l : shownA)
        partners.insert(std::string(1, static_cast<char>(std::tolower(l[0]))));
    // Both sets hold three labels, so if they differ, at least one shown A label has no partner in
    // column B. Without that the loop below would check nothing.
    EXPECT_NE(partners, shownB) << "seed 11 leaves some labels without a partner on screen";
    // A label without its partner is never right.
    for (auto& l : shownA) {
        // Works for kSix only, where each B text is the lower-case form of its A text.
        std::string partner(1, static_cast<char>(std::tolower(l[0])));
        if (shownB.count(partner)) continue;
        rig.a[rig.find(rig.a, l)]->click();
        // With the partner missing, every B button is wrong, so the first one will do.
        rig.b[0]->click();
        EXPECT_EQ(rig.f.logs.count("Match Correct!"), 0);
        break;
    }
    EXPECT_EQ(rig.f.logs.countLevel(log::Level::Error), 0);
}

TYPED_TEST(Shuffled, ResetRelabelsReenablesAndLeavesExactlyOneHandlerPerButton) {
    Rig<TypeParam> rig(kSix, 6, 6, 2);
    rig.a[rig.find(rig.a, "C")]->click();
    rig.b[rig.find(rig.b, "c")]->click();
    ASSERT_EQ(rig.score->text, "Score: 1");
    // Repeated so that handlers which pile up would show: a reset that added one without removing
    // the old would reach two after the first round.
    for (int round = 0; round < 3; ++round) {
        rig.reset->click();
        EXPECT_EQ(rig.score->text, "Score: 0");
        for (auto* column : {&rig.a, &rig.b})
            for (auto* btn : *column) {
                EXPECT_TRUE(btn->isInteractable());
                EXPECT_EQ(btn->onClick.listenerCount(), 1);
            }
    }
    // The pair C and c has been judged already, so only the difference counts. The labels on the
    // two buttons are unknown here, and either verdict will do.
    int before = rig.verdicts();
    rig.a[0]->click();
    rig.b[0]->click();
    EXPECT_EQ(rig.verdicts(), before + 1) << "one judgement per complete choice";
}

TYPED_TEST(Shuffled, ResetKeepsAPendingChoiceWhichThenJudgesItsNewLabel) {
    Rig<TypeParam> rig(kSix, 6, 6, 9);
    rig.a[2]->click();
    ASSERT_EQ(rig.game->SelectedA(), 2);
    // The choice is kept as a button index and not as a text. After the reshuffle button 2 may
    // show another label, so its partner is worked out from the text read after the reset.
    rig.game->ResetGame();
    EXPECT_EQ(rig.game->SelectedA(), 2);
    std::string now = rig.text(rig.a[2]);
    std::string partner(1, static_cast<char>(std::tolower(now[0])));
    rig.b[rig.find(rig.b, partner)]->click();
    EXPECT_EQ(rig.f.logs.count("Match Correct!"), 1);
    EXPECT_FALSE(rig.a[2]->isInteractable());
}

TYPED_TEST(Shuffled, SwitchingPanelsShowsOneHidesTheOtherAndStartsAgain) {
    Rig<TypeParam> rig(kSix, 6, 6, 4);
    rig.a[rig.find(rig.a, "A")]->click();
    rig.b[rig.find(rig.b, "a")]->click();
    // A pair has been matched first, so a zero score and enabled buttons afterwards prove a
    // restart and not just an untouched game.
    rig.game->SwitchToPanel2();
    EXPECT_FALSE(rig.panel1->activeSelf());
    EXPECT_TRUE(rig.panel2->activeSelf());
    EXPECT_EQ(rig.score->text, "Score: 0");
    rig.game->SwitchToPanel1();
    EXPECT_TRUE(rig.panel1->activeSelf());
    EXPECT_FALSE(rig.panel2->activeSelf());
    for (auto* btn : rig.a)
        EXPECT_TRUE(btn->isInteractable());
}

TEST(RichLabelGame, MarkupInThePairsIsWrittenToTheRichLabelsAndComparedAsWritten) {
    // The tags are part of the strings that are compared. A search for a plain "B" would find
    // nothing.
    Items items{{"<b>A</b>", "<color=#E0529B>a</color>"}, {"<b>B</b>", "<color=#2F8FE0>b</color>"}};
    Rig<NewMatchManager> rig(items, 2, 2, 1);
    auto* label = rig.a[0]->gameObject().getComponentInChildren<ui::RichLabel>();
    ASSERT_NE(label, nullptr);
    // Searching backwards from position 0 can only match at the very start. Both A texts begin
    // with this tag, so the check holds whichever pair the shuffle put on the first button.
    EXPECT_EQ(label->text.rfind("<b>", 0), 0u);
    rig.a[rig.find(rig.a, "<b>B</b>")]->click();
    rig.b[rig.find(rig.b, "<color=#2F8FE0>b</color>")]->click();
    EXPECT_EQ(rig.f.logs.count("Match Correct!"), 1);
}

} // namespace
