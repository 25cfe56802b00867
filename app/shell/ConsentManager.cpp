/*
 * Shows the consent notice at start while its stored flag is unset; acknowledging hides it and
 * saves the flag, so later starts leave it hidden.
 */
#include "shell/ConsentManager.h"

#include "engine/core/engine.h"
#include "shell/Panels.h"

void ConsentManager::start() {
    shell::show(consentPanel, !shell::flagSet(engine(), ConsentKey));
    // Shown whatever the flag says: only the consent panel depends on it.
    shell::show(otherPanel, true);
}

void ConsentManager::OnConsentAcknowledged() {
    shell::show(consentPanel, false);
    shell::setFlag(engine(), ConsentKey);
}

void ConsentManager::reflect(slate::TypeBuilder<ConsentManager>& t) {
    t.field("consentPanel", &ConsentManager::consentPanel);
    t.field("otherPanel", &ConsentManager::otherPanel);
    t.method("OnConsentAcknowledged", &ConsentManager::OnConsentAcknowledged);
}
