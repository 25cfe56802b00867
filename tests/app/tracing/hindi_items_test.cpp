// The Hindi panel of the tracing menu and the Hindi items of the tracing game, on the shipped
// scenes: the panel lists the 49 letters and ० to ९ inside the screen in both orientations,
// choosing क opens it, and next / previous walk the Hindi items (wrapping at both ends).
#include "support/scene_fixture.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "tracing_menu/MenuNavigationState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using slate::testing::FixtureOptions;
using slate::testing::SceneFixture;

const char* kMenu = "AlphabetTracingMainMenu";
const char* kGame = "Alphabet Tracing MainGame";

// Takes the direct children in panel order, so an index here can be compared with the stored
// letter index. Only tagged children count. A missing panel gives an empty list, which the size
// checks of the callers report before anything is indexed.
std::vector<slate::GameObject*> hindiButtons(SceneFixture& f) {
    std::vector<slate::GameObject*> out;
    auto* content = f.scene().find("Canvas/Menus/HindiMenu/ScrollView/Viewport/Content");
    if (!content) return out;
    for (auto* b : content->transform().children())
        if (b->compareTag("LetterButton")) out.push_back(b);
    return out;
}

// The one trace item of the Hindi group that is open.
std::string openHindiItem(SceneFixture& f) {
    auto* group = f.scene().find("Item_Trace/Item_Sprite_Hindi");
    if (!group) return "<no Hindi group>";
    std::string open;
    for (auto* item : group->transform().children())
        if (item->activeSelf()) open += (open.empty() ? "" : ",") + item->name();
    return open;
}

TEST(HindiPanel, ListsEveryLetterAndNumeralInsideTheScreenInBothOrientations) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}, std::pair{720, 1600}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        FixtureOptions o;
        o.width = w;
        o.height = h;
        SceneFixture f(o);
        MenuNavigationState::PreviousMenu("hindi"); // reopens the panel last used
        ASSERT_TRUE(f.load(kMenu));
        f.steps(5);
        ASSERT_TRUE(f.scene().find("Canvas/Menus/HindiMenu")->activeInHierarchy());
        auto buttons = hindiButtons(f);
        // 49 letters at 0 to 48 and ten numerals at 49 to 58 make 59. It must stop the test when
        // wrong, as the lines below index up to 58.
        ASSERT_EQ(buttons.size(), 59u);
        EXPECT_EQ(buttons[0]->name(), "अ");
        EXPECT_EQ(buttons[13]->name(), "क");
        EXPECT_EQ(buttons[48]->name(), "ज्ञ");
        EXPECT_EQ(buttons[49]->name(), "०");
        EXPECT_EQ(buttons[58]->name(), "९");
        for (auto* b : buttons) {
            // Only the left and right edges are checked: the buttons sit in a scroll view, so rows
            // may run past its top or bottom.
            slate::Rect r = b->getComponent<slate::ui::RectTransform>()->worldRect();
            EXPECT_GE(r.x, 0) << b->name();
            EXPECT_LE(r.x + r.w, static_cast<float>(w)) << b->name();
        }
    }
}

TEST(HindiPanel, ChoosingKaOpensItAndNextAndPreviousWalkTheHindiItems) {
    SceneFixture f;
    // The menu state outlives a fixture, so "hindi" left by an earlier test would open the panel
    // without the choice button being used.
    MenuNavigationState::PreviousMenu("choice");
    ASSERT_TRUE(f.load(kMenu));
    f.steps(3);
    f.scene().find("Canvas/Menus/ChoiceMenu/Choices/HindiChoice")->getComponent<slate::ui::Button>()->click();
    f.steps(2);
    auto buttons = hindiButtons(f);
    ASSERT_EQ(buttons.size(), 59u);
    buttons[13]->getComponent<slate::ui::Button>()->click();
    f.steps(3);
    EXPECT_EQ(f.engine().activeSceneName(), kGame);
    EXPECT_EQ(MenuNavigationState::PreviousMenu(), "hindi");
    EXPECT_EQ(f.prefs().getString("LetterCase"), "hindi");
    EXPECT_EQ(f.prefs().getInt("SelectedLetterIndex"), 13);
    EXPECT_EQ(f.prefs().getString("SelectedLetter"), "क");
    EXPECT_EQ(openHindiItem(f), "क");
    EXPECT_EQ(f.logs.countLevel(slate::log::Level::Error), 0);

    // Finds a button by the method it is bound to, not by its place in the scene. It returns right
    // after the click, because the click can reload the scene and leave the list of buttons stale.
    auto press = [&](const char* method) {
        for (auto* b : f.scene().findObjectsOfType<slate::ui::Button>(false))
            for (auto& binding : b->clickBindings)
                if (binding.method == method) {
                    b->click();
                    f.steps(3);
                    return;
                }
        ADD_FAILURE() << "no button bound to " << method;
    };
    press("GoToNextLevel");
    EXPECT_EQ(openHindiItem(f), "ख");
    EXPECT_EQ(f.prefs().getString("SelectedLetter"), "ख");
    // From ख at 14, two steps back pass क at 13 and end at अः at 12, the last item before the
    // consonants.
    press("GoToPreviousLevel");
    press("GoToPreviousLevel");
    EXPECT_EQ(openHindiItem(f), "अः");

    // Moves the stored index without reloading, so ख's neighbour stays open until the press. Going
    // back from 0 must then give 58, and going on from 58 gives 0.
    f.prefs().setInt("SelectedLetterIndex", 0);
    press("GoToPreviousLevel");
    EXPECT_EQ(openHindiItem(f), "९") << "before the first item comes the last";
    press("GoToNextLevel");
    EXPECT_EQ(openHindiItem(f), "अ");
}

} // namespace
