#include "engine/storage/worker.h"

namespace slate::storage {

Worker::Worker(TaskQueue& mainQueue) : queue_(mainQueue) {}

Worker::~Worker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Worker::enqueue(std::function<void()> job) {
    ++*pending_;
#ifdef __EMSCRIPTEN__
    queue_.post([pending = pending_, job = std::move(job)] {
        job();
        --*pending;
    });
#else
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // Started on first use: most screens never touch a database.
        if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    }
    wake_.notify_one();
#endif
}

void Worker::loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return; // stopping, and everything asked for is done
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
        job = nullptr; // what the work captured (a connection, maybe) goes here, not on the next wait
        --*pending_;
    }
}

} // namespace slate::storage
