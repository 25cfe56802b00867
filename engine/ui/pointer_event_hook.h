#pragma once
// Pointer event hooks: lets code or the scene file react to pointer events on an object
// without writing a component. Each event has a list of authored actions (scene file:
// "onPointerDown": [bindings], ...) and a runtime Event for code (pointerDown, ...). The hook only takes an
// event it has an action or a listener for, so a hook that listens for presses on a button
// inside a scroll view does not keep the drags from reaching the scroll view.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/ui/pointer_events.h"

#include <vector>

namespace slate::ui {

class PointerEventHook : public Component,
                         public PointerEnterHandler,
                         public PointerExitHandler,
                         public PointerDownHandler,
                         public PointerUpHandler,
                         public PointerClickHandler,
                         public BeginDragHandler,
                         public DragHandler,
                         public EndDragHandler,
                         public SelectiveHandler {
  public:
    // Code: hook->pointerDown.addListener([](ui::PointerEventData& e) { ... }, lifetime());
    Event<PointerEventData&> pointerEnter, pointerExit, pointerDown, pointerUp, pointerClick, beginDrag, drag,
        endDrag;
    std::vector<Binding> enterBindings, exitBindings, downBindings, upBindings, clickBindings,
        beginDragBindings, dragBindings, endDragBindings;

    static void reflect(TypeBuilder<PointerEventHook>& t);
    bool wantsPointerEvent(PointerEventKind kind) const override;

    void onPointerEnter(PointerEventData& e) override { fire(enterBindings, pointerEnter, e); }
    void onPointerExit(PointerEventData& e) override { fire(exitBindings, pointerExit, e); }
    void onPointerDown(PointerEventData& e) override { fire(downBindings, pointerDown, e); }
    void onPointerUp(PointerEventData& e) override { fire(upBindings, pointerUp, e); }
    void onPointerClick(PointerEventData& e) override { fire(clickBindings, pointerClick, e); }
    void onBeginDrag(PointerEventData& e) override { fire(beginDragBindings, beginDrag, e); }
    void onDrag(PointerEventData& e) override { fire(dragBindings, drag, e); }
    void onEndDrag(PointerEventData& e) override { fire(endDragBindings, endDrag, e); }

  private:
    void fire(const std::vector<Binding>& bindings, Event<PointerEventData&>& ev, PointerEventData& e);
};

} // namespace slate::ui
