/*
 * Sets the visibility and mask mode of the child sprites each frame from TouchMovementHandler's
 * currentNumPath. Nothing notifies this class when a stroke is finished: update() sees the changed
 * index and hides the guides before it. The end of the game overrides this and hides them all, and
 * ResetGuideSprites undoes that for a new try.
 */
#include "tracing/GuideSpriteHandler.h"

#include "engine/render/sprite_renderer.h"
#include "tracing/Game_Manager.h"
#include "tracing/TouchMovementHandler.h"

using namespace slate;
using render::MaskInteraction;
using render::SpriteRenderer;

Handle<GuideSpriteHandler> GuideSpriteHandler::Instance;

namespace {
SpriteRenderer* guideOf(GameObject* child) {
    return child ? child->getComponent<SpriteRenderer>() : nullptr;
}
} // namespace

void GuideSpriteHandler::awake() {
    Instance = this;
    spriteRenderer = getComponent<SpriteRenderer>();
}

void GuideSpriteHandler::onDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void GuideSpriteHandler::hideAll() {
    for (auto* child : transform().children())
        if (auto* s = guideOf(child)) s->setEnabled(false);
}

void GuideSpriteHandler::update() {
    if (Game_Manager::Instance && Game_Manager::Instance->isGameEnded) {
        hideAll();
        return;
    }
    if (!TouchMovementHandler::Instance) return;
    int current = TouchMovementHandler::Instance->currentNumPath;
    const auto& kids = transform().children();
    for (int i = 0; i < static_cast<int>(kids.size()); ++i) {
        SpriteRenderer* s = guideOf(kids[static_cast<size_t>(i)]);
        // A child without a sprite is skipped but still uses up its index, so the later children
        // keep matching their paths.
        if (!s) continue;
        if (startDotsOnly) {
            s->setMaskInteraction(MaskInteraction::VisibleInsideMask);
            // Current and later guides are all enabled here; the mask decides which parts of them
            // show.
            s->setEnabled(i >= current);
        } else if (i == current) {
            s->setMaskInteraction(MaskInteraction::VisibleOutsideMask);
            s->setEnabled(true);
        } else {
            s->setMaskInteraction(MaskInteraction::None);
            // Later guides keep their enabled state. With current at 1 of three children, child 0
            // is hidden, child 1 is shown and child 2 is left as it was.
            if (i < current) s->setEnabled(false);
        }
    }
}

void GuideSpriteHandler::ResetGuide() {
    // Affects the renderer on this object itself, not the guides of the children.
    if (spriteRenderer) spriteRenderer->setEnabled(true);
}

// Every child has to be enabled here: after hideAll, update() by itself would bring back only the
// current guide when startDotsOnly is off.
void GuideSpriteHandler::ResetGuideSprites() {
    for (auto* child : transform().children())
        if (auto* s = guideOf(child)) {
            s->setMaskInteraction(MaskInteraction::None);
            s->setEnabled(true);
        }
    if (TouchMovementHandler::Instance) TouchMovementHandler::Instance->currentNumPath = 0;
}

void GuideSpriteHandler::OnGameComplete() {
    hideAll();
}
