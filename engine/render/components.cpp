/*
 * Ties each render component class to the string it is registered under; scene files refer to
 * components by these strings, so changing one breaks the scenes that use it.
 */
#include "engine/render/components.h"

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/model_renderer.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"

#include "engine/core/registry.h"

namespace slate::render {

void registerRenderComponents(Registry& registry) {
    registry.add<Camera>("Camera");
    registry.add<LineRenderer>("LineRenderer");
    registry.add<ModelRenderer>("ModelRenderer");
    registry.add<SpriteMask>("SpriteMask");
    registry.add<SpriteRenderer>("SpriteRenderer");
}

} // namespace slate::render
