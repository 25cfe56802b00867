/*
 * Switches a RectTransform between its authored portrait placement and the one in the public
 * fields, following the shape of the parent. awake must copy the authored values before its first
 * Apply, which may overwrite them; later calls to Apply write only when the orientation flips.
 */
#include "puzzle/LandscapeRect.h"

#include "engine/ui/rect_transform.h"

using namespace slate;

void LandscapeRect::reflect(TypeBuilder<LandscapeRect>& t) {
    t.field("anchorMin", &LandscapeRect::anchorMin);
    t.field("anchorMax", &LandscapeRect::anchorMax);
    t.field("pivot", &LandscapeRect::pivot);
    t.field("anchoredPosition", &LandscapeRect::anchoredPosition);
    t.field("sizeDelta", &LandscapeRect::sizeDelta);
}

void LandscapeRect::awake() {
    if (auto* rt = getComponent<ui::RectTransform>())
        portrait_ = {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta};
    Apply();
}

void LandscapeRect::Apply() {
    auto* rt = getComponent<ui::RectTransform>();
    if (!rt) return;
    Rect parent = ui::layoutRectOf(transform().parent());
    // A parent without a size decides nothing, so the choice waits for a later call.
    if (parent.w <= 0 || parent.h <= 0) return;
    bool wide = parent.w > parent.h;
    // landscape_ starts false, so known_ is what lets the first portrait result through.
    if (known_ && wide == landscape_) return;
    known_ = true;
    landscape_ = wide;
    Placement p = wide ? Placement{anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta} : portrait_;
    rt->setAnchors(p.anchorMin, p.anchorMax);
    rt->setPivot(p.pivot);
    rt->setAnchoredPosition(p.anchoredPosition);
    rt->setSizeDelta(p.sizeDelta);
}
