#pragma once
// Timed routines as C++20 coroutines. A routine is a member coroutine of a component
// returning `Routine`; it is started with Component::StartRoutine and resumed by the
// scene's scheduler at one point in the frame (after the frame ticks). Waits:
//   co_await WaitSeconds{0.5f};   co_await NextFrame{};   co_await EndOfFrame{};
//   co_await WaitUntil{[&]{ return ready; }};   co_await otherRoutine();  (runs it to its end)
// (see WaitUntil for what an inline lambda may capture)
#include "engine/core/coroutine.h"
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace slate {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until };

struct RoutineTask; // scheduler record of one started routine

class Routine {
  public:
    struct promise_type {
        std::coroutine_handle<> parent; // resumed when this routine finishes (nested await)
        RoutineTask* task = nullptr;    // set while scheduled
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine inside another runs it to its end first.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept;
    void await_resume() noexcept {}

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// What the innermost frame of a task waits for.
struct RoutineTask {
    int id = 0;
    void* owner = nullptr;           // the component
    std::coroutine_handle<> root;    // outermost frame (owned)
    std::coroutine_handle<> current; // innermost suspended frame
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;      // for Seconds
    long long frameReady = 0; // for NextFrame: resume at a frame > this
    std::function<bool()> until;
    bool finished = false;
    bool stopped = false;
};

namespace routine_detail {
// The task being resumed right now (one thread only).
RoutineTask*& currentTask();
} // namespace routine_detail

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept;
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept;
    void await_resume() const noexcept {}
};
// Waits until the condition holds (tested once per frame, after the frame ticks).
// GCC 12 destroys a lambda temporary written inside a co_await expression one time too many.
// Inline lambdas must therefore capture only trivially destructible things (this, references,
// pointers, numbers); a lambda that captures a shared_ptr, a string or a container goes into a
// named awaiter first:   slate::WaitUntil done{[request] { return request->done; }}; co_await done;
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Handle returned by StartRoutine, used to stop that one routine.
struct RoutineHandle {
    int id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Clock;

// Belongs to a scene; resumes routines at fixed points of the frame.
class RoutineScheduler {
  public:
    explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait right away (like starting it in place).
    RoutineHandle start(void* owner, Routine routine);
    void stop(RoutineHandle h);
    void stopAll(void* owner);
    bool running(RoutineHandle h) const;
    int count(void* owner) const;
    int size() const { return static_cast<int>(tasks_.size()); }
    // Seconds until a waiting routine can go on (0: it checks every frame; kNotDue-like
    // infinity when there are none).
    double secondsUntilDue() const;

    // Resume routines whose seconds/next-frame/condition wait is over.
    void resumeUpdate();
    // Resume routines waiting for the end of the frame.
    void resumeEndOfFrame();

  private:
    void resume(RoutineTask& t);
    void sweep();
    const Clock& clock_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    int nextId_ = 1;
    int depth_ = 0;
};

} // namespace slate
