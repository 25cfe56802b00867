/*
 * Keeps the onboarding flags as integers in the preference store; a key not yet written reads as
 * 0, so unset.
 */
#include "shell/Panels.h"

#include "engine/core/engine.h"

namespace shell {
bool flagSet(slate::Engine& engine, const char* key) {
    return engine.prefs().getInt(key, 0) != 0;
}

void setFlag(slate::Engine& engine, const char* key) {
    engine.prefs().setInt(key, 1);
    engine.prefs().save();
}
} // namespace shell
