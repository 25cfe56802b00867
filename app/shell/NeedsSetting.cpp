/*
 * Checks the listed settings once, on awake, and either deactivates the object or leaves it
 * visible with its button disabled and its label replaced.
 */
#include "shell/NeedsSetting.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

// An empty list counts as set up, since no name in it can fail.
bool NeedsSetting::SetUp() const {
    for (const auto& name : settings)
        if (engine().setting(name).empty()) return false;
    return true;
}

void NeedsSetting::awake() {
    if (SetUp()) return;
    std::string missing;
    // Two empty settings "a" and "b" are logged as "a, b".
    for (const auto& name : settings)
        if (engine().setting(name).empty()) missing += (missing.empty() ? "" : ", ") + name;
    slate::log::info("'" + gameObject().name() + "' is not set up here (no " + missing + "); it is " +
                     (hide ? "hidden." : "shown as not set up."));
    if (hide) {
        gameObject().setActive(false);
        return;
    }
    // The button is looked for on this object, the label through its children; either may be
    // absent.
    if (auto* b = getComponent<slate::ui::Button>()) b->setInteractable(false);
    if (auto* l = gameObject().getComponentInChildren<slate::ui::Label>(true)) l->setMessage(notSetUpMessage);
}
