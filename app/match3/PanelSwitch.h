#pragma once
// A button-bound switch of panels for scene authors: Apply hides `hide` and shows `show`.
// The match-three scene uses it to open its end screen from the continue panel.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <vector>

namespace MatchThreeEngine {

class PanelSwitch : public slate::Component {
  public:
    std::vector<slate::Handle<slate::GameObject>> hide;
    std::vector<slate::Handle<slate::GameObject>> show;

    void Apply() {
        for (auto& h : hide)
            if (h) h->setActive(false);
        for (auto& s : show)
            if (s) s->setActive(true);
    }

    static void reflect(slate::TypeBuilder<PanelSwitch>& t) {
        t.field("hide", &PanelSwitch::hide);
        t.field("show", &PanelSwitch::show);
        t.method("Apply", &PanelSwitch::Apply);
    }
};

} // namespace MatchThreeEngine
