#pragma once
// A picture behind the tracing world that always covers the whole view: the portrait or the
// landscape picture, whichever suits the screen, scaled to fill (cropping the overhang).
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <string>

namespace slate::render {
class SpriteRenderer;
}

class TracingBackground : public slate::Component {
  public:
    // Settings
    std::string portraitSprite;
    std::string landscapeSprite;

    static void reflect(slate::TypeBuilder<TracingBackground>& t) {
        t.field("portraitSprite", &TracingBackground::portraitSprite);
        t.field("landscapeSprite", &TracingBackground::landscapeSprite);
    }

    void start() override { fit(); }
    void lateUpdate() override { fit(); }

  private:
    void fit();
    slate::Handle<slate::render::SpriteRenderer> sprite_;
};
