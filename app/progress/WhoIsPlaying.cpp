/*
 * Puts one picture card per child on the screen and turns a press into the active child. start()
 * asks the record for a fresh list, and its answer runs build(), which makes the cards and ties
 * each button to Choose(). Choose() stores the child's class in the preferences before it loads
 * the next scene. Without a record, start() and Choose() do nothing.
 */
#include "progress/WhoIsPlaying.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "progress/Profiles.h"

using namespace slate;

void WhoIsPlaying::start() {
    auto* r = progress::recordOf(engine());
    if (!r) return;
    // The answer may come after this component is gone; the expired token then keeps build() from
    // touching it.
    std::weak_ptr<void> alive = lifetime();
    r->refreshChildren([this, alive] {
        if (!alive.expired()) build();
    });
}

void WhoIsPlaying::build() {
    auto* r = progress::recordOf(engine());
    GameObject* parent = cards.get();
    if (!r || !parent || !childCard) {
        log::error("WhoIsPlaying: no place or template for the children's buttons.");
        return;
    }
    int position = 0;
    for (const auto& child : r->children()) {
        GameObject* card = scene().instantiate(childCard, parent);
        if (!card) continue;
        card->setName("Child" + std::to_string(child.id));
        if (auto* p = card->transform().find("Picture"))
            if (auto* img = p->getComponent<ui::Image>())
                img->setSprite(progress::profilePicture(child.picture));
        if (auto* c = card->transform().find("Caption"))
            if (auto* l = c->getComponent<ui::Label>())
                l->setText(progress::shownName(engine(), child, position));
        if (auto* b = card->getComponent<ui::Button>()) {
            // The button keeps the id, not a reference into the list, and Choose() looks the child
            // up again.
            const std::int64_t id = child.id;
            b->onClick.addListener([this, id] { Choose(id); }, lifetime());
        }
        ++position;
    }
}

void WhoIsPlaying::Choose(std::int64_t childId) {
    auto* r = progress::recordOf(engine());
    if (!r) return;
    const record::Child* child = r->findChild(childId);
    if (!child) return;
    r->chooseChild(childId);
    // The class forwarding then works as for one child: it reads the chosen child's class.
    const int grade = progress::gradeIndex(child->grade);
    auto& prefs = engine().prefs();
    // A child without a known class clears the key, so the class of the child chosen before does
    // not linger.
    if (grade >= 0)
        prefs.setInt(classPrefsKey, grade);
    else
        prefs.deleteKey(classPrefsKey);
    prefs.save();
    engine().loadScene(nextScene);
}

void WhoIsPlaying::reflect(TypeBuilder<WhoIsPlaying>& t) {
    t.field("cards", &WhoIsPlaying::cards);
    t.field("childCard", &WhoIsPlaying::childCard);
    t.field("nextScene", &WhoIsPlaying::nextScene);
    t.field("classPrefsKey", &WhoIsPlaying::classPrefsKey);
}
