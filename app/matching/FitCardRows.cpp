/*
 * Measures the free room on screen every frame and, when it differs from the room last laid out,
 * rescales and moves the cards to fill it. A card's scale and width are recorded the first time it
 * is met, and every later size is computed from that record, so repeated fits do not build on one
 * another. The records as they stood before a fit are then set against the new ones to carry the
 * ends of drawn lines along.
 */
#include "matching/FitCardRows.h"

#include "matching/MatchRounds.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

using namespace slate;

void FitCardRows::reflect(TypeBuilder<FitCardRows>& t) {
    t.field("layout", &FitCardRows::layout);
    t.field("above", &FitCardRows::above);
    t.field("below", &FitCardRows::below);
    t.field("margin", &FitCardRows::margin);
    t.field("gap", &FitCardRows::gap);
    t.field("between", &FitCardRows::between);
    t.field("maxCard", &FitCardRows::maxCard);
}

void FitCardRows::start() {
    if (!layout) layout = getComponent<RandomizeCards>();
    if (!layout)
        log::error(
            log::format("FitCardRows on {0}: no RandomizeCards to take the rows from.", gameObject().name()));
}

Rect FitCardRows::Room() const {
    auto* camera = render::Camera::main(engine());
    if (!camera) return {};
    Rect view = camera->viewportRect();
    float top = view.y + view.h, bottom = view.y;
    // A UI edge in screen pixels, as a world height.
    auto worldY = [camera](float screenY) { return camera->screenToWorldPoint({0, screenY, 0}).y; };
    // Taking the smaller value means an object lying beyond the view's top edge cannot enlarge the
    // room; the bottom edge is treated the same way with the larger value.
    if (auto* rt = above ? above->getComponent<ui::RectTransform>() : nullptr)
        top = std::min(top, worldY(rt->worldRect().y));
    if (auto* rt = below ? below->getComponent<ui::RectTransform>() : nullptr) {
        Rect r = rt->worldRect();
        bottom = std::max(bottom, worldY(r.y + r.h));
    }
    // The margin comes off both ends: a view 10 wide with margin 0.3 leaves 9.4. If the two UI
    // objects leave nothing between them the height goes negative, and the clamp makes it 0, which
    // Fit() takes as no room.
    Rect room{view.x + margin, bottom + margin, view.w - 2 * margin, top - bottom - 2 * margin};
    room.w = std::max(room.w, 0.f);
    room.h = std::max(room.h, 0.f);
    return room;
}

// The result points into placed_, so adding another card may invalidate it. Fit() therefore calls
// this for every card while collecting the rows; its later calls only find entries that exist.
FitCardRows::Placed* FitCardRows::placedFor(GameObject* card) {
    for (auto& p : placed_)
        if (p.card.get() == card) return &p;
    auto* renderer = card->getComponent<render::SpriteRenderer>();
    if (!renderer) return nullptr;
    Placed p;
    p.card = card;
    p.baseScale = card->transform().localScale();
    p.baseWidth = renderer->bounds().w;
    p.centre = card->transform().position();
    // Fit() divides by baseWidth. A card without a positive width is not stored, so it stays out
    // of the rows and is measured afresh at the next fit.
    if (!(p.baseWidth > 0)) return nullptr;
    placed_.push_back(p);
    return &placed_.back();
}

void FitCardRows::update() {
    Rect room = Room();
    // Only the room is watched: a new gap, maxCard or card list shows at the next change of room
    // or direct call of Fit().
    if (fitted_ && room.x == lastRoom_.x && room.y == lastRoom_.y && room.w == lastRoom_.w &&
        room.h == lastRoom_.h)
        return;
    Fit();
}

void FitCardRows::Fit() {
    // Leaves fitted_ unset, so update() keeps calling until a layout is there.
    if (!layout) return;
    Rect room = Room();
    lastRoom_ = room;
    fitted_ = true;
    std::vector<GameObject*> rows[2];
    for (int r = 0; r < 2; ++r)
        for (auto& h : r == 0 ? layout->cardsTop : layout->cardsBottom)
            if (GameObject* card = h.get(); card && placedFor(card)) rows[r].push_back(card);
    // The longer row sets the card size for both.
    const int n = static_cast<int>(std::max(rows[0].size(), rows[1].size()));
    if (n == 0 || room.w <= 0 || room.h <= 0) return;

    // The card side each arrangement allows: along a line n cards and n - 1 gaps, across it two
    // cards and the room between them.
    auto side = [&](float along, float across) {
        return std::min((along - gap * (n - 1)) / n, (across - between) / 2);
    };
    // With 4 cards, gap 0.35 and between 1.2, a room of 16 by 8 allows min(3.74, 3.4) = 3.4 as
    // rows and min(1.74, 7.4) = 1.74 as columns, so rows win; a tie also stays with rows.
    float asRows = side(room.w, room.h), asColumns = side(room.h, room.w);
    columns_ = asColumns > asRows;
    // The floor keeps the scale above zero even when the gaps alone use up the room.
    card_ = std::max(std::min(columns_ ? asColumns : asRows, maxCard), 0.05f);
    // What is left across goes between the two lines of cards, up to one card more, so the
    // block stays together in the middle of a roomy screen.
    float across = columns_ ? room.w : room.h;
    // In that 16 by 8 room, cards capped at 3.2 leave 8 - 6.4 = 1.6, which lies within 1.2 to 3.2
    // and is used as it is. The inner max keeps the upper bound from falling below the lower one,
    // as std::clamp requires.
    float apart = std::clamp(across - 2 * card_, between, std::max(between, card_));

    // Copied now because the loop below overwrites factor and centre, and MoveLines() needs the
    // old values.
    std::vector<Placed> before = placed_;
    Vec2 centre{room.x + room.w / 2, room.y + room.h / 2};
    auto& tweens = Tweens::of(engine());
    auto* rounds = engine().findObjectOfType<MatchRounds>();
    for (int r = 0; r < 2; ++r) {
        const int count = static_cast<int>(rows[r].size());
        const float step = card_ + gap;
        // Rows: the first one on top; columns: the first one on the left.
        float offset = (card_ + apart) / 2 * (r == 0 ? 1.f : -1.f);
        for (int i = 0; i < count; ++i) {
            GameObject* card = rows[r][i];
            Placed* p = placedFor(card);
            // Centres each row by its own count: 4 cards stand at -1.5, -0.5, 0.5 and 1.5 steps.
            float along = (i - (count - 1) / 2.f) * step;
            Vec3 z = card->transform().position();
            Vec3 at = columns_ ? Vec3{centre.x - offset, centre.y - along, z.z}
                               : Vec3{centre.x + along, centre.y + offset, z.z};
            // A hop or a shake still running would put back the old size or place when it ends.
            tweens.killTweensOf(*card);
            p->factor = card_ / p->baseWidth;
            card->transform().setLocalScale(p->baseScale * p->factor);
            card->transform().setPosition(at);
            if (rounds) rounds->Rehome(*card, at);
            p->centre = at;
        }
    }
    MoveLines(before);
}

void FitCardRows::MoveLines(const std::vector<Placed>& before) {
    // Each end of a line goes with the card it lies on (else the nearest one), keeping its place
    // on that card.
    auto owner = [&](Vec3 p) -> const Placed* {
        const Placed* best = nullptr;
        float bestDist = 0;
        for (auto& b : before) {
            // Cards count as squares here; a point inside one has distance 0.
            float half = b.baseWidth * b.factor / 2;
            float dx = std::max(std::fabs(p.x - b.centre.x) - half, 0.f);
            float dy = std::max(std::fabs(p.y - b.centre.y) - half, 0.f);
            float d = dx * dx + dy * dy;
            if (!best || d < bestDist) best = &b, bestDist = d;
        }
        return best;
    };
    for (auto& b : before) {
        auto* line = b.card ? b.card->getComponent<render::LineRenderer>() : nullptr;
        if (!line || !line->useWorldSpace()) continue;
        std::vector<Vec3> points = line->positions();
        for (auto& p : points) {
            const Placed* from = owner(p);
            if (!from) continue;
            const Placed* to = nullptr;
            for (auto& now : placed_)
                if (now.card.get() == from->card.get()) to = &now;
            if (!to) continue;
            // Offsets scale with the card: if the factor drops from 0.8 to 0.4, a point 1 unit
            // right of the old centre lands 0.5 right of the new one.
            float k = from->factor > 0 ? to->factor / from->factor : 1;
            p = {to->centre.x + (p.x - from->centre.x) * k, to->centre.y + (p.y - from->centre.y) * k, p.z};
        }
        line->setPositions(std::move(points));
    }
}
