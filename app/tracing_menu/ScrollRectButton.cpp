#include "tracing_menu/ScrollRectButton.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

bool ScrollRectButton::isAnyScrolling = false;

void ScrollRectButton::awake() {
    for (slate::GameObject* o = &gameObject(); o && !scrollRect; o = o->transform().parent())
        scrollRect = o->getComponent<slate::ui::ScrollRect>();
    button = getComponent<slate::ui::Button>();
}

void ScrollRectButton::onPointerDown(slate::ui::PointerEventData& e) {
    if (isAnyScrolling) {
        e.use();
        return;
    }
    isPointerDown = true;
    pointerStartPos = e.position;
    dragDistance = 0;
}

void ScrollRectButton::startScrolling() {
    _isDragging = true;
    isAnyScrolling = true;
    setAllInteractable(false);
}

void ScrollRectButton::onBeginDrag(slate::ui::PointerEventData& e) {
    dragDistance = slate::Vec2::distance(pointerStartPos, e.position);
    if (dragDistance > dragThreshold) {
        startScrolling();
        if (auto* sr = scrollRect.get()) {
            sr->onBeginDrag(e);
            forwardedBegin_ = true;
        }
    }
}

void ScrollRectButton::onDrag(slate::ui::PointerEventData& e) {
    dragDistance = slate::Vec2::distance(pointerStartPos, e.position);
    if (dragDistance > dragThreshold) startScrolling();
    if (!_isDragging) return;
    auto* sr = scrollRect.get();
    if (!sr) return;
    // The press passed the threshold only after the drag had begun: the view hears of the
    // beginning now, so it moves from here rather than ignoring the drags.
    if (!forwardedBegin_) {
        sr->onBeginDrag(e);
        forwardedBegin_ = true;
    }
    sr->onDrag(e);
}

void ScrollRectButton::onEndDrag(slate::ui::PointerEventData& e) {
    if (auto* sr = scrollRect.get()) sr->onEndDrag(e);
    forwardedBegin_ = false;
}

void ScrollRectButton::onPointerUp(slate::ui::PointerEventData& e) {
    if (!_isDragging && !isAnyScrolling && button) {
        // A release over the button that no drag has cancelled also reaches the button's own
        // click, which runs the same actions: run them here only when that click will not come,
        // so one tap opens one thing.
        slate::GameObject* hit = e.pointerCurrentRaycast;
        bool overButton = false;
        for (slate::GameObject* o = hit; o; o = o->transform().parent())
            if (o == &button->gameObject()) overButton = true;
        bool buttonWillClick = e.eligibleForClick && overButton && button->isInteractable();
        if (!buttonWillClick) button->click();
    }
    isPointerDown = false;
    _isDragging = false;
    dragDistance = 0;
    startRoutine(ResetAfterRelease());
}

slate::Routine ScrollRectButton::ResetAfterRelease() {
    co_await slate::WaitSeconds{0.1f};
    if (!_isDragging) {
        isAnyScrolling = false;
        setAllInteractable(true);
    }
}

void ScrollRectButton::onDisable() {
    isAnyScrolling = false;
    _isDragging = false;
    forwardedBegin_ = false;
    setAllInteractable(true);
}

void ScrollRectButton::setAllInteractable(bool on) {
    auto* sr = scrollRect.get();
    if (!sr || !sr->content) return;
    for (auto* b : sr->content->gameObject().getComponentsInChildren<slate::ui::Button>())
        b->setInteractable(on);
}
