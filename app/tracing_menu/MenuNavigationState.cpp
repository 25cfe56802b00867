/*
 * Keeps one menu name in a function-local static, which both public overloads reach through the
 * same private accessor.
 */
#include "tracing_menu/MenuNavigationState.h"

std::string& MenuNavigationState::previousMenu() {
    static std::string state = "choice";
    return state;
}

const std::string& MenuNavigationState::PreviousMenu() {
    return previousMenu();
}

void MenuNavigationState::PreviousMenu(std::string value) {
    previousMenu() = std::move(value);
}
