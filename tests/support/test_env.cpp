// Every test program runs headless: no display, no sound card, no GPU libraries.
// Set before main() so SDL sees it whatever the test does first; an outer setting wins.
#include <cstdlib>

namespace {
const bool headlessEnvironment = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    return true;
}();
} // namespace
