/*
 * Turns a tap on a number button into the number the tracing game starts with. The button's name
 * carries the value: it is parsed, stored in the preferences as text and as a number, and the game
 * scene is loaded.
 */
#include "tracing_menu/NumberButtonHandler.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/selectable.h"
#include "tracing_menu/MenuNavigationState.h"

#include <charconv>

std::optional<int> NumberButtonHandler::parseNumber(const std::string& name) {
    const char* begin = name.data();
    const char* end = begin + name.size();
    if (begin != end && *begin == '+') { // from_chars takes '-' but not '+'
        ++begin;
        if (begin != end && *begin == '-') return std::nullopt;
    }
    int value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole name must be used up: "+7" gives 7 and "-7" gives -7, while "7a", "+", an empty
    // name and a value too large for int give nothing.
    if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
    return value;
}

void NumberButtonHandler::start() {
    for (auto* button : gameObject().getComponentsInChildren<slate::ui::Button>()) {
        if (!button->gameObject().compareTag("NumberButton")) continue;
        slate::Handle<slate::ui::Button> target(button);
        button->onClick.addListener([this, target] { OnNumberClick(target.get()); }, lifetime());
    }
}

void NumberButtonHandler::OnNumberClick(slate::ui::Button* button) {
    if (!button) return;
    const std::string& name = button->gameObject().name();
    slate::log::info("Number clicked: " + name);
    auto number = parseNumber(name);
    // Checked before anything is written, so a bad name leaves the menu state and the preferences
    // untouched.
    if (!number) {
        slate::log::error("Invalid number button name: " + name);
        return;
    }
    MenuNavigationState::PreviousMenu("numbers");
    auto& prefs = engine().prefs();
    prefs.setString("SelectedNumber", name);
    prefs.setInt("SelectedNumberIndex", *number);
    prefs.save();
    engine().loadScene("Alphabet Tracing MainGame");
}
