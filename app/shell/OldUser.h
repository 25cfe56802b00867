#pragma once
// Consent first, then a login panel; each is shown until completed once.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class OldUser : public slate::Component {
  public:
    static constexpr const char* ConsentKey = "ConsentShown";
    static constexpr const char* LoginKey = "LoginShown";

    slate::Handle<slate::GameObject> consentPanel;
    slate::Handle<slate::GameObject> loginPanel;

    void OnConsentAcknowledged();
    void OnLoginComplete();

    void start() override;
    static void reflect(slate::TypeBuilder<OldUser>& t);
};
