#pragma once
// Database work off the main thread. SQLite waits up to its busy timeout when another
// process holds the file's lock; on the main thread that wait froze the screen. Work is
// queued here and runs on one worker thread, in the order asked (so a write is never
// overtaken by a later read); each completion is handed to the main-thread TaskQueue,
// so callers only ever see the main thread.
//
// The work owns whatever it touches (a Database lives where its work runs: open it inside
// the work, keep it in state that only work touches). Completions carry values, not the
// connection.
//
//   auto conn = std::make_shared<std::optional<Database>>();
//   worker.run<int>([conn] { if (!*conn) *conn = Database::open(path); return
//   (*conn)->queryAll<Note>().size(); },
//                   [](const Outcome<int>& o) { if (o.ok()) show(*o.value); else report(*o.error); },
//                   lifetime());
//
// In the browser there are no threads: the work runs from the main queue instead (the
// page's storage has no other process to wait for), still after the call has returned.
#include "engine/core/owner.h"
#include "engine/core/task_queue.h"
#include "engine/storage/database.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace slate::storage {

// What a piece of work came to: its value, or the Error it threw (anything else it throws
// becomes an Error too, so a fault in the work never ends the worker).
template <class T> struct Outcome {
    std::optional<T> value;
    std::optional<Error> error;
    bool ok() const { return value.has_value(); }
    // Another connection (usually another process) held the lock past the busy timeout.
    bool busy() const { return error && error->busy(); }
};

class Worker {
  public:
    // `mainQueue` receives every completion and must outlive the worker.
    explicit Worker(TaskQueue& mainQueue);
    // Finishes the work already queued (a save asked for is not dropped because the app
    // closes), then joins. Completions not yet drained are the queue's to drop.
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Returns at once. `done` later runs on the thread that drains the main queue. With an
    // `owner` (a component's lifetime() token) that has expired by then, `done` is dropped;
    // the work itself still runs.
    template <class T>
    void run(std::function<T()> work, std::function<void(const Outcome<T>&)> done,
             std::weak_ptr<void> owner = {}) {
        TaskQueue* queue = &queue_;
        enqueue([work = std::move(work), done = std::move(done), owner = OwnerGuard(std::move(owner)),
                 queue]() mutable {
            Outcome<T> out;
            try {
                out.value.emplace(work());
            } catch (const Error& e) {
                out.error = e;
            } catch (const std::exception& e) {
                out.error = Error(e.what());
            } catch (...) {
                out.error = Error("Database work failed with an unknown error");
            }
            queue->post([done = std::move(done), owner = std::move(owner), out = std::move(out)] {
                if (!owner.alive()) return;
                if (done) done(out);
            });
        });
    }

    // Work asked for whose completion has not yet been handed to the main queue.
    int pending() const { return pending_->load(); }

  private:
    void enqueue(std::function<void()> job);
    void loop();

    TaskQueue& queue_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    // Shared with the jobs, which may (in the browser) outlive the worker in the main queue.
    std::shared_ptr<std::atomic<int>> pending_ = std::make_shared<std::atomic<int>>(0);
    std::thread thread_;
};

} // namespace slate::storage
