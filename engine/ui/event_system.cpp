/*
 * Samples one pointer a frame and turns it into calls on UI handlers. beginFrame lays out the
 * canvases, makes a single hit test, and passes that hit to press, move and release in this order,
 * so a tap that starts and ends within one frame still gets its whole sequence. press picks the
 * down, click and drag targets from the object hit and its ancestors, and they hold until release.
 * Targets are kept as handles and read again after handlers run, because a handler may destroy
 * them. refreshData must run before a dispatch so the event shows the targets still alive.
 */
#include "engine/ui/event_system.h"

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

#include <algorithm>

namespace slate::ui {

// Gives an empty rectangle when no field has the focus or the focused one has no RectTransform.
Rect EventSystem::textInputRect(Engine& engine) {
    InputField* focused = focusedInputField(engine);
    if (!focused) return {};
    auto* rt = rectOf(&focused->gameObject());
    return rt ? rt->worldRect() : Rect{};
}

namespace {

// A SelectiveHandler can refuse single event kinds. Since hasHandler asks here too, a refused
// event bubbles on to an ancestor instead of stopping at this object.
bool accepts(Component* c, PointerEventKind kind) {
    if (!c->isActiveAndEnabled()) return false;
    if (auto* s = dynamic_cast<SelectiveHandler*>(c)) return s->wantsPointerEvent(kind);
    return true;
}

template <class I> bool hasHandler(const GameObject* o, PointerEventKind kind) {
    for (auto& c : o->components())
        if (dynamic_cast<I*>(c.get()) && accepts(c.get(), kind)) return true;
    return false;
}

// Calls every accepting handler on the object; handlers may destroy things, so each one is
// checked for life just before its call.
template <class I, class F> bool execute(GameObject* o, PointerEventKind kind, F&& call) {
    if (!o) return false;
    // The list is collected before the first call, so a handler that adds or removes components
    // does not disturb the loop over the object's components.
    std::vector<Handle<Component>> list;
    for (auto& c : o->components())
        if (dynamic_cast<I*>(c.get()) && accepts(c.get(), kind)) list.emplace_back(c.get());
    for (auto& h : list) {
        Component* c = h.get();
        // Asked a second time because an earlier handler in the list may have destroyed or
        // disabled this one.
        if (!c || !accepts(c, kind)) continue;
        call(*dynamic_cast<I*>(c));
    }
    // True when a handler accepted at collection time, even if it was gone by its turn.
    return !list.empty();
}

template <class I> GameObject* findHandler(GameObject* start, PointerEventKind kind) {
    for (GameObject* o = start; o; o = o->transform().parent())
        if (hasHandler<I>(o, kind)) return o;
    return nullptr;
}

// Either interface is enough to own a drag. An object that handles just the end of a drag is
// passed over.
GameObject* findDragHandler(GameObject* start) {
    for (GameObject* o = start; o; o = o->transform().parent())
        if (hasHandler<DragHandler>(o, PointerEventKind::Drag) ||
            hasHandler<BeginDragHandler>(o, PointerEventKind::BeginDrag))
            return o;
    return nullptr;
}

// A disabled Selectable does not stop the walk; the search goes on with its parents.
GameObject* selectableAncestor(GameObject* start) {
    for (GameObject* o = start; o; o = o->transform().parent())
        if (Selectable* s = partsOf(o).selectable; s && s->isActiveAndEnabled()) return o;
    return nullptr;
}

// The object comes first and the root last; null gives an empty chain. updateHover relies on this
// order.
std::vector<GameObject*> chainOf(GameObject* o) {
    std::vector<GameObject*> out;
    for (; o; o = o->transform().parent())
        out.push_back(o);
    return out;
}

} // namespace

EventSystem::EventSystem() {}

std::vector<Canvas*> EventSystem::canvases(Engine& engine) {
    return Canvas::all(engine);
}

// canvases() lists the bottom-most first, so walking it backwards tests the top-most canvas first.
GameObject* EventSystem::raycast(Engine& engine, Vec2 screen) const {
    auto list = canvases(engine);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (GameObject* hit = (*it)->raycast(screen)) return hit;
    return nullptr;
}

void EventSystem::setSelected(GameObject* obj) {
    GameObject* old = selected_.get();
    if (old == obj) return;
    // Stored before the handlers run, so a handler that asks for the selection, or calls
    // setSelected itself, already sees the new state.
    selected_ = obj;
    if (old)
        for (auto* h : old->getComponents<SelectHandler>())
            h->onDeselect();
    // An onDeselect handler may have selected something else; onSelect is then skipped for obj.
    if (obj && selected_.get() == obj)
        for (auto* h : obj->getComponents<SelectHandler>())
            h->onSelect();
}

// Drops press and hover state without sending up, exit or end-drag events. The selection is left
// alone here.
void EventSystem::reset() {
    data_ = PointerEventData{};
    pressing_ = false;
    trackingTouch_ = false;
    press_ = click_ = drag_ = hovered_ = nullptr;
    hoverChain_.clear();
}

void EventSystem::sceneUnloading(Engine&, Scene&) {
    reset();
    // Assigned directly instead of through setSelected, so no onDeselect reaches objects of the
    // scene being unloaded.
    selected_ = nullptr;
}

void EventSystem::refreshData() {
    data_.pointerPress = press_.get();
    data_.pointerDrag = drag_.get();
    data_.pointerEnter = hovered_.get();
    // The used mark holds for one dispatch; left set, it would make handlers of the next event
    // ignore it.
    data_.used = false;
}

void EventSystem::beginFrame(Engine& engine) {
    Input* in = engine.get<Input>();
    if (!in) return;
    // Layout comes before the hit test, so the pointer is compared with this frame's rectangles.
    auto list = canvases(engine);
    for (auto* c : list)
        c->updateLayout();

    // Sample the primary pointer: the finger being tracked, a new first finger, or the mouse.
    bool down = false, up = false, canceled = false, hover = false;
    Vec2 pos = lastPos_;
    const auto& touches = in->touches();
    if (trackingTouch_) {
        auto it = std::find_if(touches.begin(), touches.end(),
                               [&](const Touch& t) { return t.fingerId == finger_; });
        // A tracked finger that vanished from the list counts as canceled: the press ends at the
        // last known position and makes no click.
        if (it == touches.end()) {
            up = canceled = true;
        } else {
            pos = it->position;
            if (it->phase == TouchPhase::Ended) up = true;
            if (it->phase == TouchPhase::Canceled) up = canceled = true;
        }
    } else if (!touches.empty()) {
        const Touch& t = touches.front();
        // An untracked finger that is already moving or resting starts nothing, so a second finger
        // left down after the first lifts does not become a press.
        if (t.phase != TouchPhase::Moved && t.phase != TouchPhase::Stationary) {
            // Began, or began and ended between two frames (a quick tap).
            down = true;
            up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            canceled = t.phase == TouchPhase::Canceled;
            pos = t.position;
            finger_ = t.fingerId;
            // A tap that is already over is not tracked; press and release both run in this frame.
            trackingTouch_ = !up;
            data_.pointerId = t.fingerId;
        }
    } else {
        pos = in->mousePosition();
        hover = true;
        down = in->getMouseButtonDown(0) && !pressing_;
        up = in->getMouseButtonUp(0) && (pressing_ || down);
        // Minus one marks the mouse. release tests the sign to decide whether hovering ends with
        // the press.
        if (down) data_.pointerId = -1;
    }
    if (!down && !up && !pressing_ && !hover) return;

    // A new press has no movement. With the last position at (900, 50) and a tap at (100, 400),
    // delta is 0 and not (-800, 350).
    data_.delta = down ? Vec2{} : pos - lastPos_;
    data_.position = pos;
    lastPos_ = pos;
    GameObject* hit = nullptr;
    for (auto it = list.rbegin(); it != list.rend() && !hit; ++it)
        hit = (*it)->raycast(pos);
    data_.pointerCurrentRaycast = hit;

    if (down) press(engine, hit);
    move(hit, hover || pressing_);
    if (up && pressing_) release(hit, canceled);
    if (up) trackingTouch_ = false;
}

void EventSystem::press(Engine& engine, GameObject* hit) {
    data_.pressPosition = data_.position;
    data_.dragging = false;
    data_.eligibleForClick = true;
    pressing_ = true;
    press_ = click_ = drag_ = nullptr;
    // Enter events go out before pointer-down, which matters for a finger, as it had no hover
    // before touching.
    updateHover(hit);

    Canvas* canvas = hit ? Canvas::canvasOf(hit) : nullptr;
    // A press on empty space takes its scale from the top-most canvas.
    if (!canvas) {
        auto list = canvases(engine);
        if (!list.empty()) canvas = list.back();
    }
    // In screen pixels: a dragThreshold of 10 on a canvas scaled 1.5 gives 15.
    threshold_ = dragThreshold * ((scaleThresholdWithCanvas && canvas) ? canvas->scaleFactor() : 1.f);

    // Pressing outside the selected control takes the selection away (an input loses focus).
    if (selectableAncestor(hit) != selected_.get()) setSelected(nullptr);

    GameObject* downTarget = findHandler<PointerDownHandler>(hit, PointerEventKind::Down);
    click_ = findHandler<PointerClickHandler>(hit, PointerEventKind::Click);
    drag_ = findDragHandler(hit);
    // Without a down handler the click target stands in as the pressed object, so it still
    // receives pointer-up.
    press_ = downTarget ? downTarget : click_.get();
    if (downTarget) {
        refreshData();
        execute<PointerDownHandler>(downTarget, PointerEventKind::Down,
                                    [&](PointerDownHandler& h) { h.onPointerDown(data_); });
    }
    if (GameObject* d = drag_.get()) {
        refreshData();
        execute<InitializePotentialDragHandler>(
            d, PointerEventKind::InitializePotentialDrag,
            [&](InitializePotentialDragHandler& h) { h.onInitializePotentialDrag(data_); });
    }
}

void EventSystem::move(GameObject* hit, bool hover) {
    if (hover) updateHover(hit);
    if (!pressing_) return;
    GameObject* d = drag_.get();
    if (!d) return;
    bool began = false;
    // Measured from the press position, not from the last frame, so slow movement adds up. With a
    // threshold of 15, a press at (100, 100) becomes a drag at (109, 112), exactly 15 away.
    if (!data_.dragging && Vec2::distance(data_.position, data_.pressPosition) >= threshold_) {
        data_.dragging = true;
        data_.eligibleForClick = false;
        began = true;
        refreshData();
        execute<BeginDragHandler>(d, PointerEventKind::BeginDrag,
                                  [&](BeginDragHandler& h) { h.onBeginDrag(data_); });
        // The drag went elsewhere: the pressed control lets go now.
        if (GameObject* p = press_.get(); p && p != drag_.get()) {
            refreshData();
            execute<PointerUpHandler>(p, PointerEventKind::Up,
                                      [&](PointerUpHandler& h) { h.onPointerUp(data_); });
            // Cleared so release does not send a second pointer-up.
            press_ = nullptr;
        }
    }
    // Read again, since the begin-drag or pointer-up handlers may have destroyed the target.
    d = drag_.get();
    // The first drag event follows begin-drag in the same frame; later ones need the pointer to
    // have moved.
    if (d && data_.dragging && (began || data_.delta.x != 0 || data_.delta.y != 0)) {
        refreshData();
        execute<DragHandler>(d, PointerEventKind::Drag, [&](DragHandler& h) { h.onDrag(data_); });
    }
}

void EventSystem::release(GameObject* hit, bool canceled) {
    if (GameObject* p = press_.get()) {
        refreshData();
        execute<PointerUpHandler>(p, PointerEventKind::Up,
                                  [&](PointerUpHandler& h) { h.onPointerUp(data_); });
    }
    // The click target is looked up again under the release point and must match the one from the
    // press. Sliding from a button's icon to its label still clicks; sliding off the button does
    // not.
    GameObject* clickHere = findHandler<PointerClickHandler>(hit, PointerEventKind::Click);
    if (!canceled && data_.eligibleForClick && clickHere && clickHere == click_.get()) {
        refreshData();
        execute<PointerClickHandler>(clickHere, PointerEventKind::Click,
                                     [&](PointerClickHandler& h) { h.onPointerClick(data_); });
    }
    // A drag that began gets its end-drag even when the touch was canceled.
    if (GameObject* d = drag_.get(); d && data_.dragging) {
        refreshData();
        execute<EndDragHandler>(d, PointerEventKind::EndDrag, [&](EndDragHandler& h) { h.onEndDrag(data_); });
    }
    pressing_ = false;
    data_.dragging = false;
    data_.eligibleForClick = false;
    press_ = click_ = drag_ = nullptr;
    data_.pointerPress = data_.pointerDrag = nullptr;
    // A finger that lifts leaves whatever it was over; the mouse stays where it is.
    if (data_.pointerId >= 0) updateHover(nullptr);
}

void EventSystem::updateHover(GameObject* hit) {
    // The same object at the same depth means nothing to send; a different depth shows that it was
    // moved in the hierarchy.
    if (hit == hovered_.get() && hoverChain_.size() == chainOf(hit).size()) return;
    std::vector<GameObject*> next = chainOf(hit);
    // The new state is stored before the events go out, and the old chain is kept aside to find
    // what changed.
    std::vector<Handle<GameObject>> old = hoverChain_;
    hoverChain_.assign(next.begin(), next.end());
    hovered_ = hit;
    // Exits run from the innermost object outwards and skip shared ancestors. Going from one child
    // of a panel to its sibling exits the first child but not the panel.
    for (auto& h : old) {
        GameObject* o = h.get();
        if (!o || std::find(next.begin(), next.end(), o) != next.end()) continue;
        refreshData();
        execute<PointerExitHandler>(o, PointerEventKind::Exit,
                                    [&](PointerExitHandler& x) { x.onPointerExit(data_); });
    }
    // Enters run from the outermost object inwards, so a parent hears before its child.
    for (auto it = next.rbegin(); it != next.rend(); ++it) {
        GameObject* o = *it;
        bool wasIn =
            std::any_of(old.begin(), old.end(), [&](const Handle<GameObject>& h) { return h.get() == o; });
        if (wasIn) continue;
        refreshData();
        execute<PointerEnterHandler>(o, PointerEventKind::Enter,
                                     [&](PointerEnterHandler& x) { x.onPointerEnter(data_); });
    }
}

} // namespace slate::ui
