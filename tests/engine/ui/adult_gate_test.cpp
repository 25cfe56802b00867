// The adult gate: guarded buttons act only through it, wrong tries lock it, and nothing a child
// does around it (the back key, the screen around the card, leaving the screen) lets the action through.
#include "engine/core/messages.h"
#include "engine/core/scene.h"
#include "engine/ui/ui.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <set>

namespace {

using namespace slate;
using slate::testing::SceneFixture;

// A scene with one guarded button and a counter of how often its action really ran. The click
// listener holds this object's address, so a GateWorld has to stay where it was built and must not
// be copied.
struct GateWorld {
    SceneFixture f{slate::testing::nullRender()};
    int actions = 0;
    GameObject* button = nullptr;

    GateWorld() {
        Scene& s = f.emptyScene("Grown-ups");
        // In this JSON builder a brace list made up of string-keyed pairs becomes an object and
        // other lists become arrays, which is why "components" needs its extra level of braces
        // even for a single entry.
        nlohmann::json design = {{"name", "Canvas"},
                                 {"components", {{{"type", "Canvas"}}}},
                                 {"children",
                                  {{{"name", "Settings"},
                                    {"components",
                                     {{{"type", "RectTransform"}, {"sizeDelta", {300, 200}}},
                                      {{"type", "RoundedRect"}},
                                      {{"type", "Button"}},
                                      {{"type", "AdultOnly"}}}}}}}};
        GameObject* canvas = s.instantiateDesign(design, nullptr, "test canvas");
        button = canvas->transform().find("Settings");
        button->getComponent<ui::Button>()->onClick.addListener([this] { ++actions; });
        f.steps(2);
    }
    ui::AdultGate& gate() { return ui::AdultGate::of(f.engine()); }
    // An ASSERT returns from this helper and not from the test that called it: a failed tap is
    // reported, but the test carries on.
    void tapButton() { ASSERT_TRUE(f.tapObject(button)); }
    // Picks the smallest digit other than the first one asked for: 2 when the question starts with
    // 1, otherwise 1. It compares with the first digit alone, so the tap is sure to be wrong while
    // the gate is waiting for that digit. The final return is there for the compiler, since at
    // most one of nine candidates is skipped.
    int wrongDigit() {
        const auto& q = gate().question();
        for (int d = 1; d <= 9; ++d)
            if (d != q[0]) return d;
        return 0;
    }
};

TEST(AdultGate, AGuardedButtonActsOnlyOnceTheGateIsAnswered) {
    GateWorld w;
    w.tapButton();
    EXPECT_TRUE(w.gate().isOpen());
    EXPECT_EQ(w.actions, 0);
    // The question is in words: nothing on the card shows which digit is meant.
    const std::string text = w.gate().questionText(w.f.engine());
    EXPECT_EQ(std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }), 0)
        << text;
    const auto q = w.gate().question();
    // A set drops duplicates, so the sizes match when no digit repeats.
    EXPECT_EQ(std::set<int>(q.begin(), q.end()).size(), q.size()) << "three different digits";

    ASSERT_TRUE(w.f.answerAdultGate());
    EXPECT_EQ(w.actions, 1);
    // The next time asks again: passing once is not a standing permission.
    w.tapButton();
    EXPECT_TRUE(w.gate().isOpen());
    EXPECT_EQ(w.actions, 1);
}

TEST(AdultGate, ThreeWrongTriesLockItForTenSecondsEvenWhenReopened) {
    GateWorld w;
    w.tapButton();
    GameObject* root = w.gate().root();
    ASSERT_NE(root, nullptr);
    // The dimmed screen, the card itself and a wrong digit all count.
    ASSERT_TRUE(w.f.tapObject(root->transform().find("Card/Heading")));
    // A raw tap near the screen's corner, outside the card. It is followed by explicit steps so
    // that the gate has handled it before the third try.
    w.f.tap(20, 20);
    w.f.steps(2);
    ASSERT_TRUE(w.f.tapObject(w.gate().digitButton(w.wrongDigit())));
    EXPECT_TRUE(w.gate().locked(w.f.engine()));
    // Compares the message key and not the shown text, so the check holds in whatever language is
    // active.
    EXPECT_EQ(w.gate().root()->transform().find("Card/Question")->getComponent<ui::Label>()->message,
              "gate.locked");

    // The right answer does nothing while locked, and closing and reopening keeps the lock.
    EXPECT_FALSE(w.f.answerAdultGate());
    ASSERT_TRUE(w.f.tapObject(w.gate().root()->transform().find("Card/Close")));
    EXPECT_FALSE(w.gate().isOpen());
    w.tapButton();
    EXPECT_TRUE(w.gate().locked(w.f.engine()));
    EXPECT_FALSE(w.f.answerAdultGate());
    EXPECT_EQ(w.actions, 0);

    // The gate was reopened above and stays open while the time passes, so the lock has to lift by
    // itself, without another close and open.
    w.f.seconds(ui::AdultGate::kLockSeconds);
    EXPECT_FALSE(w.gate().locked(w.f.engine()));
    ASSERT_TRUE(w.f.answerAdultGate());
    EXPECT_EQ(w.actions, 1);
}

TEST(AdultGate, TwoWrongTriesDoNotLockAndAWrongDigitStartsAgain) {
    GateWorld w;
    w.tapButton();
    ASSERT_TRUE(w.f.tapObject(w.gate().digitButton(w.gate().question()[0])));
    ASSERT_TRUE(w.f.tapObject(w.gate().digitButton(w.wrongDigit())));
    ASSERT_TRUE(w.f.tapObject(w.gate().digitButton(w.wrongDigit())));
    // At most two taps so far were wrong, one short of the three that lock.
    EXPECT_FALSE(w.gate().locked(w.f.engine()));
    EXPECT_EQ(w.actions, 0);
    ASSERT_TRUE(w.f.answerAdultGate());
    EXPECT_EQ(w.actions, 1);
}

TEST(AdultGate, TheBackKeyClosesItAndReachesNothingBehind) {
    GateWorld w;
    w.tapButton();
    ASSERT_TRUE(w.gate().isOpen());
    bool seen = false;
    GameObject* probe = w.f.scene().createObject("Probe");
    // Reads the key straight from Input, as a screen's own code would, and not through UI events.
    // It writes through a pointer so that the result lands in the test's local variable.
    struct Watch : Component {
        bool* seen = nullptr;
        void update() override {
            if (engine().get<Input>()->getKeyDown(Key::Escape)) *seen = true;
        }
    };
    probe->addComponent<Watch>()->seen = &seen;
    w.f.play("key escape\nwait 2");
    EXPECT_FALSE(w.gate().isOpen());
    EXPECT_FALSE(seen);
    EXPECT_EQ(w.actions, 0);
    // With the gate closed the key is the screen's again.
    w.f.play("key escape\nwait 1");
    // Also proves that the probe works: had it been unable to see the key at all, the check above
    // would have passed for nothing.
    EXPECT_TRUE(seen);
}

TEST(AdultGate, LeavingTheScreenDropsTheAction) {
    GateWorld w;
    w.tapButton();
    ASSERT_TRUE(w.gate().isOpen());
    w.f.engine().loadEmptyScene("Elsewhere");
    // No step has run since the load, so the gate must be closed by the time loadEmptyScene
    // returns. The button belonged to the old scene and is not used again.
    EXPECT_FALSE(w.gate().isOpen());
    w.f.steps(2);
    EXPECT_EQ(w.actions, 0);
}

// An asker gone before the gate is answered gets nothing, even when it was already gone when it
// asked; an action asked for without any owner is done.
TEST(AdultGate, AnsweringForAGoneAskerDoesNothing) {
    GateWorld w;
    struct Case {
        const char* what;
        bool ownerGoneBeforeAsking;
        bool ownerGoneBeforeAnswer;
        bool hasOwner;
        int expected;
    };
    // The first and last rows look alike to expired(): a token whose owner has died and one that
    // never had an owner both report true. They expect 0 and 1, so the gate cannot decide by
    // expiry alone.
    const Case cases[] = {{"gone before asking", true, true, true, 0},
                          {"gone while asked", false, true, true, 0},
                          {"still there", false, false, true, 1},
                          {"no owner", false, false, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto owner = std::make_shared<int>(0);
        std::weak_ptr<void> token = owner;
        if (c.ownerGoneBeforeAsking) owner.reset();
        int done = 0;
        w.gate().ask(
            w.f.engine(), [&done] { ++done; }, c.hasOwner ? token : std::weak_ptr<void>{});
        ASSERT_TRUE(w.gate().isOpen());
        // A second reset of an owner already gone changes nothing, which lets the first row set
        // both flags.
        if (c.ownerGoneBeforeAnswer) owner.reset();
        ASSERT_TRUE(w.f.answerAdultGate());
        EXPECT_EQ(done, c.expected);
    }
}

TEST(AdultGate, AsksInTheLanguageShown) {
    GateWorld w;
    ASSERT_TRUE(messages(w.f.engine()).setLanguage("hi"));
    w.tapButton();
    const std::string text = w.gate().questionText(w.f.engine());
    // The parameter is unsigned because isalnum is undefined for negative values, and UTF-8 bytes
    // above 127 can be negative as plain char. In the default C locale such bytes are not
    // alphanumeric, so what gets counted is ASCII letters and digits, such as untranslated
    // English.
    EXPECT_EQ(std::count_if(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c); }), 0)
        << text;
    EXPECT_EQ(w.gate().root()->transform().find("Card/Close/Caption")->getComponent<ui::Label>()->shownText(),
              tr(w.f.engine(), "gate.not_now"));
    ASSERT_TRUE(w.f.answerAdultGate());
    EXPECT_EQ(w.actions, 1);
}

TEST(AdultGate, TheSettingSkipsItForScriptedRuns) {
    GateWorld w;
    w.f.engine().setSetting("adultGate", "off");
    w.tapButton();
    EXPECT_FALSE(w.gate().isOpen());
    // The action runs from the tap itself, with no answer given.
    EXPECT_EQ(w.actions, 1);
    EXPECT_TRUE(w.f.logs.contains("Adult gate is off (the adultGate setting)."));
    // Any other value keeps it.
    w.f.engine().setSetting("adultGate", "0");
    w.tapButton();
    EXPECT_TRUE(w.gate().isOpen());
    EXPECT_EQ(w.actions, 1);
}

TEST(AdultGate, DigitsAreFingerSizedAndApart) {
    GateWorld w;
    w.tapButton();
    std::vector<Rect> rects;
    for (int d = 1; d <= 9; ++d) {
        GameObject* b = w.gate().digitButton(d);
        ASSERT_NE(b, nullptr) << d;
        rects.push_back(b->getComponent<ui::RectTransform>()->worldRect());
    }
    for (size_t i = 0; i < rects.size(); ++i) {
        EXPECT_GE(rects[i].w, 190);
        EXPECT_GE(rects[i].h, 190);
        for (size_t j = i + 1; j < rects.size(); ++j) {
            // The gap along an axis is positive when the two lie apart on it and negative when
            // they overlap. For 200-wide buttons in one row at x = 0 and x = 232, gapX is 232 -
            // 200 = 32 and gapY is -200. The larger of the two counts, because being apart on one
            // axis is enough.
            const float gapX =
                std::max(rects[j].x - (rects[i].x + rects[i].w), rects[i].x - (rects[j].x + rects[j].w));
            const float gapY =
                std::max(rects[j].y - (rects[i].y + rects[i].h), rects[i].y - (rects[j].y + rects[j].h));
            EXPECT_GE(std::max(gapX, gapY), 32) << i << " " << j;
        }
    }
}

} // namespace
