/*
 * Decides at start whether the child's device has already been registered. If so it goes straight
 * on to the class selection; if not, the panels lead from welcome and consent to registration, and
 * completing that stores the flag and takes the same way out.
 */
#include "shell/RegistrationManager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "shell/Panels.h"
#include "shell/SceneLoader.h"

// Either key is enough. They are two separate entries whose names differ only in the final "d", so
// both must be checked.
bool RegistrationManager::IsRegistered(slate::Engine& engine) {
    return shell::flagSet(engine, RegistrationKey) || shell::flagSet(engine, FormRegistrationKey);
}

// Writes RegistrationKey alone; the form's own key is left as it is.
void RegistrationManager::MarkRegistered(slate::Engine& engine) {
    shell::setFlag(engine, RegistrationKey);
}

void RegistrationManager::start() {
    if (IsRegistered(engine()))
        SkipToNextScene();
    else
        ShowWelcomeAndConsentPanels();
}

void RegistrationManager::ShowWelcomeAndConsentPanels() {
    shell::show(welcomePanel, true);
    shell::show(consentPanel, true);
    shell::show(registrationPanel, false);
}

// Nothing is stored here: leaving before registration completes brings the welcome and consent
// panels back at the next start. The welcome panel is not touched.
void RegistrationManager::OnConsentAcknowledged() {
    shell::show(consentPanel, false);
    shell::show(registrationPanel, true);
}

void RegistrationManager::OnRegistrationCompleted() {
    // Stored before moving on, so the registration counts even if no loader is found below.
    MarkRegistered(engine());
    SkipToNextScene();
}

void RegistrationManager::SkipToNextScene() {
    shell::show(welcomePanel, false);
    shell::show(consentPanel, false);
    shell::show(registrationPanel, false);
    // Looked up at the moment of use, so the scene needs a SceneLoader by then; without one the
    // error is logged and no scene is loaded.
    auto* loader = engine().findObjectOfType<SceneLoader>();
    if (!loader) {
        slate::log::error("SceneLoader not found in the scene; cannot open the class selection.");
        return;
    }
    loader->LoadClassSelection();
}

void RegistrationManager::reflect(slate::TypeBuilder<RegistrationManager>& t) {
    t.field("welcomePanel", &RegistrationManager::welcomePanel);
    t.field("consentPanel", &RegistrationManager::consentPanel);
    t.field("registrationPanel", &RegistrationManager::registrationPanel);
    t.method("OnConsentAcknowledged", &RegistrationManager::OnConsentAcknowledged);
    t.method("OnRegistrationCompleted", &RegistrationManager::OnRegistrationCompleted);
    t.method("ShowWelcomeAndConsentPanels", &RegistrationManager::ShowWelcomeAndConsentPanels);
    t.method("SkipToNextScene", &RegistrationManager::SkipToNextScene);
}
