#pragma once
// Which kind of menu the child last picked a trace item from: "choice", "capital", "small" or
// "numbers". It lives for the whole process (it survives scene loads) and is never stored:
// a fresh start always begins at "choice". Every comparison with it is exact.
#include <string>

class MenuNavigationState {
  public:
    // Read: MenuNavigationState::PreviousMenu(); write: MenuNavigationState::PreviousMenu("small").
    static const std::string& PreviousMenu();
    static void PreviousMenu(std::string value);

  private:
    // Made on first use, so the first reader of the process sees "choice".
    static std::string& previousMenu();
};
