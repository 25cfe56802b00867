#pragma once
// One row of the match-three board: its tiles in column order.
#include "match3/Tile.h"

#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <vector>

namespace MatchThreeEngine {

class Row : public slate::Component {
  public:
    std::vector<slate::Handle<Tile>> tiles;

    static void reflect(slate::TypeBuilder<Row>& t) { t.field("tiles", &Row::tiles); }
};

} // namespace MatchThreeEngine
