/*
 * Hands the link opening to the adult gate as a callback rather than opening it directly.
 */
#include "shell/URLOpener.h"

#include "shell/GrownUps.h"
#include "shell/WebLink.h"

void URLOpener::OpenURL() {
    shell::afterAdultGate(*this, [this] { shell::openLink(engine(), targetURL); });
}
