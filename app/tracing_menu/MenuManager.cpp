/*
 * Shows one panel of the tracing menu according to the kind held in MenuNavigationState, and lets
 * buttons switch panels by the method names registered in reflect. The four item menus go through
 * showOnly, while going back also resets the remembered kind. Panels that are not set are skipped.
 */
#include "tracing_menu/MenuManager.h"

#include "tracing_menu/MenuNavigationState.h"

namespace {
void setActive(const slate::Handle<slate::GameObject>& panel, bool on) {
    if (auto* p = panel.get()) p->setActive(on);
}
} // namespace

void MenuManager::start() {
    const std::string& previous = MenuNavigationState::PreviousMenu();
    // The texts must match exactly what the button handlers store; an unknown kind ends at the
    // choice menu.
    if (previous == "capital")
        ShowCapitalLettersMenu();
    else if (previous == "small")
        ShowSmallLettersMenu();
    else if (previous == "numbers")
        ShowNumbersMenu();
    else if (previous == "hindi" && hindiMenu)
        ShowHindiMenu();
    else
        ShowChoiceMenu();
}

// Hides the choice menu and gives each item menu the result of comparing it with the wanted panel,
// so one call both opens that panel and closes the others.
void MenuManager::showOnly(const slate::Handle<slate::GameObject>& panel) {
    setActive(choiceMenu, false);
    setActive(capitalLettersMenu, panel == capitalLettersMenu);
    setActive(smallLettersMenu, panel == smallLettersMenu);
    setActive(numbersMenu, panel == numbersMenu);
    setActive(hindiMenu, panel == hindiMenu);
}

void MenuManager::ShowChoiceMenu() {
    setActive(choiceMenu, true);
}
void MenuManager::ShowCapitalLettersMenu() {
    showOnly(capitalLettersMenu);
}
void MenuManager::ShowSmallLettersMenu() {
    showOnly(smallLettersMenu);
}
void MenuManager::ShowNumbersMenu() {
    showOnly(numbersMenu);
}
void MenuManager::ShowHindiMenu() {
    showOnly(hindiMenu);
}

void MenuManager::OnBackButtonClick() {
    // Without this reset, the next start of the menu scene would reopen the panel the child has
    // just left.
    MenuNavigationState::PreviousMenu("choice");
    ShowChoiceMenu();
}

void MenuManager::reflect(slate::TypeBuilder<MenuManager>& t) {
    t.field("choiceMenu", &MenuManager::choiceMenu);
    t.field("capitalLettersMenu", &MenuManager::capitalLettersMenu);
    t.field("smallLettersMenu", &MenuManager::smallLettersMenu);
    t.field("numbersMenu", &MenuManager::numbersMenu);
    t.field("hindiMenu", &MenuManager::hindiMenu);
    t.method("ShowChoiceMenu", &MenuManager::ShowChoiceMenu);
    t.method("ShowCapitalLettersMenu", &MenuManager::ShowCapitalLettersMenu);
    t.method("ShowSmallLettersMenu", &MenuManager::ShowSmallLettersMenu);
    t.method("ShowNumbersMenu", &MenuManager::ShowNumbersMenu);
    t.method("ShowHindiMenu", &MenuManager::ShowHindiMenu);
    t.method("OnBackButtonClick", &MenuManager::OnBackButtonClick);
}
