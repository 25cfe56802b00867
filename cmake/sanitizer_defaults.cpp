// Built into every program of a sanitizer build (SLATE_SANITIZE). Each waiver below names what was
// shown to be a system library's own and is kept to that library.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

// libdbus keeps the buffer it reads the session-bus address into when it auto-launches a bus for an X
// display, even after SDL_Quit; SDL 2.26 opens that bus on every SDL_InitSubSystem under Xvfb or a desktop.
// The allocation is libdbus's alone (no frame of ours owns it), so only stacks through libdbus are waived.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

// Mesa's DRI drivers (swrast_dri.so under Xvfb) keep a few small blocks for the life of the process,
// found only from the driver's own static data, and the GL library unloads the driver when a window
// that used OpenGL closes its display. The leak checker then sees memory nothing points at, from a
// module it can no longer name (reported as "<unknown module>", so no suppression can match it).
// With no library ever unloaded the same runs report nothing, and the closed module's load address
// puts those frames inside swrast_dri.so. Keeping just the DRI drivers mapped leaves their memory
// reachable, as it is while the program runs; every other library is unloaded as usual.
// (The executables export this symbol so that it stands before the C library's for every library.)
extern "C" __attribute__((used, visibility("default"))) int dlclose(void* handle) {
    static const auto next = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_NEXT, "dlclose"));
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name &&
        std::strstr(map->l_name, "_dri.so"))
        return 0;
    return next(handle);
}
