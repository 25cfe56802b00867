#pragma once
// Per-frame input state. Positions are screen pixels with the origin at the bottom-left and
// y up (the convention the app's components and the UI canvas use). The platform (a window,
// or an input script in headless runs) feeds events between frames; "went down/up this frame"
// flags last exactly one frame.
#include "engine/core/engine.h"
#include "engine/core/math.h"

#include <string>
#include <vector>

namespace slate {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    // Across the contact, screen pixels, where the platform reports it (0: not known). A palm
    // or a knuckle resting on the screen is much larger than a fingertip.
    float size = 0;
};

enum class Key { Escape, Space, Backspace, Delete, Return, Left, Right, Home, End, Tab, Count };

class Input : public Service {
  public:
    // Queries (for components)
    int touchCount() const { return static_cast<int>(touches_.size()); }
    Touch getTouch(int i) const { return (i >= 0 && i < touchCount()) ? touches_[i] : Touch{}; }
    const std::vector<Touch>& touches() const { return touches_; }
    bool getMouseButtonDown(int b) const { return b == 0 && mouseDown_; }
    bool getMouseButton(int b) const { return b == 0 && mouseHeld_; }
    bool getMouseButtonUp(int b) const { return b == 0 && mouseUp_; }
    Vec2 mousePosition() const { return mousePos_; }
    Vec2 mouseDelta() const { return mouseDelta_; }
    bool getKeyDown(Key k) const { return keysDown_[static_cast<int>(k)]; }
    // Text typed this frame (UTF-8), for text inputs.
    const std::string& textTyped() const { return text_; }
    // Where the primary pointer is: touch 0 if any, else the mouse.
    Vec2 primaryPosition() const { return touches_.empty() ? mousePos_ : touches_[0].position; }
    // The primary button: mouse button 0, which the first finger also drives (the platform
    // drops the mouse copies of touches, so a finger never reaches getMouseButton*). Touch 0
    // going down presses it, touch 0 lifting or being cancelled releases it; a finger that
    // goes down and up between two frames is a press and a release in the same frame.
    // The queries above stay as they are: code that reads touches and the mouse apart keeps
    // doing so.
    bool getPrimaryButtonDown() const;
    bool getPrimaryButton() const;
    bool getPrimaryButtonUp() const;

    // Feeding (for the platform and test scripts); positions bottom-left origin.
    void mouseMove(Vec2 p);
    void mouseButtonDown(Vec2 p);
    void mouseButtonUp(Vec2 p);
    void keyDown(Key k) { keysDown_[static_cast<int>(k)] = true; }
    // A press one reader has answered (a gate closed by the back key): later readers in the
    // frame do not see it.
    void consumeKey(Key k) { keysDown_[static_cast<int>(k)] = false; }
    void text(const std::string& utf8) { text_ += utf8; }
    // Touches: down, move, up by finger id.
    void touchDown(int finger, Vec2 p, float size = 0);
    void touchMove(int finger, Vec2 p);
    void touchUp(int finger, Vec2 p, bool canceled = false);

    // Service hook: the per-frame flags of the previous frame are cleared after the frame ends.
    void endFrame(Engine&) override;
    // A held pointer or a release still to be seen keeps frames coming.
    double secondsUntilDue(const Engine&) const override {
        return touches_.empty() && !mouseHeld_ && !pendingRelease_ && !mouseUp_ && !mouseDown_ ? kNotDue : 0;
    }

  private:
    bool touch0Lifted() const;
    bool touch0BeganThisFrame() const;

    std::vector<Touch> touches_;
    std::vector<int> begunThisFrame_; // fingers that went down since the last frame ended
    bool mouseDown_ = false, mouseHeld_ = false, mouseUp_ = false;
    bool pendingRelease_ = false;
    Vec2 mousePos_, mouseDelta_;
    bool keysDown_[static_cast<int>(Key::Count)] = {};
    std::string text_;
};

} // namespace slate
