#pragma once
// The flow around a drag-line screen: rounds of pictures and their forms, one round shown at a
// time. A right line plays a cheerful sound and the form fills in with the picture's colours; a
// wrong one a gentle sound and a little wobble of the picture. When every picture of a round is
// linked the next round comes; after the last one a panel says so and offers to play again
// (the scene starts afresh: the matched pictures stay locked for the rest of a scene).
#include "matching/ObjectMatchingGame.h"

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"

#include <memory>
#include <vector>

class MatchRounds : public slate::Component {
  public:
    std::vector<slate::Handle<slate::GameObject>> rounds;
    float roundDelay = 1.4f; // from the last line of a round to the next round
    slate::AudioClip rightClip;
    slate::AudioClip wrongClip;
    slate::AudioClip roundClip;    // a round is complete
    slate::AudioClip finishedClip; // the last round is complete
    slate::AudioClip praiseClip;
    slate::Handle<slate::GameObject> finishedPanel;
    slate::Handle<slate::ui::Button> playAgainButton;

    int CurrentRound() const { return current_; }
    bool Finished() const { return finished_; }
    // The pictures of a round that are still waiting for their line.
    int OpenInRound(int round) const;
    void PlayAgain();
    // A card laid out afresh (a turned screen) shakes on round its new place, not back to its old.
    void Rehome(slate::GameObject& card, slate::Vec3 place);

    static void reflect(slate::TypeBuilder<MatchRounds>& t);

    void start() override;
    void onDestroy() override;

  private:
    void Show(int round);
    void OnDrop(ObjectMatchingGame* picture, bool right);
    slate::Routine NextRound();
    void Wobble(slate::GameObject& obj);
    void Reveal(ObjectMatchingGame* picture);
    void Play(const slate::AudioClip& clip);

    int current_ = 0;
    bool finished_ = false;
    slate::RoutineHandle next_{};
    std::vector<std::pair<slate::Handle<ObjectMatchingGame>, slate::ListenerId>> listeners_;
    struct Wobbling {
        slate::Handle<slate::GameObject> object;
        slate::Tween tween;
        std::shared_ptr<slate::Vec3> home;
    };
    std::vector<Wobbling> wobbles_;
    slate::Handle<slate::ui::Button> boundPlayAgain_;
    slate::ListenerId playAgainId_ = 0;
};
