/*
 * Sets the catalogue language, then reads it back to decide which mark is active.
 */
#include "shell/LanguageChoice.h"

#include "engine/core/messages.h"

void LanguageChoice::Choose(std::string code) {
    slate::messages(engine()).setLanguage(code);
    showMarks();
}

void LanguageChoice::showMarks() {
    // With a language other than "en" or "hi" both marks are hidden.
    const std::string& shown = slate::messages(engine()).language();
    if (auto* m = englishMark.get()) m->setActive(shown == "en");
    if (auto* m = hindiMark.get()) m->setActive(shown == "hi");
}
