#pragma once
// One kind of match-three tile, authored with the game's content: a scene object named after
// the type (the name goes into log lines) carrying this component. Tiles compare ids only, so
// two assets that share an id match each other.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <string>

namespace MatchThreeEngine {

class TileTypeAsset : public slate::Component {
  public:
    int id = 0;
    int value = 0;      // authored with the asset; no rule reads it
    std::string sprite; // picture path under the content folder

    const std::string& name() const { return gameObject().name(); }

    static void reflect(slate::TypeBuilder<TileTypeAsset>& t) {
        t.field("id", &TileTypeAsset::id);
        t.field("value", &TileTypeAsset::value);
        t.field("sprite", &TileTypeAsset::sprite);
    }
};

} // namespace MatchThreeEngine
