#pragma once
// A letter menu: every active button tagged "LetterButton" below it opens the tracing game
// on the letter the button is named after.
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace slate::ui {
class Button;
}

class AlphabetButtonHandler : public slate::Component {
  public:
    bool isCapitalLetters = true;

    void start() override;
    static void reflect(slate::TypeBuilder<AlphabetButtonHandler>& t) {
        t.field("isCapitalLetters", &AlphabetButtonHandler::isCapitalLetters);
    }

  private:
    void OnLetterClick(slate::ui::Button* button);
};
