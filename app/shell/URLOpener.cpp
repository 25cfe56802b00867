#include "shell/URLOpener.h"

#include "shell/WebLink.h"

void URLOpener::OpenURL() {
    shell::openLink(engine(), targetURL);
}
