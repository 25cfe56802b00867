/*
 * Passes the confirming tap to the adult gate, which stands before the quit request.
 */
#include "shell/ConfirmQuit.h"

#include "engine/core/engine.h"
#include "shell/GrownUps.h"

void ConfirmQuit::OnConfirmQuit() {
    shell::quitAfterAdultGate(*this);
}
