#include "shell/LinkOpener.h"

#include "shell/WebLink.h"

void LinkOpener::OpenURL() {
    shell::openLink(engine(), targetURL);
}
