#pragma once
// The back key walks back through the screens this handler has seen the child leave;
// with nothing left it quits. The history lives as long as the component, so a handler
// on an object that survives scene loads remembers across screens.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <string>

namespace slate {
class Engine;
}
#include <vector>

class BackButtonHandler : public slate::Component {
  public:
    void OnBackButtonPressed();
    void OnSceneChanged(std::string newSceneName);

    // Bottom first, top (the next screen back) last.
    const std::vector<std::string>& history() const { return sceneHistory; }

    // The handler that will still be there after this frame (active scene first, then the
    // objects that survive scene loads); a copy already on its way out is skipped.
    static BackButtonHandler* findLive(slate::Engine& engine);

    void update() override;
    static void reflect(slate::TypeBuilder<BackButtonHandler>& t);

  private:
    std::vector<std::string> sceneHistory;
};
