// Built into every program of a sanitizer build (SLATE_SANITIZE).
//
// libdbus keeps the buffer it reads the session-bus address into when it auto-launches a bus for an X
// display, even after SDL_Quit; SDL 2.26 opens that bus on every SDL_InitSubSystem under Xvfb or a desktop.
// The allocation is libdbus's alone (no frame of ours owns it), so only stacks through libdbus are waived.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
