/*
 * Wires the tagged letter buttons so that a click stores the letter, its index and its case in the
 * preferences, records the case as the menu to reopen, and loads the tracing scene.
 */
#include "tracing_menu/AlphabetButtonHandler.h"

#include "engine/core/engine.h"
#include "engine/ui/selectable.h"
#include "tracing_menu/MenuNavigationState.h"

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
    const std::string letterCase = isCapitalLetters ? "capital" : "small";
    MenuNavigationState::PreviousMenu(letterCase);
    auto& prefs = engine().prefs();
    prefs.setString("SelectedLetter", name);
    int first = static_cast<unsigned char>(name[0]);
    // Counts from 'A', which is 65, in either case: a button named "c" gives 67 - 65 = 2. Only the
    // first character of the name matters.
    prefs.setInt("SelectedLetterIndex", std::toupper(first) - 65);
    prefs.setString("LetterCase", letterCase);
    prefs.save();
    engine().loadScene("Alphabet Tracing MainGame");
}

SLATE_COMPONENT(AlphabetButtonHandler)
