/*
 * Runs a match-three board: it deals random tile types, swaps two neighbouring tiles and replaces
 * matched lines until none is left. Clicks and the Space key both go through Select, which gathers
 * a pair and starts PlaySelection; that coroutine awaits SwapAsync, then TryMatchAsync, then a
 * second swap if nothing matched. The _isSwapping, _isMatching and _isShuffling flags make Select
 * ignore input, and ShowContinuePanel leaves two of them set until RestartGameWithNewTiles clears
 * them. Lines and moves are searched on a TileMatrix copied from the tiles, so a fresh Matrix() is
 * needed after tiles change.
 */
#include "match3/Board.h"

#include "match3/IconPlacement.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/record/learning_record.h"
#include "engine/tween/tween.h"

#include <algorithm>
#include <cstdlib>

using namespace slate;

namespace MatchThreeEngine {

void Board::reflect(TypeBuilder<Board>& t) {
    t.field("allTileTypes", &Board::allTileTypes);
    t.field("rows", &Board::rows);
    t.field("tweenDuration", &Board::tweenDuration);
    t.field("swappingOverlay", &Board::swappingOverlay);
    t.field("ensureNoStartingMatches", &Board::ensureNoStartingMatches);
    t.field("scoreText", &Board::scoreText);
    t.field("continuePanel", &Board::continuePanel);
    t.field("continueButton", &Board::continueButton);
    t.field("scoreThreshold", &Board::scoreThreshold);
    t.field("matchSounds", &Board::matchSounds);
    t.field("audioSource", &Board::audioSource);
    t.method("InitializeGame", &Board::InitializeGame);
    t.method("Shuffle", &Board::Shuffle);
    t.method("ShowContinuePanel", &Board::ShowContinuePanel);
    t.method("OnContinueButtonClick", &Board::OnContinueButtonClick);
    t.method("RestartGameWithNewTiles", &Board::RestartGameWithNewTiles);
}

// ------------------------------------------------------------------------------- geometry

int Board::Width() const {
    // The longest row sets the width. Shorter rows are allowed: GetTile returns null past their
    // end, and callers treat those cells as holes.
    size_t w = 0;
    for (auto& row : rows)
        if (row) w = std::max(w, row->tiles.size());
    return static_cast<int>(w);
}

Tile* Board::GetTile(int x, int y) const {
    if (y < 0 || y >= Height() || x < 0) return nullptr;
    Row* row = rows[y].get();
    if (!row || x >= static_cast<int>(row->tiles.size())) return nullptr;
    return row->tiles[x].get();
}

std::vector<Tile*> Board::GetTiles(const std::vector<TileData>& tileData) const {
    std::vector<Tile*> out;
    out.reserve(tileData.size());
    // Cells without a tile stay in the result as null, so that it lines up index by index with
    // tileData; callers must check each entry.
    for (const auto& d : tileData)
        out.push_back(GetTile(d.X, d.Y));
    return out;
}

TileMatrix Board::Matrix() const {
    const int w = Width();
    const int h = Height();
    TileMatrix m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A hole in a badly authored board gets an id of its own, so it never joins a line.
            Tile* tile = GetTile(x, y);
            // On a board 8 wide, the hole at x 2, y 1 gets kNoType + 1 + 8 + 2, that is kNoType +
            // 11, a number no other hole shares.
            m(x, y) = tile ? tile->Data() : TileData(x, y, Tile::kNoType + 1 + y * w + x);
        }
    return m;
}

std::vector<Tile*> Board::Selection() const {
    std::vector<Tile*> out;
    for (auto& t : _selection)
        if (t) out.push_back(t.get());
    return out;
}

// --------------------------------------------------------------------------------- set-up

void Board::start() {
    InitializeGame();
    if (auto* panel = continuePanel.get()) panel->setActive(false);
    if (continueButton)
        continueListener_ =
            continueButton->onClick.addListener([this] { OnContinueButtonClick(); }, lifetime());
}

void Board::onDestroy() {
    if (continueButton) continueButton->onClick.removeListener(continueListener_);
    RemoveTileListeners();
}

void Board::RemoveTileListeners() {
    // A button may be destroyed before the board, hence the check on each handle.
    for (auto& [button, id] : tileListeners_)
        if (button) button->onClick.removeListener(id);
    tileListeners_.clear();
}

TileTypeAsset* Board::RandomTypeInPlay() {
    if (tileTypes.empty()) return nullptr;
    return tileTypes[engine().random().range(0, static_cast<int>(tileTypes.size()))];
}

void Board::InitializeGame() {
    // The types in play are picked anew for each game, so a restart can bring other pictures.
    // Fewer than five come back when the catalogue is short or has empty entries.
    tileTypes = SelectRandomTileTypes(allTileTypes, 5);
    InitializeTileTypeToAudioMap();
    tileListeners_.clear();
    _selection.clear();
    if (tileTypes.empty()) {
        // Tiles without a type all look alike to the matcher: every swap would be a line of nothing.
        log::error("Match three cannot start: the tile catalogue is empty (no tile types to deal).");
        for (auto& row : rows)
            if (row)
                for (auto& tile : row->tiles)
                    if (tile && tile->button) tile->button->setInteractable(false);
        return;
    }

    const int w = Width();
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < w; ++x) {
            Tile* tile = GetTile(x, y);
            if (!tile) continue;
            // The tile is told its own grid position here, and the neighbour test in Select relies
            // on it.
            tile->x = x;
            tile->y = y;
            tile->SetType(RandomTypeInPlay());
            tile->SetSelected(false);
            if (!tile->button) continue;
            // This method runs again on every restart; clearing the button first leaves it with a
            // single Select listener.
            tile->button->onClick.removeAllListeners();
            Handle<Tile> handle(tile);
            ListenerId id = tile->button->onClick.addListener(
                [this, handle] {
                    if (handle) Select(handle.get());
                },
                lifetime());
            tileListeners_.emplace_back(tile->button, id);
        }
    }

    // Must come after the loop above, since it starts from the types already on the tiles.
    if (ensureNoStartingMatches) EnsureNoStartingMatches();

    // OnMatch keeps its listeners through a restart, so without this flag every new game would add
    // another log line per match.
    if (!logListenerAdded_) {
        OnMatch.addListener(
            [](TileTypeAsset* type, int count) {
                log::info(log::format("Matched {0}x {1}.", count, type ? type->name() : std::string()));
            },
            lifetime());
        logListenerAdded_ = true;
    }

    // The score, the move count and the start time belong to one game; ShowContinuePanel writes
    // all three to the learning record.
    score = 0;
    moves_ = 0;
    dealtAt_ = engine().clock().time();
    UpdateScoreUI();
}

std::vector<TileTypeAsset*> Board::SelectRandomTileTypes(const std::vector<Handle<TileTypeAsset>>& catalogue,
                                                         int count) {
    const int available = static_cast<int>(catalogue.size());
    if (available < count) {
        log::warn(log::format("Requested {0} tile types but only {1} are available.", count, available));
        count = available;
    }
    // Each entry gets one random key and the lowest keys win, so no catalogue entry is picked
    // twice. Keys 0.7, 0.2 and 0.5 with a count of 2 give the second and third entries. Drawing
    // the keys beforehand matters: a comparison that drew random numbers while sorting would be
    // inconsistent, which the sort does not allow.
    std::vector<std::pair<float, TileTypeAsset*>> keyed;
    keyed.reserve(catalogue.size());
    for (auto& type : catalogue)
        keyed.emplace_back(engine().random().value(), type.get());
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<TileTypeAsset*> out;
    // An empty catalogue entry uses up its place among the first count and is then left out, so
    // the result can be shorter than count.
    for (int i = 0; i < count; ++i)
        if (keyed[i].second) out.push_back(keyed[i].second);
    return out;
}

void Board::InitializeTileTypeToAudioMap() {
    tileTypeToAudioMap.clear();
    // Types and sounds are paired by index in the full catalogue, not in the picked types. Where
    // the lists differ in length the surplus has no pair, and a type without an entry is matched
    // silently.
    size_t n = std::min(allTileTypes.size(), matchSounds.size());
    for (size_t i = 0; i < n; ++i)
        if (allTileTypes[i]) tileTypeToAudioMap[allTileTypes[i].get()] = matchSounds[i];
}

bool Board::EnsureNoStartingMatches() {
    // Whole deals again until none holds a ready-made line, all before the board is first drawn
    // (one deal a frame flickered for a second, and with few tile types for many). Deals are
    // drawn on the type grid alone and only the last one is put on the tiles; the draws are the
    // ones Shuffle makes, in its order, so the boards dealt are the same.
    const int w = Width(), h = Height();
    TileMatrix m = Matrix();
    std::vector<TileTypeAsset*> dealt;
    // The tiles' present deal is tested first; if it has no line, dealt stays empty and the tiles
    // are left alone. The condition also tests the last permitted deal before the limit is
    // checked.
    for (int tries = 0; TileDataMatrixUtility::FindBestMatch(m).has_value(); ++tries) {
        if (tries == kMaxStartingDeals) {
            log::warn(
                log::format("Board: no deal without a ready-made line in {0} tries; this one is played.",
                            kMaxStartingDeals));
            break;
        }
        dealt.assign(static_cast<size_t>(w * h), nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (GetTile(x, y)) {
                    TileTypeAsset* type = RandomTypeInPlay();
                    // Only cells with a tile are dealt again; holes keep the separate ids that
                    // Matrix gave them.
                    m(x, y) = TileData(x, y, type ? type->id : Tile::kNoType);
                    dealt[static_cast<size_t>(y * w + x)] = type;
                }
    }
    if (!dealt.empty())
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (Tile* tile = GetTile(x, y)) tile->SetType(dealt[static_cast<size_t>(y * w + x)]);
    // False means the tries ran out and the board starts with a line on it.
    return !TileDataMatrixUtility::FindBestMatch(m).has_value();
}

// Deals new random types to the tiles where they are; the present types are not moved around.
void Board::Shuffle() {
    _isShuffling = true;
    for (auto& row : rows) {
        if (!row) continue;
        for (auto& tile : row->tiles)
            if (tile) tile->SetType(RandomTypeInPlay());
    }
    _isShuffling = false;
}

void Board::UpdateScoreUI() {
    if (scoreText) scoreText->setText(log::format("{0}", score));
}

// ----------------------------------------------------------------------------------- play

void Board::update() {
    if (tileTypes.empty()) return;
    auto* input = engine().get<Input>();
    if (!input || !input->getKeyDown(Key::Space)) return;
    auto move = TileDataMatrixUtility::FindBestMove(Matrix());
    if (!move) return;
    // The move found is played as two ordinary picks, so Select's checks for a running swap or
    // match apply to the key as well.
    Select(GetTile(move->X1, move->Y1));
    Select(GetTile(move->X2, move->Y2));
}

void Board::Select(Tile* tile) {
    if (_isSwapping || _isMatching || _isShuffling || tileTypes.empty()) return;
    if (!tile) return;
    // Destroyed tiles are dropped first, because front() is dereferenced below and the size
    // decides whether a pair is complete.
    std::erase_if(_selection, [](const Handle<Tile>& t) { return !t; });
    bool selected =
        std::any_of(_selection.begin(), _selection.end(), [tile](auto& t) { return t.get() == tile; });
    if (!selected) {
        if (_selection.empty()) {
            _selection.emplace_back(tile);
        } else {
            Tile* first = _selection.front().get();
            // Neighbours differ by exactly one step along one axis. After a pick at (2,3), the
            // tile at (3,3) completes the pair, while (3,4) is diagonal and is ignored, leaving
            // the first pick in place.
            bool neighbour = (first->y == tile->y && std::abs(first->x - tile->x) == 1) ||
                             (first->x == tile->x && std::abs(first->y - tile->y) == 1);
            if (neighbour) _selection.emplace_back(tile);
        }
    }
    ShowSelection();
    if (_selection.size() == 2) startRoutine(PlaySelection(_selection[0], _selection[1]));
}

void Board::ShowSelection() {
    // Only a lone first pick is marked; once the pair is chosen the slide itself shows it.
    for (auto& row : rows) {
        if (!row) continue;
        for (auto& tile : row->tiles)
            if (tile) tile->SetSelected(_selection.size() == 1 && _selection[0].get() == tile.get());
    }
}

// The handles are taken by value because the coroutine runs on over many frames and clears
// _selection itself; references into that vector would dangle.
Routine Board::PlaySelection(Handle<Tile> first, Handle<Tile> second) {
    // Counted before the outcome is known, so a swap that matches nothing is a move too; sliding
    // back does not add another.
    ++moves_;
    co_await SwapAsync(first.get(), second.get());
    bool didMatch = false;
    co_await TryMatchAsync(didMatch);
    // Running the same swap a second time restores both icons and types. The handles are tested
    // again, since a tile can be destroyed during the waits.
    if (!didMatch && first && second) co_await SwapAsync(first.get(), second.get());
    TileMatrix snapshot = Matrix();
    // New types are dealt only when the player is stuck: no swap would make a line and none is on
    // the board already.
    if (!TileDataMatrixUtility::FindBestMove(snapshot) && !TileDataMatrixUtility::FindBestMatch(snapshot))
        Shuffle();
    _selection.clear();
    ShowSelection();
}

Routine Board::SwapAsync(Tile* tile1, Tile* tile2) {
    _isSwapping = true;
    // The raw pointers are good only until the first wait; after it the tiles are reached through
    // these handles.
    Handle<Tile> t1(tile1), t2(tile2);
    ui::Image* img1 = tile1 ? tile1->icon.get() : nullptr;
    ui::Image* img2 = tile2 ? tile2->icon.get() : nullptr;
    // Without both icons and an overlay there is no slide, and the types below are exchanged at
    // once.
    if (img1 && img2 && swappingOverlay) {
        GameObject& icon1 = img1->gameObject();
        GameObject& icon2 = img2->gameObject();
        IconPlacement::LiftInto(icon1, *swappingOverlay);
        IconPlacement::LiftInto(icon2, *swappingOverlay);
        // Each frame the pictures are placed between where the two cells are now, not where they
        // were when the slide began: a screen turned meanwhile moves and resizes every cell, and
        // fixed targets sent the pair off the board until the slide ended.
        Handle<GameObject> g1(&icon1), g2(&icon2);
        auto follow = [t1, t2, g1, g2](float e) {
            if (!t1 || !t2 || !g1 || !g2) return;
            Tile::Place a = t1->SeatNow(), b = t2->SeatNow();
            auto mix = [e](const Tile::Place& from, const Tile::Place& to) {
                return Tile::Place{{lerp(from.pivot.x, to.pivot.x, e), lerp(from.pivot.y, to.pivot.y, e),
                                    lerp(from.pivot.z, to.pivot.z, e)},
                                   {lerp(from.size.x, to.size.x, e), lerp(from.size.y, to.size.y, e)}};
            };
            // The two pictures run opposite ways between the same places: with pivots at x 100 and
            // 200, an e of 0.25 puts the first at 125 and the second at 175.
            Tile::Place p1 = mix(a, b), p2 = mix(b, a);
            IconPlacement::PlaceAt(*g1, p1.pivot, p1.size);
            IconPlacement::PlaceAt(*g2, p2.pivot, p2.size);
        };
        WaitTween done{tween::value(engine(), 0, 1, tweenDuration, follow, Ease::OutBack, lifetime())};
        co_await done;
    }
    if (t1 && t2) {
        Handle<ui::Image> h1(img1), h2(img2);
        if (h1 && h2) {
            // Each picture moves to the other tile and the icon handles are exchanged with it, so
            // a tile's icon remains the picture lying on it. Changing only the parents would make
            // later tweens shrink the wrong tile's picture.
            h1->gameObject().transform().setParent(&t2->gameObject(), true);
            t2->SeatIcon(*h1);
            h2->gameObject().transform().setParent(&t1->gameObject(), true);
            t1->SeatIcon(*h2);
            t1->icon = h2.get();
            t2->icon = h1.get();
        }
        // The types follow the pictures, using type1 as the spare because the first SetType
        // overwrites it. This also runs when there are no icons, so the grid changes either way.
        TileTypeAsset* type1 = t1->Type();
        t1->SetType(t2->Type());
        t2->SetType(type1);
    }
    _isSwapping = false;
}

// didMatch is a reference written while the coroutine runs, so the caller's variable must outlive
// it; PlaySelection awaits the call and keeps it as a local.
Routine Board::TryMatchAsync(bool& didMatch) {
    didMatch = false;
    _isMatching = true;
    auto match = TileDataMatrixUtility::FindBestMatch(Matrix());
    // One pass clears one match. The random replacements can form a new line, so the board is
    // searched again and the chain goes on without counting as a further move.
    while (match) {
        didMatch = true;
        std::vector<Handle<Tile>> tiles;
        for (Tile* t : GetTiles(match->Tiles))
            tiles.emplace_back(t);
        // Read now because the tiles get new types further down, while the sound and OnMatch need
        // the type that was matched.
        TileTypeAsset* matched = tiles.empty() || !tiles[0] ? nullptr : tiles[0]->Type();

        Sequence shrink = tween::sequence(engine());
        for (auto& t : tiles)
            if (t && t->icon)
                shrink.join(tween::scaleTo(t->icon->gameObject(), {0, 0, 1}, tweenDuration, Ease::InBack));
        auto sound = tileTypeToAudioMap.find(matched);
        if (sound != tileTypeToAudioMap.end() && !sound->second.empty() && audioSource)
            audioSource->playOneShot(sound->second);
        {
            WaitTween done{shrink.play()};
            co_await done;
        }

        Sequence grow = tween::sequence(engine());
        for (auto& t : tiles) {
            if (!t) continue;
            // The new type is set between the two tweens, while an icon is shrunk to nothing, so
            // the change is not seen. Tiles are refilled in place; none fall from above.
            t->SetType(RandomTypeInPlay());
            if (t->icon)
                grow.join(tween::scaleTo(t->icon->gameObject(), {1, 1, 1}, tweenDuration, Ease::OutBack));
        }
        {
            WaitTween done{grow.play()};
            co_await done;
        }

        OnMatch.invoke(matched, static_cast<int>(match->Tiles.size()));
        score += match->Score;
        UpdateScoreUI();
        // With a threshold of 100, a score of 90 and a match worth 20 give 110 and end the game.
        // Returning here skips the reset of _isMatching below, which would undo part of the lock
        // set by ShowContinuePanel.
        if (score >= scoreThreshold) {
            ShowContinuePanel();
            co_return;
        }
        match = TileDataMatrixUtility::FindBestMatch(Matrix());
    }
    _isMatching = false;
}

void Board::ShowContinuePanel() {
    record::write(engine(), record::matchThreeGame(score, moves_, engine().clock().time() - dealtAt_));
    // Both flags stay set after the game, so tile clicks and the Space key do nothing behind the
    // panel.
    _isSwapping = true;
    _isMatching = true;
    if (auto* panel = continuePanel.get()) panel->setActive(true);
}

void Board::OnContinueButtonClick() {
    if (auto* panel = continuePanel.get()) panel->setActive(false);
    RestartGameWithNewTiles();
}

void Board::RestartGameWithNewTiles() {
    for (auto& row : rows) {
        if (!row) continue;
        for (auto& tile : row->tiles)
            if (tile && tile->button) tile->button->onClick.removeAllListeners();
    }
    InitializeGame();
    // InitializeGame does not touch these flags; without clearing them here the new board would
    // ignore every pick.
    _isSwapping = false;
    _isMatching = false;
}

} // namespace MatchThreeEngine
