#pragma once
// Tweens: timed interpolation of a position, coordinate, scale, rotation or plain value
// with an easing curve (curves from tweeny).
//
//   Tween t = tween::moveX(square, -2 * W, transitionTime);          // starts by itself
//   co_await WaitTween{t};                                            // in a Routine
//
//   Sequence s = tween::sequence(engine);
//   s.join(tween::move(icon1, p2, d, Ease::OutBack)).join(tween::move(icon2, p1, d, Ease::OutBack));
//   co_await WaitTween{s.play()};
//
// Timing: a tween begins at the first Tweens update after it is made (the service updates
// after the frame ticks and routines, with the frame's delta time) and that update already
// advances it by one frame. Start values are read when it begins, so a tween appended to a
// sequence starts from where the one before it ended. A 0-second tween ends at its first
// update. Moves work on the WORLD position unless their name says "Local"; scaleTo sets
// the local scale.
//
// Lifetime: a tween on an object dies with the object (and a value tween with the owner
// token it was given): it is killed silently, counts as done and its onComplete does not
// run. kill() does the same.
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <functional>
#include <memory>
#include <vector>

namespace slate {

enum class Ease {
    Linear,
    OutBack, // overshoots the target, then settles
    InBack,  // pulls back first, then goes
    InOutBack,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutElastic,
    InOutSine,
};

// The eased progress for t in [0, 1] (0 at 0, 1 at 1; back and elastic curves leave [0, 1]
// in between).
float evaluateEase(Ease ease, float t);

namespace tween_detail {
struct State;
}

// A handle on a tween (shared with the service). An empty handle counts as done.
class Tween {
  public:
    Tween() = default;
    explicit Tween(std::shared_ptr<tween_detail::State> s) : state_(std::move(s)) {}

    bool isDone() const;    // finished or killed
    bool isKilled() const;  // killed (by kill() or because its object went away)
    bool isPlaying() const; // begun and not done
    float duration() const; // seconds (a sequence: its whole length)
    // Stops it where it is; it counts as done and its onComplete does not run.
    void kill();
    // Runs fn once when it finishes (at once if it already has); never when killed.
    Tween& onComplete(std::function<void()> fn);

    explicit operator bool() const { return static_cast<bool>(state_); }
    const std::shared_ptr<tween_detail::State>& state() const { return state_; }

  protected:
    std::shared_ptr<tween_detail::State> state_;
};

// Groups tweens on one timeline: append() puts a tween after everything so far, join()
// runs it together with the one added last. It starts, like a tween, at the next update
// after it is made, so build it in one go; play() is there to say so and returns the handle
// to wait on. A tween that has already begun on its own cannot be added (a warning is logged).
// Killing a sequence kills the tweens in it.
class Sequence : public Tween {
  public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<tween_detail::State> s) : Tween(std::move(s)) {}

    Sequence& append(const Tween& t);
    Sequence& join(const Tween& t);
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(std::function<void()> fn);
    Tween play() const { return *this; }
};

class Tweens : public Service {
  public:
    Tweens() = default;
    ~Tweens() override;

    // The engine's Tweens, added on first use.
    static Tweens& of(Engine& engine);

    void afterUpdate(Engine& engine) override;
    // Advances every running tween by dt seconds (the frame hook calls this).
    void update(float dt);

    Tween moveX(GameObject& obj, float to, float seconds, Ease ease = Ease::Linear);
    Tween moveY(GameObject& obj, float to, float seconds, Ease ease = Ease::Linear);
    Tween move(GameObject& obj, Vec3 to, float seconds, Ease ease = Ease::Linear);
    Tween moveLocal(GameObject& obj, Vec3 to, float seconds, Ease ease = Ease::Linear);
    Tween scaleTo(GameObject& obj, Vec3 to, float seconds, Ease ease = Ease::Linear);
    Tween rotateTo(GameObject& obj, float degrees, float seconds, Ease ease = Ease::Linear); // world
    // Calls fn with the eased value each update. With an owner token (a component's or an
    // object's lifetime()) it dies with that owner.
    Tween value(float from, float to, float seconds, std::function<void(float)> fn, Ease ease = Ease::Linear,
                std::weak_ptr<void> owner = {});
    Sequence sequence();

    // Kills every tween bound to obj (not the value tweens that only capture it).
    void killTweensOf(const GameObject& obj);
    void killAll();
    int runningCount() const; // scheduled and not done
    double secondsUntilDue(const Engine&) const override { return runningCount() > 0 ? 0 : kNotDue; }

  private:
    Tween schedule(std::shared_ptr<tween_detail::State> s);
    std::vector<std::shared_ptr<tween_detail::State>> active_;
    std::vector<std::shared_ptr<tween_detail::State>> incoming_; // made since the last update
    bool updating_ = false;
};

// Free functions over the object's engine.
namespace tween {
Tween moveX(GameObject& obj, float to, float seconds, Ease ease = Ease::Linear);
Tween moveY(GameObject& obj, float to, float seconds, Ease ease = Ease::Linear);
Tween move(GameObject& obj, Vec3 to, float seconds, Ease ease = Ease::Linear);
Tween moveLocal(GameObject& obj, Vec3 to, float seconds, Ease ease = Ease::Linear);
Tween scaleTo(GameObject& obj, Vec3 to, float seconds, Ease ease = Ease::Linear);
Tween rotateTo(GameObject& obj, float degrees, float seconds, Ease ease = Ease::Linear);
Tween value(Engine& engine, float from, float to, float seconds, std::function<void(float)> fn,
            Ease ease = Ease::Linear, std::weak_ptr<void> owner = {});
Sequence sequence(Engine& engine);
} // namespace tween

// In a Routine: co_await WaitTween{t}; resumes once t is done (finished or killed). The
// check runs with the routines, so the step after the wait comes on the frame after the
// tween's last update.
struct WaitTween : WaitUntil {
    explicit WaitTween(Tween t) : WaitUntil{[t] { return t.isDone(); }} {}
};

} // namespace slate
