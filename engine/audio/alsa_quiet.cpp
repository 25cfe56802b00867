#include "engine/audio/alsa_quiet.h"

#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <string>

namespace slate::audio {
namespace {

extern "C" void alsaMessage(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    (void)file, (void)line, (void)err;
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    log::debug(std::string("ALSA (") + (function ? function : "?") + "): " + text);
}

} // namespace

void routeAlsaMessagesToLog() {
    static bool done = false;
    if (done) return;
    done = true;
#ifdef __EMSCRIPTEN__
    return; // a page has no ALSA, and nothing to open it with
#endif
    // SDL opens the same library later by the same name and gets this handle, with our handler.
    void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!lib) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using Setter = int (*)(Handler);
    if (auto set = reinterpret_cast<Setter>(dlsym(lib, "snd_lib_error_set_handler"))) set(&alsaMessage);
}

} // namespace slate::audio
