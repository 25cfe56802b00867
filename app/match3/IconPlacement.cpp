/*
 * Turns a spot into layout values and a matching local position, so both describe the same place.
 * LiftInto and PlaceAt express the spot as an offset from the parent's centre and pass it to
 * Place, which writes both forms.
 */
#include "match3/IconPlacement.h"

namespace MatchThreeEngine::IconPlacement {

using slate::Vec2;

void Place(slate::ui::RectTransform& rt, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
           Vec2 sizeDelta) {
    rt.setAnchors(anchorMin, anchorMax);
    rt.setPivot(pivot);
    rt.setSizeDelta(sizeDelta);
    rt.setAnchoredPosition(anchoredPosition);
    slate::Rect p = rt.parentRect();
    float minX = p.x + p.w * anchorMin.x, maxX = p.x + p.w * anchorMax.x;
    float minY = p.y + p.h * anchorMin.y, maxY = p.y + p.h * anchorMax.y;
    // The pivot's share of the anchor rectangle is the point anchoredPosition counts from. With a
    // parent from -50 to 50, anchors 0 and 1 and pivot 0.5, it is 0, so an offset of 10 gives
    // local x 10.
    Vec2 ref{minX + (maxX - minX) * pivot.x, minY + (maxY - minY) * pivot.y};
    auto& t = rt.transform();
    t.setLocalPosition({ref.x + anchoredPosition.x, ref.y + anchoredPosition.y, t.localPosition().z});
}

void LiftInto(slate::GameObject& object, slate::GameObject& parent) {
    auto* rt = object.getComponent<slate::ui::RectTransform>();
    // Size and pivot are read before the parent changes, since a stretched size would then follow
    // the new parent.
    Vec2 size = rt ? rt->size() : Vec2{};
    Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
    object.transform().setParent(&parent, true);
    object.transform().setSiblingIndex(parent.transform().childCount() - 1);
    if (!rt) return;
    slate::Vec3 local = object.transform().localPosition();
    slate::Rect p = rt->parentRect();
    Vec2 centre{p.x + p.w * 0.5f, p.y + p.h * 0.5f};
    Place(*rt, {0.5f, 0.5f}, {0.5f, 0.5f}, pivot, {local.x - centre.x, local.y - centre.y}, size);
}

void PlaceAt(slate::GameObject& object, slate::Vec3 worldPivot, slate::Vec2 worldSize) {
    auto* rt = object.getComponent<slate::ui::RectTransform>();
    slate::GameObject* parent = object.transform().parent();
    if (!rt || !parent) return;
    slate::Vec3 local = parent->transform().inverseTransformPoint(worldPivot);
    slate::Vec3 scale = parent->transform().lossyScale();
    // World size becomes parent units: 120 under scale 2 is 60. A zero scale skips the division.
    Vec2 size{scale.x != 0 ? worldSize.x / scale.x : worldSize.x,
              scale.y != 0 ? worldSize.y / scale.y : worldSize.y};
    slate::Rect p = rt->parentRect();
    Vec2 centre{p.x + p.w * 0.5f, p.y + p.h * 0.5f};
    Place(*rt, {0.5f, 0.5f}, {0.5f, 0.5f}, rt->pivot, {local.x - centre.x, local.y - centre.y}, size);
}

} // namespace MatchThreeEngine::IconPlacement
