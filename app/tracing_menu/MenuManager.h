#pragma once
// Switches the four panels of the tracing menu scene, and at scene start reopens the panel
// of the kind of item the child chose last (the process-wide menu state).
#include "engine/core/component.h"
#include "engine/core/registry.h"

class MenuManager : public slate::Component {
  public:
    slate::Handle<slate::GameObject> choiceMenu;
    slate::Handle<slate::GameObject> capitalLettersMenu;
    slate::Handle<slate::GameObject> smallLettersMenu;
    slate::Handle<slate::GameObject> numbersMenu;

    void ShowChoiceMenu();
    void ShowCapitalLettersMenu();
    void ShowSmallLettersMenu();
    void ShowNumbersMenu();
    void OnBackButtonClick();

    void start() override;
    static void reflect(slate::TypeBuilder<MenuManager>& t);

  private:
    void showOnly(const slate::Handle<slate::GameObject>& panel);
};
