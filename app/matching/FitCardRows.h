#pragma once
// Sizes and places the two card rows of a drag-line round to the room the screen leaves them,
// again whenever that room changes (a turned screen). The rows keep the order RandomizeCards
// shuffled them into. On a wide screen they stay two rows, one above the other; on a tall one
// they stand as two columns side by side (pictures left, forms right), since four cards in a
// row across a phone held upright stay small and leave empty bands above and below. Whichever
// of the two gives the bigger cards is used, capped at maxCard.
//
// The room is the camera's view between the bottom edge of `above` and the top edge of `below`
// (UI objects such as the title band and the hint line; either may be absent), less `margin`.
// Lines already drawn move with the cards their ends lie on.
#include "matching/RandomizeCards.h"

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

#include <vector>

class FitCardRows : public slate::Component {
  public:
    slate::Handle<RandomizeCards> layout; // none: the one on this object
    slate::Handle<slate::GameObject> above;
    slate::Handle<slate::GameObject> below;
    float margin = 0.3f;  // world units kept free round the room
    float gap = 0.35f;    // between neighbouring cards of a row or column
    float between = 1.2f; // least room between the two rows (or columns), where lines are drawn
    float maxCard = 3.2f; // largest card side, world units

    // The room on the current screen (world units), and the card side last laid out.
    slate::Rect Room() const;
    float CardSize() const { return card_; }
    bool Columns() const { return columns_; }
    // Lays the rows out now for the current screen.
    void Fit();

    static void reflect(slate::TypeBuilder<FitCardRows>& t);

    void start() override;
    void update() override;

  private:
    struct Placed {
        slate::Handle<slate::GameObject> card;
        slate::Vec3 baseScale{1, 1, 1};
        float baseWidth = 0; // world width at baseScale
        slate::Vec3 centre{};
        float factor = 1; // scale over baseScale
    };
    Placed* placedFor(slate::GameObject* card);
    void MoveLines(const std::vector<Placed>& before);

    std::vector<Placed> placed_;
    slate::Rect lastRoom_{};
    bool fitted_ = false;
    float card_ = 0;
    bool columns_ = false;
};
