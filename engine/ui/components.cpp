/*
 * Enters the UI component types in a registry, pairing each C++ type with the string name it is
 * registered under.
 */
#include "engine/ui/components.h"

#include "engine/ui/adult_gate.h"
#include "engine/ui/chart.h"
#include "engine/ui/ui.h"

#include "engine/core/registry.h"

namespace slate::ui {

// The strings are independent of the C++ names, so renaming a class does not change its registered
// name. A new component type needs its own line here to be registered by this function.
void registerUiComponents(Registry& registry) {
    registry.add<RectTransform>("RectTransform");
    registry.add<Canvas>("Canvas");
    registry.add<CanvasGroup>("CanvasGroup");
    registry.add<RectMask>("RectMask");
    registry.add<Image>("Image");
    registry.add<Label>("Label");
    registry.add<RichLabel>("RichLabel");
    registry.add<RoundedRect>("RoundedRect");
    registry.add<Chart>("Chart");
    registry.add<Shadow>("Shadow");
    registry.add<Outline>("Outline");
    registry.add<Button>("Button");
    registry.add<InputField>("InputField");
    registry.add<ScrollRect>("ScrollRect");
    registry.add<LayoutElement>("LayoutElement");
    registry.add<GridLayoutGroup>("GridLayoutGroup");
    registry.add<VerticalLayoutGroup>("VerticalLayoutGroup");
    registry.add<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    registry.add<ContentSizeFitter>("ContentSizeFitter");
    registry.add<PointerEventHook>("PointerEventHook");
    registry.add<AdultOnly>("AdultOnly");
}

} // namespace slate::ui
