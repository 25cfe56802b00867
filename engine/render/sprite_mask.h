#pragma once
// A mask shape at its object's transform: a picture's alpha, or a disc when it has no
// picture. Every active, enabled mask of the active scene and of the surviving objects hides
// (or, for VisibleInsideMask, reveals) the sprites whose maskInteraction is not None.
#include "engine/core/component.h"
#include "engine/core/live_list.h"
#include "engine/core/registry.h"
#include "engine/render/drawable.h"

#include <string>
#include <vector>

namespace slate {
class Engine;
}

namespace slate::render {

class SpriteMask : public Component {
  public:
    std::string sprite; // content path; empty = disc
    Vec2 size{1, 1};    // world units; {0, 0} with a sprite = picture size / pixelsPerUnit
    float pixelsPerUnit = 100;

    static void reflect(TypeBuilder<SpriteMask>& t);

    // The shape in painter pixels for this frame's camera.
    MaskShape shape(const DrawContext& ctx) const;
    // The shapes of all active masks, in the order they became active.
    static void collectShapes(Engine& engine, const DrawContext& ctx, std::vector<MaskShape>& out);
    static int activeCount(Engine& engine);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    LiveEntry<SpriteMask> live_;
};

} // namespace slate::render
