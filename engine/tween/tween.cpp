/*
 * Drives timed changes of objects and plain values through shared State records. The factory
 * methods give a State an apply step, and a begin step where a start value must be read, then
 * queue it in incoming_ and return a handle on that same State. update() moves the queue into
 * active_, adds the frame's time and calls advance(), which begins, applies and finishes a tween
 * or passes local time down to a sequence's items. Killing marks the State done, and a later
 * update() removes it.
 */
#include "engine/tween/tween.h"

#include "engine/core/log.h"
#include "engine/core/owner.h"

#include <tweeny/tweeny.h>

#include <algorithm>
#include <cmath>

namespace slate {

namespace tween_detail {

// done covers both endings; killed is set too when the tween was cut short, or when it is killed
// after finishing.
struct State {
    float duration = 0; // a sequence: the length of its timeline
    Ease ease = Ease::Linear;
    double elapsed = 0; // time since it began (top-level states; sequences drive their items)
    bool started = false;
    bool done = false;
    bool killed = false;
    bool inSequence = false;
    OwnerGuard owner;
    std::function<void()> begin;      // reads the start values
    std::function<void(float)> apply; // eased progress
    std::vector<std::function<void()>> completions;

    bool isSequence = false;
    struct Item {
        float start;
        std::shared_ptr<State> state;
    };
    std::vector<Item> items;
    // Start of the item added last, which join() reuses. An interval does not move it.
    float lastStart = 0;
};

} // namespace tween_detail

using tween_detail::State;

namespace {

// Float steps of 1/60 do not add up to exactly 1; a hair of slack ends tweens on time.
constexpr double kSlack = 1e-5;

template <class E> float run(const E& e, float t) {
    return e.run(t, 0.f, 1.f);
}

// The early return needs both flags: a sequence that finished normally must still be marked killed
// and reach its items. Clearing completions keeps onComplete() functions from running.
void killState(State& s) {
    if (s.done && s.killed) return;
    s.done = true;
    s.killed = true;
    s.completions.clear();
    for (auto& it : s.items)
        killState(*it.state);
}

// done is set first, so a callback that calls onComplete() on this tween has its function run at
// once. The list is moved out because callbacks can reach s through a handle; a kill from one does
// not stop the rest.
void finish(State& s) {
    s.done = true;
    auto callbacks = std::move(s.completions);
    s.completions.clear();
    for (auto& cb : callbacks)
        if (cb) cb();
}

// Brings s to local time t (seconds since it began).
void advance(State& s, double t) {
    if (s.done) return;
    if (!s.owner.alive()) {
        killState(s);
        return;
    }
    if (!s.started) {
        s.started = true;
        if (s.begin) s.begin();
        // begin may be an appendCallback() function that kills its own sequence; this item must
        // then neither apply nor finish.
        if (s.done) return;
    }
    // Each item gets time counted from its own start, so overshoot carries over. With A from 0 to
    // 0.5 and B starting at 0.5, an update at 0.52 finishes A, then begins B and takes it to 0.02.
    // Starts never decrease along the list, so A writes its end value before B reads its start.
    if (s.isSequence) {
        bool allDone = true;
        for (size_t i = 0; i < s.items.size(); ++i) {
            auto item = s.items[i]; // a callback may append to this sequence
            if (t + kSlack >= item.start) advance(*item.state, t - item.start);
            if (!item.state->done) allDone = false;
            if (s.done) return; // killed by a callback
        }
        // Items can all be done while a trailing interval still runs, hence the second test. An
        // empty sequence passes both at its first update.
        if (allDone && t + kSlack >= s.duration) finish(s);
        return;
    }
    // p stays 1 for a zero duration, which also avoids dividing by it. The clamp matters at the
    // low end too: the slack lets an item starting at 0.5 begin at 0.499995, where t is -0.000005.
    float p = 1;
    if (s.duration > 0 && t + kSlack < s.duration)
        p = std::clamp(static_cast<float>(t / s.duration), 0.f, 1.f);
    if (s.apply) s.apply(evaluateEase(s.ease, p));
    if (s.done) return;
    if (p >= 1) finish(s);
}

// A negative, infinite or NaN time becomes 0, so the tween jumps to its end at its first update.
std::shared_ptr<State> boundTo(GameObject& obj, float seconds, Ease ease) {
    auto s = std::make_shared<State>();
    s->duration = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
    s->ease = ease;
    s->owner = OwnerGuard(obj.lifetime());
    return s;
}

void visit(State& s, const std::function<void(State&)>& fn) {
    fn(s);
    for (auto& it : s.items)
        visit(*it.state, fn);
}

} // namespace

float evaluateEase(Ease ease, float t) {
    using E = tweeny::easing;
    t = std::clamp(t, 0.f, 1.f);
    switch (ease) {
    case Ease::Linear:
        return run(E::linear, t);
    case Ease::OutBack:
        return run(E::backOut, t);
    case Ease::InBack:
        return run(E::backIn, t);
    case Ease::InOutBack:
        return run(E::backInOut, t);
    case Ease::InQuad:
        return run(E::quadraticIn, t);
    case Ease::OutQuad:
        return run(E::quadraticOut, t);
    case Ease::InOutQuad:
        return run(E::quadraticInOut, t);
    case Ease::InCubic:
        return run(E::cubicIn, t);
    case Ease::OutCubic:
        return run(E::cubicOut, t);
    case Ease::InOutCubic:
        return run(E::cubicInOut, t);
    case Ease::OutElastic:
        return t >= 1 ? 1.f : run(E::elasticOut, t);
    case Ease::InOutSine:
        return run(E::sinusoidalInOut, t);
    }
    return t;
}

// ---- Tween ----

bool Tween::isDone() const {
    return !state_ || state_->done;
}
bool Tween::isKilled() const {
    return state_ && state_->killed;
}
bool Tween::isPlaying() const {
    return state_ && state_->started && !state_->done;
}
float Tween::duration() const {
    return state_ ? state_->duration : 0.f;
}

void Tween::kill() {
    if (state_) killState(*state_);
}

// A killed tween drops fn, a finished one runs it before returning, and otherwise fn joins the
// list that finish() runs in the order added.
Tween& Tween::onComplete(std::function<void()> fn) {
    if (!state_ || !fn || state_->killed) return *this;
    if (state_->done)
        fn();
    else
        state_->completions.push_back(std::move(fn));
    return *this;
}

// ---- Sequence ----

namespace {
bool canAdd(State& seq, const std::shared_ptr<State>& c) {
    if (!c || !seq.isSequence) return false;
    if (c.get() == &seq || c->started || c->inSequence || c->done) {
        log::warn("A tween that has already begun, ended or joined a sequence cannot be added to one.");
        return false;
    }
    if (seq.done) {
        log::warn("A tween cannot be added to a sequence that has ended; it runs on its own.");
        return false;
    }
    return true;
}
// Appending 0.3 s gives start 0 and length 0.3; joining 0.5 s gives start 0 and length 0.5;
// appending 0.2 s gives start 0.5 and length 0.7. c's length is read now, so fill an inner
// sequence before adding it.
void place(State& seq, const std::shared_ptr<State>& c, float start) {
    c->inSequence = true;
    seq.items.push_back({start, c});
    seq.lastStart = start;
    seq.duration = std::max(seq.duration, start + c->duration);
}
} // namespace

Sequence& Sequence::append(const Tween& t) {
    if (state_ && canAdd(*state_, t.state())) place(*state_, t.state(), state_->duration);
    return *this;
}

Sequence& Sequence::join(const Tween& t) {
    if (state_ && canAdd(*state_, t.state())) place(*state_, t.state(), state_->lastStart);
    return *this;
}

// Only lengthens the timeline: a join() after it still starts with the last item, not after the
// gap.
Sequence& Sequence::appendInterval(float seconds) {
    if (state_ && state_->isSequence && std::isfinite(seconds) && seconds > 0) state_->duration += seconds;
    return *this;
}

// The callback is a zero-length item with fn as its begin. It is not put in incoming_, since the
// sequence drives it.
Sequence& Sequence::appendCallback(std::function<void()> fn) {
    if (!state_ || !state_->isSequence) return *this;
    auto c = std::make_shared<State>();
    c->begin = std::move(fn);
    if (canAdd(*state_, c)) place(*state_, c, state_->duration);
    return *this;
}

// ---- Tweens ----

Tweens::~Tweens() = default;

Tweens& Tweens::of(Engine& engine) {
    if (auto* t = engine.get<Tweens>()) return *t;
    return *engine.add(std::make_unique<Tweens>());
}

void Tweens::afterUpdate(Engine& engine) {
    update(engine.clock().deltaTime());
}

void Tweens::update(float dt) {
    if (updating_) return;
    // Written as !(dt > 0) so that NaN is caught too. A zero step still lets new tweens begin and
    // 0-second ones finish.
    if (!(dt > 0) || !std::isfinite(dt)) dt = 0;
    updating_ = true;
    // Tweens that joined a sequence since the last update leave the queue here and live on in the
    // sequence's items.
    for (auto& s : incoming_)
        if (!s->inSequence && !s->done) active_.push_back(s);
    incoming_.clear();
    // Callbacks may make tweens (they wait in incoming_ for the next update) or kill some.
    for (size_t i = 0; i < active_.size(); ++i) {
        std::shared_ptr<State> s = active_[i];
        if (s->done) continue;
        s->elapsed += dt;
        advance(*s, s->elapsed);
    }
    std::erase_if(active_, [](const auto& s) { return s->done; });
    updating_ = false;
}

// Goes to incoming_, not active_, because a callback may make tweens while update() is walking
// active_.
Tween Tweens::schedule(std::shared_ptr<State> s) {
    incoming_.push_back(s);
    return Tween(std::move(s));
}

// begin and apply are separate closures, so the start value sits in a float they share. From 2 to
// 10, an eased progress of 0.25 gives 4.
Tween Tweens::moveX(GameObject& obj, float to, float seconds, Ease ease) {
    auto s = boundTo(obj, seconds, ease);
    Handle<GameObject> h(&obj);
    auto from = std::make_shared<float>(0.f);
    s->begin = [h, from] {
        if (h) *from = h->transform().position().x;
    };
    s->apply = [h, from, to](float e) {
        if (!h) return;
        // The position is read afresh and only x replaced, so a moveY() on the same object can run
        // alongside.
        Vec3 p = h->transform().position();
        p.x = lerp(*from, to, e);
        h->transform().setPosition(p);
    };
    return schedule(std::move(s));
}

Tween Tweens::moveY(GameObject& obj, float to, float seconds, Ease ease) {
    auto s = boundTo(obj, seconds, ease);
    Handle<GameObject> h(&obj);
    auto from = std::make_shared<float>(0.f);
    s->begin = [h, from] {
        if (h) *from = h->transform().position().y;
    };
    s->apply = [h, from, to](float e) {
        if (!h) return;
        Vec3 p = h->transform().position();
        p.y = lerp(*from, to, e);
        h->transform().setPosition(p);
    };
    return schedule(std::move(s));
}

namespace {
Vec3 lerp3(Vec3 a, Vec3 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}
} // namespace

Tween Tweens::move(GameObject& obj, Vec3 to, float seconds, Ease ease) {
    auto s = boundTo(obj, seconds, ease);
    Handle<GameObject> h(&obj);
    auto from = std::make_shared<Vec3>();
    s->begin = [h, from] {
        if (h) *from = h->transform().position();
    };
    s->apply = [h, from, to](float e) {
        if (h) h->transform().setPosition(lerp3(*from, to, e));
    };
    return schedule(std::move(s));
}

Tween Tweens::moveLocal(GameObject& obj, Vec3 to, float seconds, Ease ease) {
    auto s = boundTo(obj, seconds, ease);
    Handle<GameObject> h(&obj);
    auto from = std::make_shared<Vec3>();
    s->begin = [h, from] {
        if (h) *from = h->transform().localPosition();
    };
    s->apply = [h, from, to](float e) {
        if (h) h->transform().setLocalPosition(lerp3(*from, to, e));
    };
    return schedule(std::move(s));
}

Tween Tweens::scaleTo(GameObject& obj, Vec3 to, float seconds, Ease ease) {
    auto s = boundTo(obj, seconds, ease);
    Handle<GameObject> h(&obj);
    auto from = std::make_shared<Vec3>();
    s->begin = [h, from] {
        if (h) *from = h->transform().localScale();
    };
    s->apply = [h, from, to](float e) {
        if (h) h->transform().setLocalScale(lerp3(*from, to, e));
    };
    return schedule(std::move(s));
}

// Interpolates the plain number of degrees: from 350 to 10 it turns back through 180 instead of
// taking the short way.
Tween Tweens::rotateTo(GameObject& obj, float degrees, float seconds, Ease ease) {
    auto s = boundTo(obj, seconds, ease);
    Handle<GameObject> h(&obj);
    auto from = std::make_shared<float>(0.f);
    s->begin = [h, from] {
        if (h) *from = h->transform().rotation();
    };
    s->apply = [h, from, degrees](float e) {
        if (h) h->transform().setRotation(lerp(*from, degrees, e));
    };
    return schedule(std::move(s));
}

Tween Tweens::value(float from, float to, float seconds, std::function<void(float)> fn, Ease ease,
                    std::weak_ptr<void> owner) {
    auto s = std::make_shared<State>();
    s->duration = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
    s->ease = ease;
    s->owner = OwnerGuard(std::move(owner));
    s->apply = [fn = std::move(fn), from, to](float e) {
        if (fn) fn(lerp(from, to, e));
    };
    return schedule(std::move(s));
}

Sequence Tweens::sequence() {
    auto s = std::make_shared<State>();
    s->isSequence = true;
    incoming_.push_back(s);
    return Sequence(std::move(s));
}

// A sequence has no owner of its own, so its items are matched one by one. Killed items keep their
// time slot, and the sequence runs on to its own end.
void Tweens::killTweensOf(const GameObject& obj) {
    auto token = obj.lifetime();
    auto hit = [&token](State& s) {
        if (s.owner.ownedBy(token)) killState(s);
    };
    for (auto& s : active_)
        visit(*s, hit);
    for (auto& s : incoming_)
        visit(*s, hit);
}

void Tweens::killAll() {
    for (auto& s : active_)
        killState(*s);
    for (auto& s : incoming_)
        killState(*s);
}

// A sequence of five tweens counts as 1, and it still counts during an interval.
int Tweens::runningCount() const {
    int n = 0;
    for (auto& s : active_)
        n += !s->done;
    for (auto& s : incoming_)
        n += !s->done && !s->inSequence;
    return n;
}

// ---- free functions ----

namespace tween {
Tween moveX(GameObject& o, float to, float s, Ease e) {
    return Tweens::of(o.engine()).moveX(o, to, s, e);
}
Tween moveY(GameObject& o, float to, float s, Ease e) {
    return Tweens::of(o.engine()).moveY(o, to, s, e);
}
Tween move(GameObject& o, Vec3 to, float s, Ease e) {
    return Tweens::of(o.engine()).move(o, to, s, e);
}
Tween moveLocal(GameObject& o, Vec3 to, float s, Ease e) {
    return Tweens::of(o.engine()).moveLocal(o, to, s, e);
}
Tween scaleTo(GameObject& o, Vec3 to, float s, Ease e) {
    return Tweens::of(o.engine()).scaleTo(o, to, s, e);
}
Tween rotateTo(GameObject& o, float d, float s, Ease e) {
    return Tweens::of(o.engine()).rotateTo(o, d, s, e);
}
Tween value(Engine& engine, float from, float to, float s, std::function<void(float)> fn, Ease e,
            std::weak_ptr<void> owner) {
    return Tweens::of(engine).value(from, to, s, std::move(fn), e, std::move(owner));
}
Sequence sequence(Engine& engine) {
    return Tweens::of(engine).sequence();
}
} // namespace tween

} // namespace slate
