/*
 * Turns a tap on a letter button into the choice the tracing game starts with. At start the tagged
 * buttons get a listener; a tap then works out the kind of letter and its index, records both, and
 * loads the game scene. The kind also goes into MenuNavigationState, from which MenuManager picks
 * the panel to reopen.
 */
#include "tracing_menu/AlphabetButtonHandler.h"

#include "engine/core/engine.h"
#include "engine/ui/selectable.h"
#include "tracing_menu/MenuNavigationState.h"

#include <algorithm>
#include <cctype>

void AlphabetButtonHandler::start() {
    for (auto* button : gameObject().getComponentsInChildren<slate::ui::Button>()) {
        if (!button->gameObject().compareTag("LetterButton")) continue;
        slate::Handle<slate::ui::Button> target(button);
        button->onClick.addListener([this, target] { OnLetterClick(target.get()); }, lifetime());
    }
}

void AlphabetButtonHandler::OnLetterClick(slate::ui::Button* button) {
    if (!button) return;
    const std::string& name = button->gameObject().name();
    if (name.empty()) return;
    const std::string kind = !letterCase.empty() ? letterCase : isCapitalLetters ? "capital" : "small";
    int index = -1;
    if (!letters.empty()) {
        auto it = std::find(letters.begin(), letters.end(), name);
        if (it == letters.end()) return; // a button this menu does not list opens nothing
        index = static_cast<int>(it - letters.begin());
    } else {
        // Place in the Latin alphabet from the first character, in either case: "B" and "b" both
        // give 66 - 65 = 1.
        index = std::toupper(static_cast<unsigned char>(name[0])) - 65;
    }
    MenuNavigationState::PreviousMenu(kind);
    auto& prefs = engine().prefs();
    prefs.setString("SelectedLetter", name);
    prefs.setInt("SelectedLetterIndex", index);
    prefs.setString("LetterCase", kind);
    // Saved before the scene change, so the choice is stored by the time the load is asked for.
    prefs.save();
    engine().loadScene("Alphabet Tracing MainGame");
}
