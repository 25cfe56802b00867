#include "shell/ConfirmQuit.h"

#include "engine/core/engine.h"

void ConfirmQuit::OnConfirmQuit() {
    engine().requestQuit();
}
