#pragma once
// Pointer events of the UI. A component that wants an event implements the matching
// interface next to Component. The EventSystem sends each event to the object under the
// pointer, or, if no component there implements the interface, to the nearest ancestor
// that does (so a drag that starts on a button reaches the scroll view around it). Every
// enabled component of that one object that implements the interface receives it, in
// component order.
#include "engine/core/math.h"

namespace slate {
class GameObject;
}

namespace slate::ui {

struct PointerEventData {
    int pointerId = -1;                          // -1 the mouse, else the touch's finger id
    Vec2 position;                               // screen pixels, origin bottom-left, y up
    Vec2 delta;                                  // movement since the previous frame
    Vec2 pressPosition;                          // where the current press began
    GameObject* pointerCurrentRaycast = nullptr; // top-most UI object under the pointer (may be null)
    GameObject* pointerEnter = nullptr;          // object the pointer is over
    GameObject* pointerPress = nullptr;          // object that took the pointer-down
    GameObject* pointerDrag = nullptr;           // object that takes the drag events
    bool dragging = false;                       // a drag has begun in this press
    bool eligibleForClick = false;
    // Set by a handler that consumed the event. Buttons ignore presses and clicks that an
    // earlier component on the same object marked as used.
    bool used = false;
    void use() { used = true; }
};

enum class PointerEventKind {
    Enter,
    Exit,
    Down,
    Up,
    Click,
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag
};

struct PointerEnterHandler {
    virtual ~PointerEnterHandler() = default;
    virtual void onPointerEnter(PointerEventData& e) = 0;
};
struct PointerExitHandler {
    virtual ~PointerExitHandler() = default;
    virtual void onPointerExit(PointerEventData& e) = 0;
};
struct PointerDownHandler {
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& e) = 0;
};
struct PointerUpHandler {
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData& e) = 0;
};
struct PointerClickHandler {
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData& e) = 0;
};
// Sent at pointer-down to the object that would take the drag (a scroll view stops its
// inertia here).
struct InitializePotentialDragHandler {
    virtual ~InitializePotentialDragHandler() = default;
    virtual void onInitializePotentialDrag(PointerEventData& e) = 0;
};
struct BeginDragHandler {
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData& e) = 0;
};
struct DragHandler {
    virtual ~DragHandler() = default;
    virtual void onDrag(PointerEventData& e) = 0;
};
struct EndDragHandler {
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(PointerEventData& e) = 0;
};
// Selection changes (EventSystem::setSelected).
struct SelectHandler {
    virtual ~SelectHandler() = default;
    virtual void onSelect() {}
    virtual void onDeselect() {}
};
// A component that implements handler interfaces but only wants some events (the pointer
// event hook takes drags only when something listens for them, so it does not steal them
// from a scroll view further up).
struct SelectiveHandler {
    virtual ~SelectiveHandler() = default;
    virtual bool wantsPointerEvent(PointerEventKind kind) const = 0;
};

} // namespace slate::ui
