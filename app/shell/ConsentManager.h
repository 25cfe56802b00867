#pragma once
// A consent notice shown beside another panel until it is acknowledged once.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class ConsentManager : public slate::Component {
  public:
    static constexpr const char* ConsentKey = "ConsentShown";

    slate::Handle<slate::GameObject> consentPanel;
    slate::Handle<slate::GameObject> otherPanel;

    void OnConsentAcknowledged();

    void start() override;
    static void reflect(slate::TypeBuilder<ConsentManager>& t);
};
