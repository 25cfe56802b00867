#pragma once
// Work finished on other threads (HTTP, sign-in) hands its completion to this queue;
// the engine drains it on the main thread once per frame, so components never see
// another thread.
#include <deque>
#include <functional>
#include <mutex>

namespace slate {

class TaskQueue {
  public:
    void post(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        if (wakeUp_) wakeUp_();
    }
    // Called (on the posting thread) after each post, e.g. to end a main loop's wait for
    // events. Set it before other threads start posting.
    void setWakeUp(std::function<void()> fn) { wakeUp_ = std::move(fn); }
    // Runs everything queued so far; tasks posted while draining run next time.
    int drain() {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(tasks_);
        }
        for (auto& t : batch)
            t();
        return static_cast<int>(batch.size());
    }
    bool empty() const {
        std::lock_guard lock(mutex_);
        return tasks_.empty();
    }

  private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    std::function<void()> wakeUp_;
};

} // namespace slate
