/*
 * Keeps a tile's icon layout, picture and selection mark in step with its state. awake records the
 * seat that SeatIcon and SeatNow later work from, so it must run before an icon travels.
 */
#include "match3/Tile.h"

#include "match3/IconPlacement.h"

#include "engine/ui/rect_transform.h"

namespace MatchThreeEngine {

void Tile::awake() {
    if (!icon) return;
    if (auto* rt = icon->getComponent<slate::ui::RectTransform>()) {
        seat_ = {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta};
    }
    SetSelected(false);
}

void Tile::SetType(TileTypeAsset* type) {
    // Also covers null on a tile that has no type yet.
    if (type == _type.get()) return;
    _type = type;
    if (icon) icon->setSprite(type ? type->sprite : std::string());
}

void Tile::SeatIcon(slate::ui::Image& image) const {
    auto* rt = image.getComponent<slate::ui::RectTransform>();
    if (!rt) return;
    // Place measures the icon's current parent, so the icon must already hang under this tile.
    IconPlacement::Place(*rt, seat_.anchorMin, seat_.anchorMax, seat_.pivot, seat_.anchoredPosition,
                         seat_.sizeDelta);
}

Tile::Place Tile::SeatNow() const {
    auto* rt = getComponent<slate::ui::RectTransform>();
    slate::Rect p = rt ? rt->rect() : slate::Rect{};
    float minX = p.x + p.w * seat_.anchorMin.x, maxX = p.x + p.w * seat_.anchorMax.x;
    float minY = p.y + p.h * seat_.anchorMin.y, maxY = p.y + p.h * seat_.anchorMax.y;
    // Same layout arithmetic as Place, so a slide ends where SeatIcon puts the icon. A tile 100
    // wide with anchors 0 and 1 and sizeDelta -10 gives 90, or 180 in the world at scale 2.
    slate::Vec2 size{maxX - minX + seat_.sizeDelta.x, maxY - minY + seat_.sizeDelta.y};
    slate::Vec3 ref{slate::lerp(minX, maxX, seat_.pivot.x) + seat_.anchoredPosition.x,
                    slate::lerp(minY, maxY, seat_.pivot.y) + seat_.anchoredPosition.y, 0};
    slate::Vec3 scale = transform().lossyScale();
    return {transform().transformPoint(ref), {size.x * scale.x, size.y * scale.y}};
}

void Tile::SetSelected(bool selected) {
    if (auto* mark = selectionMark.get()) mark->setActive(selected);
}

} // namespace MatchThreeEngine
