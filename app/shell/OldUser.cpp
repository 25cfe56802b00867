/*
 * Steps through two panels, consent and then login, with a stored flag for each. Start picks the
 * panel from the flags, and each completion handler hides its own panel and saves its flag.
 */
#include "shell/OldUser.h"

#include "engine/core/engine.h"
#include "shell/Panels.h"

void OldUser::start() {
    if (shell::flagSet(engine(), ConsentKey)) {
        shell::show(consentPanel, false);
        shell::show(loginPanel, !shell::flagSet(engine(), LoginKey));
    } else {
        shell::show(consentPanel, true);
        shell::show(loginPanel, false);
    }
}

void OldUser::OnConsentAcknowledged() {
    shell::show(consentPanel, false);
    // ConsentManager uses the same key, so consent acknowledged on either screen counts for both.
    shell::setFlag(engine(), ConsentKey);
    // Login may have been completed earlier; its panel then stays closed.
    if (!shell::flagSet(engine(), LoginKey)) shell::show(loginPanel, true);
}

void OldUser::OnLoginComplete() {
    shell::show(loginPanel, false);
    shell::setFlag(engine(), LoginKey);
}

void OldUser::reflect(slate::TypeBuilder<OldUser>& t) {
    t.field("consentPanel", &OldUser::consentPanel);
    t.field("loginPanel", &OldUser::loginPanel);
    t.method("OnConsentAcknowledged", &OldUser::OnConsentAcknowledged);
    t.method("OnLoginComplete", &OldUser::OnLoginComplete);
}
