#pragma once
// Actions of the shell that belong to a grown-up (quitting, web links, changing the class) ask
// the adult gate first; the action runs once it has been answered, and not if the asking
// component is gone by then.
#include "engine/core/component.h"

#include <functional>

namespace shell {

void afterAdultGate(slate::Component& asker, std::function<void()> action);
// Ends the app once a grown-up has said so: the back key or a button on the first screen.
void quitAfterAdultGate(slate::Component& asker);

} // namespace shell
