/*
 * Ties the UI component classes to the names they are registered under. The registrations sit at
 * namespace scope, so they come with this object file rather than from a call to the function at
 * the end.
 */
#include "engine/ui/ui_components.h"

#include "engine/ui/ui.h"

// The string is independent of the C++ class name: renaming a class is harmless while its string
// stays as it is.
SLATE_COMPONENT_NAMED(slate::ui::RectTransform, "RectTransform")
SLATE_COMPONENT_NAMED(slate::ui::Canvas, "Canvas")
SLATE_COMPONENT_NAMED(slate::ui::CanvasGroup, "CanvasGroup")
SLATE_COMPONENT_NAMED(slate::ui::RectMask, "RectMask")
SLATE_COMPONENT_NAMED(slate::ui::Image, "Image")
SLATE_COMPONENT_NAMED(slate::ui::Label, "Label")
SLATE_COMPONENT_NAMED(slate::ui::RichLabel, "RichLabel")
SLATE_COMPONENT_NAMED(slate::ui::RoundedRect, "RoundedRect")
SLATE_COMPONENT_NAMED(slate::ui::Shadow, "Shadow")
SLATE_COMPONENT_NAMED(slate::ui::Outline, "Outline")
SLATE_COMPONENT_NAMED(slate::ui::Button, "Button")
SLATE_COMPONENT_NAMED(slate::ui::InputField, "InputField")
SLATE_COMPONENT_NAMED(slate::ui::ScrollRect, "ScrollRect")
SLATE_COMPONENT_NAMED(slate::ui::LayoutElement, "LayoutElement")
SLATE_COMPONENT_NAMED(slate::ui::GridLayoutGroup, "GridLayoutGroup")
SLATE_COMPONENT_NAMED(slate::ui::VerticalLayoutGroup, "VerticalLayoutGroup")
SLATE_COMPONENT_NAMED(slate::ui::HorizontalLayoutGroup, "HorizontalLayoutGroup")
SLATE_COMPONENT_NAMED(slate::ui::ContentSizeFitter, "ContentSizeFitter")
SLATE_COMPONENT_NAMED(slate::ui::PointerEventHook, "PointerEventHook")
SLATE_COMPONENT_NAMED(slate::ui::AdultOnly, "AdultOnly")

namespace slate::ui {
// The body can stay empty because the reference to this symbol is what counts. Keep the definition
// beside the registrations.
void ensureUiRegistered() {}
} // namespace slate::ui
