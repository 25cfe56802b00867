/*
 * Turns pointer, selection and interactability flags into one state, and fades a graphic's tint
 * and a press scale towards it every update. Event handlers only record flags; the visible change
 * follows in update, except on enable and disable, where it is immediate. Button adds click
 * actions on top, optionally held back by an adult gate.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/adult_gate.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <cmath>

namespace slate::ui {

namespace {
constexpr float kPressAnimSeconds = 0.08f;

Color lerpColor(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
} // namespace

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    Graphic* g = partsOf(&gameObject()).graphic;
    // A graphic already marked as destroyed counts as none, so callers need only a null test.
    return (g && !g->isDestroyed()) ? g : nullptr;
}

bool Selectable::isInteractable() const {
    return interactable && CanvasGroup::interactableAt(&gameObject());
}

// The order sets the priority: disabled beats everything, and highlighted beats selected. A press
// held while the pointer is outside shows as selected or normal, and turns pressed again on
// return.
Selectable::State Selectable::currentState() const {
    if (!isInteractable()) return State::Disabled;
    if (isPressed()) return State::Pressed;
    if (pointerInside_ && !pointerDown_) return State::Highlighted;
    if (selected_) return State::Selected;
    return State::Normal;
}

Color Selectable::targetTint() const {
    Color c;
    switch (currentState()) {
    case State::Normal:
        c = normalColor;
        break;
    case State::Highlighted:
        c = highlightedColor;
        break;
    case State::Pressed:
        c = pressedColor;
        break;
    case State::Selected:
        c = selectedColor;
        break;
    case State::Disabled:
        c = disabledColor;
        break;
    }
    float m = colorMultiplier;
    // The multiplier scales alpha as well, and each channel is capped at 1: with 1.5, a channel of
    // 0.78 becomes 1 and an alpha of 0.5 becomes 0.75.
    return {std::min(1.f, c.r * m), std::min(1.f, c.g * m), std::min(1.f, c.b * m), std::min(1.f, c.a * m)};
}

void Selectable::applyTint(bool instant) {
    Color target = targetTint();
    if (instant || fadeDuration <= 0) {
        tint_ = fadeFrom_ = fadeTo_ = target;
        fadeT_ = 1;
    } else if (!(target == fadeTo_)) {
        // A new fade starts from the tint now shown, so a state change in the middle of a fade
        // causes no jump.
        fadeFrom_ = tint_;
        fadeTo_ = target;
        fadeT_ = 0;
    }
    if (Graphic* g = graphic()) g->setTint(tint_);
}

void Selectable::update() {
    applyTint(false);
    float dt = engine().clock().deltaTime();
    // fadeDuration is above zero here, because applyTint sets fadeT_ to 1 otherwise.
    if (fadeT_ < 1) {
        fadeT_ = std::min(1.f, fadeT_ + dt / fadeDuration);
        tint_ = lerpColor(fadeFrom_, fadeTo_, fadeT_);
        if (Graphic* g = graphic()) g->setTint(tint_);
    }
    float target = isPressed() ? pressScale : 1.f;
    // The step is sized so the full change takes kPressAnimSeconds whatever the scale: for 0.95
    // and a dt of 0.016 it is 0.01, or five frames. The last step snaps to the target to avoid
    // overshooting.
    float step = std::fabs(1 - pressScale) / kPressAnimSeconds * dt;
    if (step <= 0 || std::fabs(target - scale_) <= step)
        scale_ = target;
    else
        scale_ += (target > scale_ ? step : -step);
}

void Selectable::onEnable() {
    applyTint(true);
}

// Release and exit events may not arrive while disabled, so the pointer flags are cleared here. A
// white tint gives the graphic its own colour back.
void Selectable::onDisable() {
    pointerDown_ = pointerInside_ = false;
    scale_ = 1;
    if (Graphic* g = graphic()) g->setTint(Color::white());
}

void Selectable::onPointerDown(PointerEventData& e) {
    if (e.used) return;
    // Recorded even when not interactable; currentState checks that separately, and only the
    // selection depends on it here.
    pointerDown_ = true;
    if (isInteractable())
        if (auto* es = engine().get<EventSystem>()) es->setSelected(&gameObject());
}

void Selectable::onPointerUp(PointerEventData&) {
    pointerDown_ = false;
}

void Selectable::onPointerEnter(PointerEventData&) {
    pointerInside_ = true;
}

void Selectable::onPointerExit(PointerEventData&) {
    pointerInside_ = false;
}

// ---- Button ----

void Button::reflect(TypeBuilder<Button>& t) {
    reflectSelectable(t);
    t.field("onClick", &Button::clickBindings);
}

void Button::click() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    if (auto* guard = gameObject().getComponent<AdultOnly>(); guard && guard->isActiveAndEnabled()) {
        // The answer may come much later, so the callback holds a handle and checks again that the
        // button exists and may be clicked.
        Handle<Button> self(this);
        AdultGate::of(engine()).ask(
            engine(),
            [self] {
                if (Button* b = self.get(); b && b->isActiveAndEnabled() && b->isInteractable())
                    b->runClickActions();
            },
            lifetime());
        return;
    }
    runClickActions();
}

void Button::runClickActions() {
    // A binding may destroy this button. The local copy keeps the loop valid, and the lifetime
    // check prevents touching onClick after the button is gone.
    std::weak_ptr<void> alive = lifetime();
    auto bindings = clickBindings; // an action may rewire the button
    for (auto& b : bindings)
        b.invoke();
    if (alive.expired()) return;
    onClick.invoke();
}

void Button::onPointerClick(PointerEventData& e) {
    if (e.used) return;
    click();
}

} // namespace slate::ui
