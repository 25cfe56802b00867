/*
 * Runs the reactions attached to pointer events on one object: first the authored bindings, then
 * the listeners added from code. Each handler in the class passes its own binding list and Event
 * to fire, and wantsPointerEvent answers from the same pairs. A further kind of event therefore
 * needs its list in reflect, a case in the switch and a handler.
 */
#include "engine/ui/pointer_event_hook.h"

namespace slate::ui {

void PointerEventHook::reflect(TypeBuilder<PointerEventHook>& t) {
    t.field("onPointerEnter", &PointerEventHook::enterBindings);
    t.field("onPointerExit", &PointerEventHook::exitBindings);
    t.field("onPointerDown", &PointerEventHook::downBindings);
    t.field("onPointerUp", &PointerEventHook::upBindings);
    t.field("onPointerClick", &PointerEventHook::clickBindings);
    t.field("onBeginDrag", &PointerEventHook::beginDragBindings);
    t.field("onDrag", &PointerEventHook::dragBindings);
    t.field("onEndDrag", &PointerEventHook::endDragBindings);
}

bool PointerEventHook::wantsPointerEvent(PointerEventKind kind) const {
    auto has = [](const std::vector<Binding>& b, const Event<PointerEventData&>& e) {
        return !b.empty() || e.listenerCount() > 0;
    };
    switch (kind) {
    case PointerEventKind::Enter:
        return has(enterBindings, pointerEnter);
    case PointerEventKind::Exit:
        return has(exitBindings, pointerExit);
    case PointerEventKind::Down:
        return has(downBindings, pointerDown);
    case PointerEventKind::Up:
        return has(upBindings, pointerUp);
    case PointerEventKind::Click:
        return has(clickBindings, pointerClick);
    case PointerEventKind::BeginDrag:
        return has(beginDragBindings, beginDrag);
    case PointerEventKind::Drag:
        return has(dragBindings, drag);
    case PointerEventKind::EndDrag:
        return has(endDragBindings, endDrag);
    case PointerEventKind::InitializePotentialDrag:
        // The hook keeps no list or Event for this kind.
        return false;
    }
    return false;
}

void PointerEventHook::fire(const std::vector<Binding>& bindings, Event<PointerEventData&>& ev,
                            PointerEventData& e) {
    // A binding may destroy the hook, and ev is one of its members, so this is tested before ev is
    // touched.
    std::weak_ptr<void> alive = lifetime();
    auto copy = bindings; // an action may change the hook
    for (auto& b : copy)
        b.invoke();
    if (!alive.expired()) ev.invoke(e);
}

} // namespace slate::ui
