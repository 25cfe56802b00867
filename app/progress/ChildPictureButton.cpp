/*
 * Shows the current child's picture on a button that opens the scene for choosing who is playing.
 * It appears only when the record knows at least two children, since otherwise there is nobody to
 * switch to.
 */
#include "progress/ChildPictureButton.h"

#include "engine/core/engine.h"
#include "progress/Profiles.h"

using namespace slate;

void ChildPictureButton::start() {
    auto* r = progress::recordOf(engine());
    if (!r || !r->childrenKnown()) {
        // Hidden until the children are read: a button that vanishes a moment later is worse.
        gameObject().setActive(false);
        if (!r) return;
        // The answer can arrive after this component is gone; the weak pointer lets the callback
        // notice that before it touches this.
        std::weak_ptr<void> alive = lifetime();
        r->refreshChildren([this, alive] {
            if (!alive.expired()) show();
        });
        return;
    }
    show();
}

void ChildPictureButton::show() {
    auto* r = progress::recordOf(engine());
    const bool shared = r && r->children().size() >= 2;
    gameObject().setActive(shared);
    if (!shared) return;
    if (auto* img = picture.get())
        if (const auto* child = r->currentChild()) img->setSprite(progress::profilePicture(child->picture));
}

void ChildPictureButton::OpenWhoIsPlaying() {
    auto* r = progress::recordOf(engine());
    // Checked again here because the method can be called by name, whatever the button shows.
    if (!r || r->children().size() < 2 || whoIsPlayingScene.empty()) return;
    engine().loadScene(whoIsPlayingScene);
}

void ChildPictureButton::reflect(TypeBuilder<ChildPictureButton>& t) {
    t.field("picture", &ChildPictureButton::picture);
    t.field("whoIsPlayingScene", &ChildPictureButton::whoIsPlayingScene);
    t.method("OpenWhoIsPlaying", &ChildPictureButton::OpenWhoIsPlaying);
}
