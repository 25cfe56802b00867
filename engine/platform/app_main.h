#pragma once
#include <memory>

namespace slate {
class Engine;
class Registry;
} // namespace slate

namespace slate::platform {

// Adds the app's components (and launch hooks) to an engine's registry.
using RegisterComponents = void (*)(Registry&);

// Parses the command line, registers the engine's components and then `app`'s, sets up the
// services and runs the frame loop.
int runApp(int argc, char** argv, RegisterComponents app);

// The frame loop in pieces, for hosts that own the loop themselves (a browser's frame callback
// calls iterate() once per frame): runApp is create, then iterate() and wait() until iterate()
// says the run is over, then finish().
class AppLoop {
  public:
    // Null when the app must not run (bad command line, --help, no renderer); exitCode says how to end.
    static std::unique_ptr<AppLoop> create(int argc, char** argv, int& exitCode,
                                           RegisterComponents app = nullptr);
    ~AppLoop();

    // One frame: events (or the input script), then one engine step. False once the run is over
    // (quit asked for, --frames reached, the input script ended); nothing is stepped then.
    bool iterate();
    // Seconds until the next frame is worth running: the rest of the frame time while anything
    // moves, up to kLongestIdleWait for a window where nothing is due (0 in fixed-step runs).
    double waitSeconds();
    // Waits that long; an event ends an idle wait early.
    void wait();
    // Saves what is unsaved, writes --screenshot; returns the exit code.
    int finish();

    Engine& engine();

    // An idle window still runs a frame this often: components that count time in update()
    // without asking for a frame are late by at most this much.
    static constexpr double kLongestIdleWait = 0.5;

  private:
    AppLoop();
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace slate::platform
