#pragma once
// Switches the panels of the tracing menu scene, and at scene start reopens the panel
// of the kind of item the child chose last (the process-wide menu state).
#include "engine/core/component.h"
#include "engine/core/registry.h"

class MenuManager : public slate::Component {
  public:
    slate::Handle<slate::GameObject> choiceMenu;
    slate::Handle<slate::GameObject> capitalLettersMenu;
    slate::Handle<slate::GameObject> smallLettersMenu;
    slate::Handle<slate::GameObject> numbersMenu;
    slate::Handle<slate::GameObject> hindiMenu; // the Hindi letters and numerals (menu state "hindi")

    void ShowChoiceMenu();
    void ShowCapitalLettersMenu();
    void ShowSmallLettersMenu();
    void ShowNumbersMenu();
    void ShowHindiMenu();
    void OnBackButtonClick();

    void start() override;
    static void reflect(slate::TypeBuilder<MenuManager>& t);

  private:
    void showOnly(const slate::Handle<slate::GameObject>& panel);
};
