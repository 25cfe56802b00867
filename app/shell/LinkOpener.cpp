/*
 * Opens the link behind the adult gate; targetURL is read when the action runs, not at the tap.
 */
#include "shell/LinkOpener.h"

#include "shell/GrownUps.h"
#include "shell/WebLink.h"

void LinkOpener::OpenURL() {
    shell::afterAdultGate(*this, [this] { shell::openLink(engine(), targetURL); });
}
