#pragma once
// Lays out two rows of cards around its own object (the anchor between the rows): each row
// is shuffled, then spread evenly and centred on the anchor's x, the top row offsetH above
// the anchor and the bottom row offsetH below it. Cards sit `step` apart, centre to centre,
// where step = the width of the row's first card (its renderer's world bounds) + offsetV.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <vector>

class RandomizeCards : public slate::Component {
  public:
    float offsetV = 0; // gap between neighbouring cards in a row (horizontal, despite its name)
    float offsetH = 0; // distance of each row from the anchor (vertical)
    std::vector<slate::Handle<slate::GameObject>> cardsTop;
    std::vector<slate::Handle<slate::GameObject>> cardsBottom;

    void ShuffleCards(std::vector<slate::Handle<slate::GameObject>>& cards);
    void ArrangeCards(std::vector<slate::Handle<slate::GameObject>>& cards, float offsetY);

    static void reflect(slate::TypeBuilder<RandomizeCards>& t);

    void start() override;
};
