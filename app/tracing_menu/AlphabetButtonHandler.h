#pragma once
// A letter menu: every active button tagged "LetterButton" below it opens the tracing game
// on the letter the button is named after. A menu of another script ("hindi") lists its items
// in order; a button's letter is then found by its place in that list.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <string>
#include <vector>

namespace slate::ui {
class Button;
}

class AlphabetButtonHandler : public slate::Component {
  public:
    bool isCapitalLetters = true;
    std::string letterCase;           // empty: "capital" or "small" by isCapitalLetters
    std::vector<std::string> letters; // the items of such a menu, in the game's order

    void start() override;
    static void reflect(slate::TypeBuilder<AlphabetButtonHandler>& t) {
        t.field("isCapitalLetters", &AlphabetButtonHandler::isCapitalLetters);
        t.field("letterCase", &AlphabetButtonHandler::letterCase);
        t.field("letters", &AlphabetButtonHandler::letters);
    }

  private:
    void OnLetterClick(slate::ui::Button* button);
};
