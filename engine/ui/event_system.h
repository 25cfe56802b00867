#pragma once
// Turns the primary pointer (touch 0, or the mouse when no finger is down) into UI pointer
// events, once per frame in beginFrame. Hit tests go through every root canvas, top-most
// first (higher sortingOrder, then later in the hierarchy); the first canvas with a
// raycast-target graphic under the pointer takes it, and graphics of other canvases below
// are not reached.
//
// One press: pointer-down goes to the object under the pointer (bubbling to the nearest
// ancestor with a handler); once the pointer has moved dragThreshold (times the canvas
// scale) from where it went down, begin-drag, drag and end-drag go to the nearest object
// that handles drags (a button inside a scroll view lets the scroll view have them). A drag
// that has begun cancels the click; a press whose drag went to another object also gets its
// pointer-up at that moment, so the button it started on lets go.
//
// The platform adds it (engine.add(std::make_unique<ui::EventSystem>())); tests do the same.
// The back key is not handled here.
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"

#include <vector>

namespace slate::ui {

class Canvas;
class InputField;

// The text field that has the keyboard in one engine (kept as Engine::local<TextFocus>()).
struct TextFocus {
    InputField* field = nullptr;
};

class EventSystem : public Service {
  public:
    EventSystem();

    float dragThreshold = 10;             // reference pixels ...
    bool scaleThresholdWithCanvas = true; // ... times the scale of the canvas that was pressed

    void beginFrame(Engine& engine) override;
    void sceneUnloading(Engine& engine, Scene& scene) override;

    // The selected control (the last pressed interactable control, or what code chose).
    GameObject* currentSelected() const { return selected_.get(); }
    void setSelected(GameObject* obj);

    // Root canvases in drawing order (bottom-most first).
    static std::vector<Canvas*> canvases(Engine& engine);
    // Top-most UI object under a screen point, over all canvases (null: nothing there).
    GameObject* raycast(Engine& engine, Vec2 screen) const;
    // The pointer is over a raycast-target UI object (the world should ignore it).
    bool isPointerOverUi() const { return hovered_.get() != nullptr; }
    GameObject* hovered() const { return hovered_.get(); }
    bool isPressing() const { return pressing_; }
    const PointerEventData& pointer() const { return data_; }
    float effectiveDragThreshold() const { return threshold_; }
    // A text input of this engine has the focus (the platform loop switches SDL text input
    // and the on-screen keyboard on and off with it).
    static bool wantsTextInput(Engine& engine) { return focusedInputField(engine) != nullptr; }
    static InputField* focusedInputField(Engine& engine) { return engine.local<TextFocus>().field; }
    // Where the focused input is on screen (pixels, y up), for placing a candidate window.
    static Rect textInputRect(Engine& engine);

  private:
    void press(Engine& engine, GameObject* hit);
    void move(GameObject* hit, bool hover);
    void release(GameObject* hit, bool canceled);
    void updateHover(GameObject* hit);
    void refreshData();
    void reset();

    PointerEventData data_;
    bool pressing_ = false;
    bool trackingTouch_ = false;
    int finger_ = 0;
    Vec2 lastPos_{};
    float threshold_ = 10;
    Handle<GameObject> press_, click_, drag_, hovered_, selected_;
    std::vector<Handle<GameObject>> hoverChain_;
};

} // namespace slate::ui
