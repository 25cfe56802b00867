// The four menu panels, the process-wide menu state and the letter and number buttons.
#include "menu_world.h"

#include "engine/ui/selectable.h"
#include "tracing_menu/MenuManager.h"
#include "tracing_menu/MenuNavigationState.h"
#include "tracing_menu/NumberButtonHandler.h"

#include <gtest/gtest.h>

using namespace menutest;

namespace {

// A menu scene with four panels; the sub-menus are authored with `subActive`.
json menuScene(bool subActive) {
    // Puts the flag in the object's own JSON, beside its name and components, so the panel has it
    // from load, before the manager first runs.
    auto panel = [&](const std::string& n, bool active) {
        json p = object(n, {fill()});
        p["active"] = active;
        return p;
    };
    // The choice panel is authored active in every scene built here, and just the three sub-menus
    // follow `subActive`. The manager gets its panels as paths below the root, so a panel renamed
    // here must be renamed in these settings too.
    return canvas({panel("Capital", subActive), panel("Small", subActive), panel("Numbers", subActive),
                   panel("Choice", true),
                   object("Menus", {component("MenuManager", {{"choiceMenu", "Canvas/Choice"},
                                                              {"capitalLettersMenu", "Canvas/Capital"},
                                                              {"smallLettersMenu", "Canvas/Small"},
                                                              {"numbersMenu", "Canvas/Numbers"}})})});
}

// A snapshot of the four flags. The defaulted equality lets one expectation compare them together,
// which also catches a panel that was wrongly left open. The braces in the cases follow the member
// order, choice first, while the scene lists the choice panel last.
struct Panels {
    bool choice, capital, small, numbers;
    bool operator==(const Panels&) const = default;
};
// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// `Panels`; a failed comparison then names each panel with its 0 or 1.
void PrintTo(const Panels& p, std::ostream* os) {
    *os << "{choice " << p.choice << ", capital " << p.capital << ", small " << p.small << ", numbers "
        << p.numbers << "}";
}
// Reads each panel's own flag, whatever its parents' flags are. The lookups are dereferenced
// directly, so the four panels must exist in the booted scene, and hidden ones must be found as
// well.
Panels panels(World& w) {
    return {w.find("Canvas/Choice")->activeSelf(), w.find("Canvas/Capital")->activeSelf(),
            w.find("Canvas/Small")->activeSelf(), w.find("Canvas/Numbers")->activeSelf()};
}

// `state` is stored before the scene boots, `subActive` is the authored flag of the sub-menus, and
// `expect` is what shows after one step. The label becomes part of the test name, so it has to be
// unique and made of letters, digits or underscores.
struct EntryCase {
    const char* label;
    std::string state;
    bool subActive;
    Panels expect;
};
// Short, stable test names and failure lines (the default prints the raw bytes).
void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.label;
}

class MenuEntry : public ::testing::TestWithParam<EntryCase> {};

// The state is set before the boot because the manager reads it when it starts. With "small" and
// all panels authored active, the step must raise one panel and lower three, giving {false, false,
// true, false}. With "Capital" nothing matches, so all four authored flags survive.
TEST_P(MenuEntry, TheLastKindOfChoiceReopensItsPanel) {
    World w;
    w.scene("Menu", {menuScene(GetParam().subActive)});
    MenuNavigationState::PreviousMenu(GetParam().state);
    w.boot("Menu");
    w.f().step();
    EXPECT_EQ(panels(w), GetParam().expect);
    EXPECT_EQ(MenuNavigationState::PreviousMenu(), GetParam().state)
        << "showing a panel never writes the state";
}

INSTANTIATE_TEST_SUITE_P(
    Menus, MenuEntry,
    ::testing::Values(EntryCase{"Choice", "choice", false, {true, false, false, false}},
                      // The choice handler only raises the choice menu: sub-menus keep their authored flags.
                      EntryCase{"ChoiceLeavesSubMenusAlone", "choice", true, {true, true, true, true}},
                      EntryCase{"Capital", "capital", false, {false, true, false, false}},
                      EntryCase{"Small", "small", true, {false, false, true, false}},
                      EntryCase{"Numbers", "numbers", true, {false, false, false, true}},
                      EntryCase{"UpperCaseIsNotCapital", "Capital", true, {true, true, true, true}},
                      EntryCase{"Empty", "", false, {true, false, false, false}},
                      EntryCase{"Unknown", "letters", false, {true, false, false, false}}),
    [](const auto& info) { return std::string(info.param.label); });

// Follows one path through the manager. "small" opens the small panel; going back raises the
// choice panel and stores "choice" but leaves the small flag set, hence two true values. Showing
// the numbers then lowers both, and the stored state stays "choice" because showing a panel does
// not write it.
TEST(Menus, BackFromASubMenuResetsTheStateAndKeepsTheSubMenuFlag) {
    World w;
    w.scene("Menu", {menuScene(false)});
    MenuNavigationState::PreviousMenu("small");
    w.boot("Menu");
    w.f().step();
    auto* m = w.f().engine().findObjectOfType<MenuManager>();
    m->OnBackButtonClick();
    EXPECT_EQ(MenuNavigationState::PreviousMenu(), "choice");
    EXPECT_EQ(panels(w), (Panels{true, false, true, false}));
    m->ShowNumbersMenu();
    EXPECT_EQ(panels(w), (Panels{false, false, false, true}));
    EXPECT_EQ(MenuNavigationState::PreviousMenu(), "choice");
}

// A letter menu and a numbers menu with hand-made buttons; both open the tracing game.
json buttonsScene() {
    // Each handler sits on the panel whose children are its buttons, and the tag decides which
    // children it wires. The odd buttons are there on purpose: a long name, an empty name, a
    // missing tag and a number name that does not parse.
    return canvas({
        object("Capital", {fill(), component("AlphabetButtonHandler", {{"isCapitalLetters", true}})},
               {gridButton("M", "LetterButton"), gridButton("Mango", "LetterButton"),
                gridButton("", "LetterButton"), gridButton("Z", "") /* untagged: not wired */}),
        object("Small", {fill(), component("AlphabetButtonHandler", {{"isCapitalLetters", false}})},
               {gridButton("m", "LetterButton"), gridButton("a", "LetterButton")}),
        object("Numbers", {fill(), component("NumberButtonHandler")},
               {gridButton("7", "NumberButton"), gridButton("100", "NumberButton"),
                gridButton("seven", "NumberButton"), gridButton("0", "NumberButton")}),
    });
}

// Takes a path below the canvas, such as "Capital/M". The object must exist, since the lookup is
// dereferenced at once.
slate::ui::Button* button(World& w, const std::string& path) {
    return w.find("Canvas/" + path)->getComponent<slate::ui::Button>();
}

// `letter` is the whole button name, while `index` is the zero-based place of its first letter in
// the alphabet, the same for both cases: 'M' and 'm' give 12, 'a' gives 0. "Mango" is therefore
// stored in full with index 12.
struct LetterCase {
    const char* label;
    std::string path;
    std::string state, letter, letterCase;
    int index;
};
// Short, stable test names and failure lines (the default prints the raw bytes).
void PrintTo(const LetterCase& c, std::ostream* os) {
    *os << c.label;
}

class LetterButtons : public ::testing::TestWithParam<LetterCase> {};

// The number keys are seeded first so that the test can tell "left alone" from "absent". The click
// does its recording at once, so state and prefs are checked before the next step.
TEST_P(LetterButtons, ChoosingALetterRecordsItAndOpensTheTracingGame) {
    World w;
    w.scene("Menu", {buttonsScene()});
    MenuNavigationState::PreviousMenu("choice");
    auto& f = w.boot("Menu");
    f.prefs().setString("SelectedNumber", "3");
    f.prefs().setInt("SelectedNumberIndex", 3);
    f.step();
    button(w, GetParam().path)->click();
    EXPECT_EQ(MenuNavigationState::PreviousMenu(), GetParam().state);
    EXPECT_EQ(f.prefs().getString("SelectedLetter"), GetParam().letter);
    // The fallback of -99 matches no expected index, so a key that was not written cannot pass as
    // the 0 expected for "a".
    EXPECT_EQ(f.prefs().getInt("SelectedLetterIndex", -99), GetParam().index);
    EXPECT_EQ(f.prefs().getString("LetterCase"), GetParam().letterCase);
    EXPECT_FALSE(f.prefs().dirty()) << "saved";
    EXPECT_EQ(f.prefs().getString("SelectedNumber"), "3") << "a letter leaves the number keys alone";
    EXPECT_EQ(f.prefs().getInt("SelectedNumberIndex"), 3);
    // The click just asks for the scene; the change is visible after this step.
    f.step();
    EXPECT_EQ(f.engine().activeSceneName(), "Alphabet Tracing MainGame");
}

INSTANTIATE_TEST_SUITE_P(Menus, LetterButtons,
                         ::testing::Values(LetterCase{"CapitalM", "Capital/M", "capital", "M", "capital", 12},
                                           LetterCase{"SmallM", "Small/m", "small", "m", "small", 12},
                                           LetterCase{"SmallA", "Small/a", "small", "a", "small", 0},
                                           LetterCase{"LongNameUsesItsFirstLetter", "Capital/Mango",
                                                      "capital", "Mango", "capital", 12}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Menus, ALetterButtonWithoutANameOrTagDoesNothing) {
    World w;
    w.scene("Menu", {buttonsScene()});
    MenuNavigationState::PreviousMenu("choice");
    auto& f = w.boot("Menu");
    f.step();
    // Reached by position, as the third child of the capital panel, because it has no name to look
    // up.
    w.find("Canvas/Capital")->transform().child(2)->getComponent<slate::ui::Button>()->click(); // named ""
    button(w, "Capital/Z")->click();
    f.step();
    EXPECT_EQ(f.engine().activeSceneName(), "Menu");
    EXPECT_FALSE(f.prefs().hasKey("SelectedLetter"));
    EXPECT_EQ(MenuNavigationState::PreviousMenu(), "choice");
    EXPECT_EQ(f.logs.countLevel(slate::log::Level::Error), 0);
}

// `name` is both the button to click and the string expected in the prefs. `index` is the parsed
// value itself, with no shift to a zero base: "7" gives 7 and "0" gives 0.
struct NumberCase {
    const char* label;
    std::string name;
    int index;
};
// Short, stable test names and failure lines (the default prints the raw bytes).
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.label;
}
class NumberButtons : public ::testing::TestWithParam<NumberCase> {};

// The mirror of the letter test: here the letter keys are seeded with values no number button
// would write, and must come through the click unchanged.
TEST_P(NumberButtons, ChoosingANumberRecordsItAndLeavesTheLetterKeys) {
    World w;
    w.scene("Menu", {buttonsScene()});
    auto& f = w.boot("Menu");
    f.prefs().setString("SelectedLetter", "Q");
    f.prefs().setInt("SelectedLetterIndex", 16);
    f.prefs().setString("LetterCase", "small");
    f.step();
    button(w, "Numbers/" + GetParam().name)->click();
    EXPECT_TRUE(f.logs.contains(slate::log::Level::Info, "Number clicked: " + GetParam().name));
    EXPECT_EQ(MenuNavigationState::PreviousMenu(), "numbers");
    EXPECT_EQ(f.prefs().getString("SelectedNumber"), GetParam().name);
    // The -1 fallback keeps a missing key apart from the valid index 0 of the "Zero" case.
    EXPECT_EQ(f.prefs().getInt("SelectedNumberIndex", -1), GetParam().index);
    EXPECT_EQ(f.prefs().getString("SelectedLetter"), "Q");
    EXPECT_EQ(f.prefs().getInt("SelectedLetterIndex"), 16);
    EXPECT_EQ(f.prefs().getString("LetterCase"), "small");
    f.step();
    EXPECT_EQ(f.engine().activeSceneName(), "Alphabet Tracing MainGame");
}

INSTANTIATE_TEST_SUITE_P(Menus, NumberButtons,
                         ::testing::Values(NumberCase{"Seven", "7", 7}, NumberCase{"Zero", "0", 0},
                                           NumberCase{"Hundred", "100", 100}),
                         [](const auto& info) { return std::string(info.param.label); });

// The click is logged before the name is parsed, so both lines appear. The failed parse ends the
// handling ahead of any write: no pref key, no new state, no scene change.
TEST(Menus, ANumberButtonWhoseNameIsNotANumberLogsAndStays) {
    World w;
    w.scene("Menu", {buttonsScene()});
    MenuNavigationState::PreviousMenu("choice");
    auto& f = w.boot("Menu");
    f.step();
    button(w, "Numbers/seven")->click();
    EXPECT_TRUE(f.logs.contains(slate::log::Level::Info, "Number clicked: seven"));
    EXPECT_TRUE(f.logs.contains(slate::log::Level::Error, "Invalid number button name: seven"));
    f.step();
    EXPECT_EQ(f.engine().activeSceneName(), "Menu");
    EXPECT_FALSE(f.prefs().hasKey("SelectedNumber"));
    EXPECT_EQ(MenuNavigationState::PreviousMenu(), "choice");
}

// Leading zeros do not switch to octal, so "007" is 7, and one sign is accepted.
TEST(Menus, NumberNamesParseAsPlainDecimals) {
    EXPECT_EQ(NumberButtonHandler::parseNumber("42"), 42);
    EXPECT_EQ(NumberButtonHandler::parseNumber("007"), 7);
    EXPECT_EQ(NumberButtonHandler::parseNumber("-3"), -3);
    EXPECT_EQ(NumberButtonHandler::parseNumber("+3"), 3);
    // The whole string has to be a number: spaces, trailing letters, a hex prefix, a fraction or a
    // second sign make it fail. 99999999999 is beyond a 32-bit int and yields nullopt instead of a
    // wrapped value.
    for (std::string bad : {"", "+", "-", "4 2", " 4", "4a", "0x10", "99999999999", "+-1", "1.5"})
        EXPECT_EQ(NumberButtonHandler::parseNumber(bad), std::nullopt) << "'" << bad << "'";
}

// Child 0 is the capital panel because `buttonsScene` lists it first; reordering that scene would
// hide another panel here.
TEST(Menus, ButtonsOnAPanelShownLaterAreWiredWhenItFirstShows) {
    World w;
    json scene = buttonsScene();
    scene["children"][0]["active"] = false; // the capital menu starts hidden
    w.scene("Menu", {scene});
    auto& f = w.boot("Menu");
    f.step();
    w.find("Canvas/Capital")->setActive(true);
    f.step(); // its handler starts now and wires the buttons
    button(w, "Capital/M")->click();
    EXPECT_EQ(f.prefs().getString("SelectedLetter"), "M");
}

} // namespace
