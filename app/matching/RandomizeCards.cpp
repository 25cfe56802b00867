/*
 * Shuffles two rows of cards once at start and then places them by their new list order around
 * this object.
 */
#include "matching/RandomizeCards.h"

#include "matching/Shuffle.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"

using namespace slate;

void RandomizeCards::reflect(TypeBuilder<RandomizeCards>& t) {
    t.field("offsetV", &RandomizeCards::offsetV);
    t.field("offsetH", &RandomizeCards::offsetH);
    t.field("cardsTop", &RandomizeCards::cardsTop);
    t.field("cardsBottom", &RandomizeCards::cardsBottom);
}

void RandomizeCards::start() {
    // Shuffling has to come before arranging, because positions follow list order and the card
    // that lands first is the one measured for spacing.
    ShuffleCards(cardsTop);
    ShuffleCards(cardsBottom);
    ArrangeCards(cardsTop, offsetH);
    ArrangeCards(cardsBottom, -offsetH);
}

void RandomizeCards::ShuffleCards(std::vector<Handle<GameObject>>& cards) {
    FisherYatesShuffle(cards, engine().random());
}

void RandomizeCards::ArrangeCards(std::vector<Handle<GameObject>>& cards, float offsetY) {
    if (cards.empty()) {
        log::error(log::format("RandomizeCards on {0}: a row without cards cannot be laid out.",
                               gameObject().name()));
        return;
    }
    GameObject* first = cards.front().get();
    auto* renderer = first ? first->getComponent<render::SpriteRenderer>() : nullptr;
    if (!renderer) {
        log::error(log::format("RandomizeCards on {0}: the first card of a row has no renderer to measure.",
                               gameObject().name()));
        return;
    }
    float w = renderer->bounds().w; // twice the x extent of its world bounds
    float step = w + offsetV;
    Vec3 anchor = transform().position();
    int count = static_cast<int>(cards.size());
    // Centre of the leftmost card. With width 2, offsetV 1, three cards and the anchor at x = 0,
    // step is 3 and x0 is -4.5 + 1.5 = -3, giving centres at -3, 0 and 3.
    float x0 = anchor.x - step * count / 2 + step / 2;
    for (int i = 0; i < count; ++i)
        if (GameObject* card = cards[i].get())
            card->transform().setPosition({x0 + step * i, anchor.y + offsetY, anchor.z});
}
