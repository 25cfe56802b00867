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
    if (type == _type.get()) return;
    _type = type;
    if (icon) icon->setSprite(type ? type->sprite : std::string());
}

void Tile::SeatIcon(slate::ui::Image& image) const {
    auto* rt = image.getComponent<slate::ui::RectTransform>();
    if (!rt) return;
    IconPlacement::Place(*rt, seat_.anchorMin, seat_.anchorMax, seat_.pivot, seat_.anchoredPosition,
                         seat_.sizeDelta);
}

void Tile::SetSelected(bool selected) {
    if (auto* mark = selectionMark.get()) mark->setActive(selected);
}

} // namespace MatchThreeEngine
