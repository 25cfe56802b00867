/*
 * Runs a drag-line screen from one round to the next. At start it subscribes to the drop event of
 * the pictures in all rounds and shows the first round; from then on control comes from those
 * events. A wrong drop shakes the picture, while a right one dresses the form and, if no picture
 * in the current round is still enabled, starts a routine that waits and then shows the next round
 * or the finished panel. The list of running wobbles is shared by the shake and by the call that
 * moves a card to a new place.
 */
#include "matching/MatchRounds.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "shell/AnswerMark.h"

#include <cmath>

using namespace slate;

namespace {
constexpr float kWrongMarkSeconds = 0.7f; // a wrong line's cross, a little past its wobble
} // namespace

void MatchRounds::reflect(TypeBuilder<MatchRounds>& t) {
    t.field("rounds", &MatchRounds::rounds);
    t.field("roundDelay", &MatchRounds::roundDelay);
    t.field("rightClip", &MatchRounds::rightClip);
    t.field("wrongClip", &MatchRounds::wrongClip);
    t.field("roundClip", &MatchRounds::roundClip);
    t.field("finishedClip", &MatchRounds::finishedClip);
    t.field("praiseClip", &MatchRounds::praiseClip);
    t.field("finishedPanel", &MatchRounds::finishedPanel);
    t.field("playAgainButton", &MatchRounds::playAgainButton);
    t.method("PlayAgain", &MatchRounds::PlayAgain);
}

void MatchRounds::start() {
    if (auto* p = finishedPanel.get()) p->setActive(false);
    if (rounds.empty())
        log::error(log::format("MatchRounds on {0} has no rounds to play.", gameObject().name()));
    for (auto& round : rounds) {
        if (!round) continue;
        for (auto* picture : round->getComponentsInChildren<ObjectMatchingGame>(true)) {
            Handle<ObjectMatchingGame> h(picture);
            // The listener keeps a handle instead of the raw pointer, so a drop is ignored if the
            // picture is gone by then.
            ListenerId id = picture->onDrop.addListener(
                [this, h](bool right) {
                    if (h) OnDrop(h.get(), right);
                },
                lifetime());
            listeners_.emplace_back(h, id);
        }
    }
    if (auto* again = playAgainButton.get()) {
        playAgainId_ = again->onClick.addListener([this] { PlayAgain(); }, lifetime());
        boundPlayAgain_ = again;
    }
    Show(0);
}

void MatchRounds::onDestroy() {
    // Handles are tested first because a picture may have been destroyed before this component.
    for (auto& [picture, id] : listeners_)
        if (picture) picture->onDrop.removeListener(id);
    listeners_.clear();
    // Uses the button that was actually bound at start, since the public field may have been
    // pointed elsewhere since.
    if (auto* again = boundPlayAgain_.get()) again->onClick.removeListener(playAgainId_);
}

void MatchRounds::Show(int round) {
    current_ = round;
    for (int i = 0; i < static_cast<int>(rounds.size()); ++i)
        if (auto* r = rounds[i].get()) r->setActive(i == round);
}

int MatchRounds::OpenInRound(int round) const {
    // An index out of range or an empty round handle counts as nothing open.
    if (round < 0 || round >= static_cast<int>(rounds.size()) || !rounds[round]) return 0;
    int open = 0;
    for (auto* picture : rounds[round]->getComponentsInChildren<ObjectMatchingGame>(true))
        if (picture->enabled()) ++open;
    return open;
}

void MatchRounds::OnDrop(ObjectMatchingGame* picture, bool right) {
    if (!right) {
        Play(wrongClip);
        Wobble(picture->gameObject());
        // The wobble and the hop below are this screen's own motions: only the marks are added.
        shell::showVerdict(picture->gameObject(), shell::Verdict::Wrong, kWrongMarkSeconds, false);
        return;
    }
    Play(rightClip);
    Reveal(picture);
    if (ObjectMatchForm* form = picture->MatchedForm())
        shell::showVerdict(form->gameObject(), shell::Verdict::Right, 0, false);
    // The picture disables itself before it raises the drop event, so the last right drop already
    // counts zero open here. The routine check keeps a second advance from starting during the
    // delay.
    if (OpenInRound(current_) == 0 && !isRoutineRunning(next_)) next_ = startRoutine(NextRound());
}

Routine MatchRounds::NextRound() {
    // With three rounds, current_ 2 gives 3 >= 3, so that round is the last.
    bool last = current_ + 1 >= static_cast<int>(rounds.size());
    Play(last ? finishedClip : roundClip);
    co_await WaitSeconds{roundDelay};
    if (last) {
        // Set only after the delay, so Finished() stays false while the last round's sound plays.
        finished_ = true;
        if (auto* p = finishedPanel.get()) p->setActive(true);
        Play(praiseClip);
    } else {
        Show(current_ + 1);
    }
}

void MatchRounds::Wobble(GameObject& obj) {
    // A short shake that dies away, back exactly where the picture was.
    Handle<GameObject> target(&obj);
    // Shared between the tween and the wobbles_ entry, so Rehome can change the centre while the
    // shake is running.
    auto home = std::make_shared<Vec3>(obj.transform().position());
    std::erase_if(wobbles_, [](const Wobbling& w) { return !w.object || w.tween.isDone(); });
    for (auto it = wobbles_.begin(); it != wobbles_.end(); ++it)
        if (it->object.get() == &obj) {
            // Still shaking from the last wrong drop: start again from its true place.
            it->tween.kill();
            *home = *it->home;
            wobbles_.erase(it);
            break;
        }
    Tween t = tween::value(
        engine(), 0, 1, 0.45f,
        [target, home](float t) {
            if (!target) return;
            // Three full swings as t goes from 0 to 1, with a reach of 0.14 shrinking to nothing:
            // at t = 1/12 the offset is about 0.128, at t = 1 it is zero, so the picture ends
            // exactly at home.
            float dx = std::sin(t * slate::kPi * 6) * 0.14f * (1 - t);
            target->transform().setPosition({home->x + dx, home->y, home->z});
        },
        Ease::Linear, lifetime());
    wobbles_.push_back({target, t, home});
}

// Only changes the centre of a shake still in progress; it does not move the card, so placing a
// resting card is up to the caller.
void MatchRounds::Rehome(GameObject& card, Vec3 place) {
    for (auto& w : wobbles_)
        if (w.object.get() == &card && !w.tween.isDone()) *w.home = place;
}

void MatchRounds::Reveal(ObjectMatchingGame* picture) {
    // The form takes the picture's colours and gives a little hop.
    ObjectMatchForm* form = picture->MatchedForm();
    if (!form) return;
    auto* from = picture->getComponent<render::SpriteRenderer>();
    auto* to = form->getComponent<render::SpriteRenderer>();
    if (from && to) to->setSprite(from->sprite());
    GameObject& o = form->gameObject();
    // The present scale is the size to come back to: the hop grows to 1.15 times it, then settles
    // on it again.
    Vec3 s = o.transform().localScale();
    Sequence seq = Tweens::of(engine()).sequence();
    seq.append(tween::scaleTo(o, s * 1.15f, 0.12f, Ease::OutQuad))
        .append(tween::scaleTo(o, s, 0.3f, Ease::OutBack));
}

void MatchRounds::PlayAgain() {
    engine().reloadScene();
}

void MatchRounds::Play(const AudioClip& clip) {
    if (!clip.empty()) playClipAtPoint(engine(), clip, Vec3{0, 0, 0});
}
