#pragma once
// One cell of the match-three board: its place, the button that takes its taps and the icon
// that shows its type's picture. The icon is its own object under the tile and travels
// between tiles when two of them swap; every tile remembers where an icon sits in it.
#include "match3/TileData.h"
#include "match3/TileTypeAsset.h"

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <climits>

namespace MatchThreeEngine {

class Tile : public slate::Component {
  public:
    // What a tile without a type reports as its type id: never an authored one in practice.
    static constexpr int kNoType = INT_MIN;

    int x = 0;
    int y = 0;
    slate::Handle<slate::ui::Image> icon;
    slate::Handle<slate::ui::Button> button;
    // Shown while the tile is the first of a pair the child is choosing; may be absent.
    slate::Handle<slate::GameObject> selectionMark;

    TileTypeAsset* Type() const { return _type.get(); }
    // A different type also changes the icon's picture; the same one changes nothing.
    void SetType(TileTypeAsset* type);
    TileData Data() const { return TileData(x, y, _type ? _type->id : kNoType); }

    // Puts an icon (already under this tile) where this tile's own icon sat when the scene
    // began, so icons that travelled between tiles line up exactly.
    void SeatIcon(slate::ui::Image& image) const;
    // Where an icon seated here lies on the current layout: its pivot in the world and its size
    // in world units. A screen turned mid-slide moves and resizes the cells, so the travelling
    // icons ask again every frame.
    struct Place {
        slate::Vec3 pivot;
        slate::Vec2 size;
    };
    Place SeatNow() const;
    void SetSelected(bool selected);

    static void reflect(slate::TypeBuilder<Tile>& t) {
        t.field("x", &Tile::x);
        t.field("y", &Tile::y);
        t.field("icon", &Tile::icon);
        t.field("button", &Tile::button);
        t.field("selectionMark", &Tile::selectionMark);
    }
    void awake() override;

  private:
    slate::Handle<TileTypeAsset> _type;
    struct Seat {
        slate::Vec2 anchorMin{0, 0}, anchorMax{1, 1}, pivot{0.5f, 0.5f}, anchoredPosition{0, 0},
            sizeDelta{0, 0};
    } seat_;
};

} // namespace MatchThreeEngine
