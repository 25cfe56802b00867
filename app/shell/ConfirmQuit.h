#pragma once
// The "yes, leave" button of a quit confirmation.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class ConfirmQuit : public slate::Component {
  public:
    void OnConfirmQuit();
    static void reflect(slate::TypeBuilder<ConfirmQuit>& t) {
        t.method("OnConfirmQuit", &ConfirmQuit::OnConfirmQuit);
    }
};
