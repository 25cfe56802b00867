/*
 * Starts one xdg-open child per address, looked up through PATH, and keeps its pid until a later
 * non-blocking wait collects it.
 */
#include "engine/platform/link_opener.h"

#include "engine/core/log.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace slate::platform {

DesktopLinkOpener::DesktopLinkOpener(Engine& engine) {
    engine.urlOpener = [this](const std::string& url) { open(url); };
}

bool DesktopLinkOpener::open(const std::string& url) {
    reap();
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        log::error("Could not open the web address: xdg-open is not available.");
        return false;
    }
    children_.push_back(pid);
    return true;
}

void DesktopLinkOpener::reap() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        // A result of 0 means the child still runs, so its pid stays. Errors such as ECHILD drop
        // it, while an interrupted wait is tried again next time.
        return r == pid || (r < 0 && errno != EINTR);
    });
}

} // namespace slate::platform
