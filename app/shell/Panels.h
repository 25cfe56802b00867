#pragma once
// Helpers of the onboarding gates: panels shown through their active flag, and the
// integer flags of the preference store (set = stored value other than 0).
#include "engine/core/object.h"

namespace slate {
class Engine;
}

namespace shell {
inline void show(const slate::Handle<slate::GameObject>& panel, bool visible) {
    if (auto* p = panel.get()) p->setActive(visible);
}
bool flagSet(slate::Engine& engine, const char* key);
// Writes 1 and saves the store.
void setFlag(slate::Engine& engine, const char* key);
} // namespace shell
