#pragma once
// The match-three board: rows of tiles showing five tile types drawn from the catalogue. A tap
// on a tile and then on a direct neighbour slides the two pictures past each other; while the
// board holds a line of three or more, the best line shrinks away with its type's sound, new
// pictures grow in place and the points are added. A swap that makes no line slides back. At
// the score threshold the board locks and the continue panel offers a fresh board.
//
// Every rule question goes to TileDataMatrixUtility on a snapshot (Matrix) of the board.
#include "match3/Row.h"
#include "match3/Tile.h"
#include "match3/TileDataMatrixUtility.h"
#include "match3/TileTypeAsset.h"

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <map>
#include <utility>
#include <vector>

namespace MatchThreeEngine {

class Board : public slate::Component {
  public:
    // Settings
    std::vector<slate::Handle<TileTypeAsset>> allTileTypes; // the catalogue
    std::vector<slate::Handle<Row>> rows;                   // in row order, all of one length
    float tweenDuration = 0.25f;                            // each slide, shrink and grow
    slate::Handle<slate::GameObject> swappingOverlay;       // above the grid; swapped icons travel in it
    bool ensureNoStartingMatches = false;
    slate::Handle<slate::ui::Label> scoreText; // may be absent
    slate::Handle<slate::GameObject> continuePanel;
    slate::Handle<slate::ui::Button> continueButton;
    int scoreThreshold = 100;
    std::vector<slate::AudioClip> matchSounds; // parallel to allTileTypes
    slate::Handle<slate::AudioSource> audioSource;

    // Raised for every scored line: the type that was cleared and the number of its tiles.
    slate::Event<TileTypeAsset*, int> OnMatch;

    int Width() const;
    int Height() const { return static_cast<int>(rows.size()); }
    Tile* GetTile(int x, int y) const;
    std::vector<Tile*> GetTiles(const std::vector<TileData>& tileData) const;
    // A fresh snapshot on every call.
    TileMatrix Matrix() const;

    void InitializeGame();
    std::vector<TileTypeAsset*>
    SelectRandomTileTypes(const std::vector<slate::Handle<TileTypeAsset>>& catalogue, int count);
    void InitializeTileTypeToAudioMap();
    // Deals until no ready-made line is left, at most kMaxStartingDeals times (then a line says so
    // and the last deal stays); false when a line is left.
    bool EnsureNoStartingMatches();
    static constexpr int kMaxStartingDeals = 20000;
    void Shuffle();
    void UpdateScoreUI();

    // Play
    void Select(Tile* tile);
    slate::Routine SwapAsync(Tile* tile1, Tile* tile2);
    slate::Routine TryMatchAsync(bool& didMatch);
    void ShowContinuePanel();
    void OnContinueButtonClick();
    void RestartGameWithNewTiles();

    // State, for tests and tools.
    const std::vector<TileTypeAsset*>& TileTypes() const { return tileTypes; }
    const std::map<const TileTypeAsset*, slate::AudioClip>& TileTypeToAudioMap() const {
        return tileTypeToAudioMap;
    }
    std::vector<Tile*> Selection() const;
    int Score() const { return score; }
    // Sets the points of the current game and shows them (tests and tools start mid-game).
    void SetScore(int points) {
        score = points;
        UpdateScoreUI();
    }
    bool IsSwapping() const { return _isSwapping; }
    bool IsMatching() const { return _isMatching; }
    bool IsShuffling() const { return _isShuffling; }
    bool IsBusy() const { return _isSwapping || _isMatching || _isShuffling; }

    static void reflect(slate::TypeBuilder<Board>& t);
    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    slate::Routine PlaySelection(slate::Handle<Tile> first, slate::Handle<Tile> second);
    TileTypeAsset* RandomTypeInPlay();
    void ShowSelection();
    void RemoveTileListeners();

    std::vector<TileTypeAsset*> tileTypes;
    std::map<const TileTypeAsset*, slate::AudioClip> tileTypeToAudioMap;
    std::vector<slate::Handle<Tile>> _selection; // at most two
    bool _isSwapping = false;
    bool _isMatching = false;
    bool _isShuffling = false;
    int score = 0;
    // For the learning record: swaps tried and when the board was dealt.
    int moves_ = 0;
    double dealtAt_ = 0;

    bool logListenerAdded_ = false;
    slate::ListenerId continueListener_ = 0;
    std::vector<std::pair<slate::Handle<slate::ui::Button>, slate::ListenerId>> tileListeners_;
};

} // namespace MatchThreeEngine
