#pragma once
// Moving an icon between UI parents without a jump. A parent change keeps the world position,
// but stretched anchors would take the new parent's size; these helpers give the icon explicit
// anchors and size and write the matching local position, so the next layout pass keeps it
// exactly where it is.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace MatchThreeEngine::IconPlacement {

// Sets the layout and moves the transform to where that layout puts the object.
void Place(slate::ui::RectTransform& rt, slate::Vec2 anchorMin, slate::Vec2 anchorMax, slate::Vec2 pivot,
           slate::Vec2 anchoredPosition, slate::Vec2 sizeDelta);

// Re-parents the object keeping its place and size on screen (centre anchors, fixed size),
// and puts it last among the new parent's children so it draws on top.
void LiftInto(slate::GameObject& object, slate::GameObject& parent);

// Puts a lifted object's pivot at a world point with a size in world units (centre anchors).
void PlaceAt(slate::GameObject& object, slate::Vec3 worldPivot, slate::Vec2 worldSize);

} // namespace MatchThreeEngine::IconPlacement
