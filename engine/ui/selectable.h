#pragma once
// Controls the child can press. A Selectable tints its target graphic (an Image or
// RoundedRect, by default the first graphic on its own object) by its state: normal,
// highlighted (pointer over it), pressed, selected (the event system's current selection)
// or disabled (not interactable, or inside a CanvasGroup that is not interactable). The
// tint multiplies the graphic's own colour, so code may still set that colour freely.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/ui/pointer_events.h"

#include <vector>

namespace slate::ui {

class Graphic;

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler {
  public:
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable = true;
    Handle<Graphic> targetGraphic; // null: the first graphic on this object
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f; // seconds from one tint to the next
    float pressScale = 1;      // drawn size while pressed (1 = no press animation)

    // Interactable and every CanvasGroup above allows interaction.
    bool isInteractable() const;
    void setInteractable(bool on) { interactable = on; }
    State currentState() const;
    bool isPressed() const { return pointerDown_ && pointerInside_; }
    Graphic* graphic() const;
    // Current tint and press scale (the canvas draws the object and its children scaled
    // about its pivot).
    Color currentTint() const { return tint_; }
    float visualScale() const { return scale_; }

    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onPointerEnter(PointerEventData& e) override;
    void onPointerExit(PointerEventData& e) override;
    void onSelect() override { selected_ = true; }
    void onDeselect() override { selected_ = false; }

    void onEnable() override;
    void onDisable() override;
    void update() override;

  protected:
    template <class T> static void reflectSelectable(TypeBuilder<T>& t);
    Color targetTint() const;
    void applyTint(bool instant);

    bool pointerDown_ = false;
    bool pointerInside_ = false;
    bool selected_ = false;

  private:
    Color tint_{1, 1, 1, 1};
    Color fadeFrom_{1, 1, 1, 1}, fadeTo_{1, 1, 1, 1};
    float fadeT_ = 1;
    float scale_ = 1;
};

// A push button. Click actions run when a press and release land on the button without a
// drag having begun in between, while it is interactable: first the actions authored in
// the scene file ("onClick": list of bindings), then the listeners added from code.
class Button : public Selectable, public PointerClickHandler {
  public:
    std::vector<Binding> clickBindings; // scene file: "onClick"
    Event<> onClick;                    // code: addListener(fn, owner->lifetime())

    Button() { pressScale = 0.95f; }
    static void reflect(TypeBuilder<Button>& t);

    // Runs the click actions as a tap would (only if active and interactable). A button with an
    // AdultOnly component runs them only once the adult gate has been answered.
    void click();
    void onPointerClick(PointerEventData& e) override;

  private:
    void runClickActions();
};

template <class T> void Selectable::reflectSelectable(TypeBuilder<T>& t) {
    t.template field<bool>("interactable", &T::interactable);
    t.template field<Handle<Graphic>>("targetGraphic", &T::targetGraphic);
    t.template field<Color>("normalColor", &T::normalColor);
    t.template field<Color>("highlightedColor", &T::highlightedColor);
    t.template field<Color>("pressedColor", &T::pressedColor);
    t.template field<Color>("selectedColor", &T::selectedColor);
    t.template field<Color>("disabledColor", &T::disabledColor);
    t.template field<float>("colorMultiplier", &T::colorMultiplier);
    t.template field<float>("fadeDuration", &T::fadeDuration);
    t.template field<float>("pressScale", &T::pressScale);
}

} // namespace slate::ui
