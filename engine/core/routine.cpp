/*
 * Runs timed coroutines on one thread by recording what each one waits for. The scheduler's
 * resume() publishes the task through currentTask() and continues its innermost frame; the awaiter
 * that suspends it writes the new wait into that task, and resume() turns it into a clock time or
 * frame number. Later passes compare these with the clock. Stopping or finishing only sets a flag,
 * and sweep() frees the frames once no routine is running.
 */
#include "engine/core/routine.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"

#include <algorithm>
#include <limits>

namespace slate {

namespace routine_detail {
RoutineTask*& currentTask() {
    static RoutineTask* task = nullptr;
    return task;
}
} // namespace routine_detail

using routine_detail::currentTask;

std::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    // A nested routine hands control straight back to the one awaiting it, in the same pass. An
    // outermost one returns the no-op handle, which brings control back to the scheduler's
    // resume(); its frame stays suspended at the end and still has to be destroyed.
    auto parent = h.promise().parent;
    if (parent) {
        if (auto* t = currentTask()) t->current = parent;
        return parent;
    }
    if (auto* t = currentTask()) t->finished = true;
    return std::noop_coroutine();
}

// The error ends this routine, which then reaches its final suspend as usual. A routine awaiting
// it therefore goes on as if it had completed.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log::error(std::string("A timed routine stopped with an error: ") + e.what());
    } catch (...) {
        log::error("A timed routine stopped with an unknown error.");
    }
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> awaiting) noexcept {
    handle_.promise().parent = awaiting;
    if (auto* t = currentTask()) t->current = handle_;
    return handle_;
}

void WaitSeconds::await_suspend(std::coroutine_handle<> h) const noexcept {
    if (auto* t = currentTask()) {
        t->current = h;
        t->wait = WaitKind::Seconds;
        t->resumeAt = -seconds; // made absolute by the scheduler, which knows the clock
    }
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const noexcept {
    if (auto* t = currentTask()) {
        t->current = h;
        t->wait = WaitKind::NextFrame;
    }
}

void EndOfFrame::await_suspend(std::coroutine_handle<> h) const noexcept {
    if (auto* t = currentTask()) {
        t->current = h;
        t->wait = WaitKind::EndOfFrame;
    }
}

void WaitUntil::await_suspend(std::coroutine_handle<> h) const {
    if (auto* t = currentTask()) {
        t->current = h;
        t->wait = WaitKind::Until;
        t->until = condition;
    }
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& t : tasks_)
        if (t->root) t->root.destroy();
}

void RoutineScheduler::resume(RoutineTask& t) {
    if (t.finished || t.stopped || !t.current) return;
    // A running routine may start another, which enters here again; the outer task is put back
    // afterwards so that its own next wait lands in the right record.
    RoutineTask* saved = currentTask();
    currentTask() = &t;
    t.wait = WaitKind::None;
    t.until = nullptr;
    ++depth_;
    t.current.resume();
    --depth_;
    currentTask() = saved;
    // The awaiter left the duration negated: 0.5 seconds asked for at time 10 arrives as -0.5 and
    // becomes 10.5.
    if (!t.finished && t.wait == WaitKind::Seconds) t.resumeAt = clock_.time() + (-t.resumeAt);
    if (!t.finished && t.wait == WaitKind::NextFrame) t.frameReady = clock_.frameCount();
    if (!t.finished && t.wait == WaitKind::None && !t.stopped) {
        // Suspended on something we do not know: treat it as a one-frame wait.
        t.wait = WaitKind::NextFrame;
        t.frameReady = clock_.frameCount();
    }
}

RoutineHandle RoutineScheduler::start(void* owner, Routine routine) {
    if (!routine.valid()) return {};
    auto task = std::make_unique<RoutineTask>();
    task->id = nextId_++;
    task->owner = owner;
    auto h = routine.release();
    task->root = h;
    task->current = h;
    RoutineTask& ref = *task;
    tasks_.push_back(std::move(task));
    resume(ref); // runs up to the first wait, like an immediate start
    // Copied out first, since sweep() frees the record if the routine already ran to its end.
    RoutineHandle handle{ref.id};
    if (depth_ == 0) sweep();
    return handle;
}

void RoutineScheduler::stop(RoutineHandle h) {
    for (auto& t : tasks_)
        if (t->id == h.id) t->stopped = true;
    // A routine may stop itself or another while running; its frame must outlive that call, so
    // freeing is then left to the outermost pass.
    if (depth_ == 0) sweep();
}

void RoutineScheduler::stopAll(void* owner) {
    for (auto& t : tasks_)
        if (t->owner == owner) t->stopped = true;
    if (depth_ == 0) sweep();
}

bool RoutineScheduler::running(RoutineHandle h) const {
    for (auto& t : tasks_)
        if (t->id == h.id) return !t->finished && !t->stopped;
    return false;
}

int RoutineScheduler::count(void* owner) const {
    return static_cast<int>(std::count_if(tasks_.begin(), tasks_.end(), [owner](const auto& t) {
        return t->owner == owner && !t->finished && !t->stopped;
    }));
}

void RoutineScheduler::resumeUpdate() {
    // Only tasks that exist now; ones started during this pass wait for the next frame.
    size_t n = tasks_.size();
    for (size_t i = 0; i < n && i < tasks_.size(); ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.finished || t.stopped) continue;
        bool ready = false;
        switch (t.wait) {
        case WaitKind::Seconds:
            // The tolerance absorbs rounding: 0.1f started at time 0 is due at about 0.1000000015,
            // and a clock reading of 0.1 still counts.
            ready = clock_.time() + 1e-5 >= t.resumeAt;
            break;
        case WaitKind::NextFrame:
            ready = clock_.frameCount() > t.frameReady;
            break;
        case WaitKind::Until:
            ready = !t.until || t.until();
            break;
        default:
            break;
        }
        if (ready) resume(t);
    }
    sweep();
}

double RoutineScheduler::secondsUntilDue() const {
    double due = std::numeric_limits<double>::infinity();
    for (const auto& t : tasks_) {
        if (t->finished || t->stopped) continue;
        // Frame and condition waits need a look every frame, so one of them makes the answer 0.
        // With only timed waits due at 10.5 and 12 and the clock at 10, it is 0.5.
        if (t->wait != WaitKind::Seconds) return 0;
        due = std::min(due, std::max(0.0, t->resumeAt - clock_.time()));
    }
    return due;
}

void RoutineScheduler::resumeEndOfFrame() {
    size_t n = tasks_.size();
    for (size_t i = 0; i < n && i < tasks_.size(); ++i) {
        RoutineTask& t = *tasks_[i];
        if (!t.finished && !t.stopped && t.wait == WaitKind::EndOfFrame) resume(t);
    }
    sweep();
}

void RoutineScheduler::sweep() {
    if (depth_ > 0) return;
    std::vector<std::unique_ptr<RoutineTask>> dead;
    // Stable, so the surviving routines keep resuming in the order they were started.
    auto it = std::stable_partition(tasks_.begin(), tasks_.end(),
                                    [](const auto& t) { return !t->finished && !t->stopped; });
    for (auto d = it; d != tasks_.end(); ++d)
        dead.push_back(std::move(*d));
    tasks_.erase(it, tasks_.end());
    // Destroying frames may run destructors that start or stop routines: do it last.
    for (auto& t : dead)
        if (t->root) t->root.destroy();
}

} // namespace slate
