#pragma once
// Scripted input for headless runs and tests: one step a line, applied between frames exactly
// as real input would be. Coordinates are screen pixels from the top-left (as in a screenshot),
// or world units of the main camera after a "w".
#include "engine/core/math.h"
#include "engine/input/input.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace slate::platform {

struct ScriptStep {
    enum class Kind { Down, Move, Up, Tap, Drag, Key, Text, Wait, Screenshot, Scene, Quit, Finger };
    Kind kind = Kind::Wait;
    bool world = false;
    Vec2 a, b;
    int count = 0;  // wait frames, drag steps, finger id
    float size = 0; // a finger's contact size in pixels (0: not reported)
    Key key = Key::Escape;
    std::string text; // typed text, screenshot file, scene name or a finger's down/move/up
    int line = 0;
};

struct ParsedScript {
    std::vector<ScriptStep> steps;
    std::string error; // "line N: ..." when the script is bad
    bool ok() const { return error.empty(); }
};

ParsedScript parseInputScript(const std::string& text);

// Plays a script: call beforeFrame() before every frame.
class ScriptPlayer {
  public:
    struct Hooks {
        std::function<Vec2(Vec2 world)> worldToScreen; // top-left pixel coordinates
        std::function<int()> screenHeight;
        std::function<void(const std::string&)> screenshot; // of the last rendered frame
        std::function<void(const std::string&)> loadScene;  // at the end of the next frame
    };
    ScriptPlayer(std::vector<ScriptStep> steps, Hooks hooks)
        : steps_(std::move(steps)), hooks_(std::move(hooks)) {}

    // Feeds this frame's input. Returns false once a quit step was reached.
    bool beforeFrame(Input& input);
    bool finished() const { return index_ >= steps_.size() && phase_ == 0 && waitLeft_ == 0; }
    bool quitRequested() const { return quit_; }

  private:
    Vec2 toInput(Vec2 p, bool world) const;
    std::vector<ScriptStep> steps_;
    Hooks hooks_;
    size_t index_ = 0;
    int phase_ = 0; // progress inside a multi-frame step (tap, drag)
    int waitLeft_ = 0;
    bool quit_ = false;
};

} // namespace slate::platform
