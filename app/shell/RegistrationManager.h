#pragma once
// First-launch gate of the start screen: welcome and consent together, then the
// registration panel; once registration is done the screen forwards to the class choice.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class RegistrationManager : public slate::Component {
  public:
    static constexpr const char* RegistrationKey = "RegistrationCompleted";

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
