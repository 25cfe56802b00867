#pragma once
// For the few tests that open real windows (under xvfb-run or on a desktop).
//
// An X server with no other client resets itself when its last client leaves and refuses new
// connections until it is done: two windows opened one after the other by a test, or a window
// opened just after another test program left the shared virtual display, then fail with
// "x11 not available" — more often the busier the machine. A desktop always has other clients.
// RealDisplay waits for the display to answer and then keeps one connection open for the
// test's whole length, so the server cannot reset under it.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace slate::testing {

class RealDisplay {
  public:
    explicit RealDisplay(std::chrono::milliseconds patience = std::chrono::seconds(20)) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return;
        present_ = true;
        const char* old = std::getenv("SDL_VIDEODRIVER");
        if (old) savedDriver_ = old;
        hadDriver_ = old != nullptr;
        // Test programs default to the dummy driver; the window backend needs the display's.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        auto deadline = std::chrono::steady_clock::now() + patience;
        while (!(held_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!held_) error_ = SDL_GetError();
    }
    ~RealDisplay() {
        if (held_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (!present_) return;
        if (hadDriver_)
            setenv("SDL_VIDEODRIVER", savedDriver_.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    RealDisplay(const RealDisplay&) = delete;
    RealDisplay& operator=(const RealDisplay&) = delete;

    // DISPLAY is set (otherwise the test has nothing to open a window on and skips).
    bool present() const { return present_; }
    // The display answered and is held.
    bool ready() const { return held_; }
    // Why it did not answer in time (SDL's last error).
    const std::string& error() const { return error_; }

  private:
    bool present_ = false;
    bool held_ = false;
    bool hadDriver_ = false;
    std::string savedDriver_;
    std::string error_;
};

} // namespace slate::testing
