#pragma once
// "Change class": forgets the chosen class and returns to the class choice screen.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <string>

class ResetClassSelection : public slate::Component {
  public:
    std::string playerPrefsKey = "SelectedClass";
    std::string classSelectionSceneName;

    // A grown-up's setting: through the adult gate.
    void ResetSelection();

    static void reflect(slate::TypeBuilder<ResetClassSelection>& t);

  private:
    void resetNow();
};
