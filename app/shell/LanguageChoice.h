#pragma once
// The "English / हिंदी" switch of the grown-ups' screens. The choice is remembered and every
// catalogue text on screen follows it at once, so a parent sees the effect of the tap.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <string>

class LanguageChoice : public slate::Component {
  public:
    // Shown on the button of the language in use (a tick), hidden on the other.
    slate::Handle<slate::GameObject> englishMark;
    slate::Handle<slate::GameObject> hindiMark;

    void ChooseEnglish() { Choose("en"); }
    void ChooseHindi() { Choose("hi"); }
    void Choose(std::string code);

    static void reflect(slate::TypeBuilder<LanguageChoice>& t) {
        t.field("englishMark", &LanguageChoice::englishMark);
        t.field("hindiMark", &LanguageChoice::hindiMark);
        t.method("ChooseEnglish", &LanguageChoice::ChooseEnglish);
        t.method("ChooseHindi", &LanguageChoice::ChooseHindi);
        t.method("Choose", &LanguageChoice::Choose);
    }
    void start() override { showMarks(); }

  private:
    void showMarks();
};
