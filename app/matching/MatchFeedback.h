#pragma once
// What a child sees and hears around a two-column game (the game itself marks nothing): the
// pending choice is highlighted, a wrong pair flashes softly with a gentle sound, a cross and a
// shake, a right pair turns green with a cheerful one, a tick and a hop, and once every pair is found a "well
// done" panel offers to play again (which starts the game again with new shuffles). Colours are set on each
// button's target graphic; its tint (pressed, disabled) still multiplies them.
#include "matching/TwoColumnMatch.h"

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

#include <vector>

class MatchFeedback : public slate::Component {
  public:
    slate::Handle<TwoColumnMatch> game;
    slate::Color normalColor = slate::Color::white();
    slate::Color highlightColor = slate::Color::rgb255(0xFF, 0xE0, 0x6B);
    slate::Color rightColor = slate::Color::rgb255(0xB8, 0xEE, 0xC2);
    slate::Color wrongColor = slate::Color::rgb255(0xFF, 0xC9, 0xC2);
    float wrongSeconds = 0.7f;   // how long a wrong pair stays marked
    float finishedDelay = 0.8f;  // from the last right pair to the panel
    slate::AudioClip chooseClip; // a button was chosen
    slate::AudioClip rightClip;
    slate::AudioClip wrongClip;
    slate::AudioClip finishedClip;
    slate::AudioClip praiseClip; // spoken with the panel
    slate::Handle<slate::GameObject> finishedPanel;
    slate::Handle<slate::ui::Button> playAgainButton;

    void PlayAgain();
    bool Finished() const;
    // The colour a button shows now (what the last repaint gave its graphic).
    slate::Color ColorOf(const slate::ui::Button* button) const;

    static void reflect(slate::TypeBuilder<MatchFeedback>& t);

    void start() override;
    void onDestroy() override;

  private:
    void Repaint();
    slate::Routine FlashWrong(int a, int b);
    slate::Routine ShowFinished();
    void Play(const slate::AudioClip& clip);

    int wrongA_ = -1, wrongB_ = -1;
    slate::RoutineHandle flash_{}, finish_{};
    slate::Handle<slate::ui::Button> boundPlayAgain_;
    slate::ListenerId playAgainId_ = 0;
    slate::ListenerId choiceId_ = 0, judgedId_ = 0, resetId_ = 0;
};
