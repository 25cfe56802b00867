#include "engine/input/input.h"

#include <algorithm>

namespace slate {

void Input::mouseMove(Vec2 p) {
    mouseDelta_ = mouseDelta_ + (p - mousePos_);
    mousePos_ = p;
}

void Input::mouseButtonDown(Vec2 p) {
    mouseMove(p);
    mouseDown_ = true;
    mouseHeld_ = true;
}

void Input::mouseButtonUp(Vec2 p) {
    mouseMove(p);
    mouseUp_ = true;
    mouseHeld_ = false;
}

void Input::touchDown(int finger, Vec2 p) {
    touches_.push_back({finger, p, {0, 0}, TouchPhase::Began});
}

void Input::touchMove(int finger, Vec2 p) {
    for (auto& t : touches_)
        if (t.fingerId == finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
            t.deltaPosition = t.deltaPosition + (p - t.position);
            t.position = p;
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        }
}

void Input::touchUp(int finger, Vec2 p, bool canceled) {
    for (auto& t : touches_)
        if (t.fingerId == finger) {
            t.deltaPosition = t.deltaPosition + (p - t.position);
            t.position = p;
            t.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        }
}

void Input::endFrame(Engine&) {
    mouseDown_ = mouseUp_ = false;
    mouseDelta_ = {0, 0};
    std::fill(std::begin(keysDown_), std::end(keysDown_), false);
    text_.clear();
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
}

} // namespace slate
