#pragma once
// One guide picture per stroke of the trace item (child i belongs to path i): finished
// strokes' guides hide, the current one is drawn only outside the mask stamps so tracing
// wipes it away, and all hide once the item is finished.
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace slate::render {
class SpriteRenderer;
}

class GuideSpriteHandler : public slate::Component {
  public:
    static slate::Handle<GuideSpriteHandler> Instance;

    slate::Handle<slate::render::SpriteRenderer> spriteRenderer;
    // With less support the guides are seen only inside mask shapes: the discs over the start
    // dots, and the stamps under the finger, so a stroke appears where the child has traced it.
    bool startDotsOnly = false;

    void ResetGuide();
    void ResetGuideSprites();
    void OnGameComplete();

    static void reflect(slate::TypeBuilder<GuideSpriteHandler>& t) {
        t.method("ResetGuide", &GuideSpriteHandler::ResetGuide);
        t.method("ResetGuideSprites", &GuideSpriteHandler::ResetGuideSprites);
        t.method("OnGameComplete", &GuideSpriteHandler::OnGameComplete);
    }

    void awake() override;
    void update() override;
    void onDestroy() override;

  private:
    void hideAll();
};
