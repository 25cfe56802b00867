/*
 * Hands actions to the engine's adult gate together with the asking component's lifetime; quitting
 * is one such action.
 */
#include "shell/GrownUps.h"

#include "engine/core/engine.h"
#include "engine/ui/adult_gate.h"

namespace shell {

void afterAdultGate(slate::Component& asker, std::function<void()> action) {
    slate::Engine& engine = asker.engine();
    slate::ui::AdultGate::of(engine).ask(engine, std::move(action), asker.lifetime());
}

void quitAfterAdultGate(slate::Component& asker) {
    slate::Engine& engine = asker.engine();
    // Captures the engine, not the asker, so the quit itself does not touch the component.
    afterAdultGate(asker, [&engine] { engine.requestQuit(); });
}

} // namespace shell
