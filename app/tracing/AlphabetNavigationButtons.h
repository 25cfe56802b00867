#pragma once
// Button handlers of the tracing scene: next / previous item, restart, back to the menu.
// Next and previous store the new selection and reload the scene, so every tracing component
// starts fresh on the new item.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class AlphabetNavigationButtons : public slate::Component {
  public:
    void GoToMainMenu();
    void RestartGame();
    void GoToNextLevel();
    void GoToPreviousLevel();

    static void reflect(slate::TypeBuilder<AlphabetNavigationButtons>& t) {
        t.method("GoToMainMenu", &AlphabetNavigationButtons::GoToMainMenu);
        t.method("RestartGame", &AlphabetNavigationButtons::RestartGame);
        t.method("GoToNextLevel", &AlphabetNavigationButtons::GoToNextLevel);
        t.method("GoToPreviousLevel", &AlphabetNavigationButtons::GoToPreviousLevel);
    }

    void start() override;

  private:
    void Navigate(int direction);
    int numberItemCount() const;
};

// Diagnostic lines about the trace items as the scene comes alive.
class InitializationDebugger : public slate::Component {
  public:
    void awake() override;
};
