#pragma once
// First-launch gate of the start screen: welcome and consent together, then the
// registration panel; once registration is done the screen forwards to the class choice.
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace slate {
class Engine;
}

class RegistrationManager : public slate::Component {
  public:
    static constexpr const char* RegistrationKey = "RegistrationCompleted";
    // What the student form writes on success; it counts for the gate too.
    static constexpr const char* FormRegistrationKey = "RegistrationComplete";

    // Registration is done by any route: the welcome button, phone sign-in, the name and
    // class form, or the student form.
    static bool IsRegistered(slate::Engine& engine);
    static void MarkRegistered(slate::Engine& engine);

    slate::Handle<slate::GameObject> welcomePanel;
    slate::Handle<slate::GameObject> consentPanel;
    slate::Handle<slate::GameObject> registrationPanel;

    void OnConsentAcknowledged();
    void OnRegistrationCompleted();
    void ShowWelcomeAndConsentPanels();
    void SkipToNextScene();

    void start() override;
    static void reflect(slate::TypeBuilder<RegistrationManager>& t);
};
