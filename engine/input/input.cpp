/*
 * Gathers pointer, touch and key events into state that components poll. Feeding calls add up
 * movement and set flags; endFrame then drops what belonged to that frame but keeps the held
 * button, the mouse position and the fingers still down. The primary button queries merge the
 * mouse with the first touch in the list.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace slate {

void Input::mouseMove(Vec2 p) {
    // Sums over the frame's events: x going from 10 to 14 to 20 leaves a delta of 10.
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

void Input::touchDown(int finger, Vec2 p, float size) {
    touches_.push_back({finger, p, {0, 0}, TouchPhase::Began, size});
    begunThisFrame_.push_back(finger);
}

void Input::touchMove(int finger, Vec2 p) {
    // A lifted finger stays listed until endFrame, so entries that have ended are skipped here.
    for (auto& t : touches_)
        if (t.fingerId == finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
            t.deltaPosition = t.deltaPosition + (p - t.position);
            t.position = p;
            // Began is kept even if the finger also moves, so readers still see it land.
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

bool Input::touch0Lifted() const {
    return !touches_.empty() &&
           (touches_[0].phase == TouchPhase::Ended || touches_[0].phase == TouchPhase::Canceled);
}

bool Input::touch0BeganThisFrame() const {
    if (touches_.empty()) return false;
    // A quick tap has already turned Began into Ended; the list still knows it went down.
    return touches_[0].phase == TouchPhase::Began || std::find(begunThisFrame_.begin(), begunThisFrame_.end(),
                                                               touches_[0].fingerId) != begunThisFrame_.end();
}

bool Input::getPrimaryButtonDown() const {
    return mouseDown_ || touch0BeganThisFrame();
}

bool Input::getPrimaryButton() const {
    return mouseHeld_ || (!touches_.empty() && !touch0Lifted());
}

bool Input::getPrimaryButtonUp() const {
    return mouseUp_ || touch0Lifted();
}

void Input::endFrame(Engine&) {
    begunThisFrame_.clear();
    mouseDown_ = mouseUp_ = false;
    mouseDelta_ = {0, 0};
    std::fill(std::begin(keysDown_), std::end(keysDown_), false);
    text_.clear();
    // Must come before the loop below, which would turn a lifted finger into a stationary one that
    // stays listed. The order is kept, so when touch 0 leaves, the next finger in the list takes
    // its place.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
}

} // namespace slate
