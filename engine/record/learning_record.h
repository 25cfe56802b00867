#pragma once
// What each child did, kept on the device: small events from every activity, the
// children's profiles and their play sessions, in the local database beside the user
// table (UserDatabase.db in the data folder).
//
// Writing costs the frame only a copy into a list: once per frame (endFrame) the list
// goes to the storage worker as one job, which writes it in one transaction (one sync
// to the disk instead of one per event). Nothing of the record ever leaves the device.
//
//   slate::record::write(engine(), slate::record::quizAnswer("EnglishQuiz", "B", "Ball", true, true, 2.5));
//
// Reading (profiles, the progress view) goes through run(): the work gets the store on the
// worker thread, its answer comes back on the main thread.
#include "engine/core/engine.h"
#include "engine/record/record_store.h"
#include "engine/storage/worker.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace slate::record {

// The file is refused or unusable: the app goes on and nothing is written to it.
enum class State {
    Opening,     // not yet answered by the worker
    Ready,       // events are written
    Refused,     // written by a newer app: left untouched, events are not kept
    Unavailable, // cannot be created or opened (a read-only folder, a full disk)
};

class LearningRecord : public Service {
  public:
    // The record lives in `file`; its work runs on `worker` (which must outlive this).
    LearningRecord(Engine& engine, storage::Worker& worker, std::filesystem::path file);
    ~LearningRecord() override;

    // The event is stamped with the wall clock and the active child here, written later.
    void record(Event event);

    // 0 until a child is chosen: events then go to the device's first child (created, unnamed,
    // when there is none, so a one-child family never has to visit the parents' screens).
    std::int64_t activeChild() const { return activeChild_; }
    // Ends the session of the child playing so far. Remembered across restarts ("ActiveChild").
    void setActiveChild(std::int64_t id);
    // The same, as the answer to "Who is playing?".
    void chooseChild(std::int64_t id) {
        chosenThisRun_ = true;
        setActiveChild(id);
    }

    // The device's children as last read (in the order they were added); empty until the
    // worker has answered at start. Changes go through the calls below, which read them again.
    const std::vector<Child>& children() const { return children_; }
    bool childrenKnown() const { return childrenKnown_; }
    const Child* findChild(std::int64_t id) const;
    // The child events go to now: the active one, or the first when none was chosen.
    const Child* currentChild() const {
        if (const Child* c = findChild(activeChild_)) return c;
        return children_.empty() ? nullptr : &children_.front();
    }
    // Whether someone chose who is playing since the app started (the question is asked once).
    bool chosenThisRun() const { return chosenThisRun_; }
    void addChild(const std::string& name, int picture, const std::string& grade,
                  std::function<void(const Child&)> done = {});
    // Changes the child as stored when the work runs (not as last read here), so two quick
    // changes in a row never undo each other.
    void changeChild(std::int64_t id, std::function<void(Child&)> change, std::function<void()> done = {});
    // The child and every record of it. The active child falls back to the first one left.
    void removeChild(std::int64_t id, std::function<void()> done = {});
    // Reads the children again; `done` runs once children() holds them.
    void refreshChildren(std::function<void()> done = {});

    State state() const { return state_; }
    // What a grown-up is told when the record is not Ready, or about a file that was kept aside
    // (empty when there is nothing to tell).
    const std::string& notice() const { return notice_; }

    // Work on the store, on the worker, after every event recorded so far has been written.
    // The store is open when the work runs; on a refused or unusable file `work` is not called
    // and the outcome carries the Error.
    template <class T>
    void run(std::function<T(RecordStore&)> work, std::function<void(const storage::Outcome<T>&)> done,
             std::weak_ptr<void> owner = {}) {
        flush();
        auto store = store_;
        worker_.run<T>(
            [store, work = std::move(work)]() -> T {
                store->ensureOpen();
                return work(*store);
            },
            std::move(done), std::move(owner));
    }

    // Writes what is queued, then lets go of the file and runs `whileClosed` on the worker before
    // any later work can open it again (a "delete all data" removes the files there). The next
    // event or run() opens (creates) the file afresh. `done` runs on the main thread.
    void close(std::function<void()> done = {}, std::function<void()> whileClosed = {});
    // After the file was deleted while closed: forgets what this held of it (the children, who
    // is playing, the session under way, events not yet handed over) without writing anything,
    // and opens a fresh file as at a first start. `done` runs once children() is read again.
    void forget(std::function<void()> done = {});

    // Milliseconds since 1970 (UTC). Tests and scripted sessions set their own.
    std::function<std::int64_t()> wallClock;
    // A gap without events or screens longer than this ends a session.
    static constexpr std::int64_t kSessionGapMs = 5 * 60 * 1000;
    // Events waiting for a slow or busy file are held up to this many; past it the oldest are
    // dropped (a warning says how many), so memory stays bounded.
    static constexpr std::size_t kMaxWaiting = 20000;

    void sceneLoaded(Engine&, Scene&) override;
    void endFrame(Engine&) override;

    // Events recorded but not yet handed to the worker (tests, benchmarks).
    std::size_t queued() const { return events_.size(); }

  private:
    void flush();
    void touch(std::int64_t now);
    void openAnswered(const storage::Outcome<OpenReport>& o);

    // Batches handed over but not yet written. A slow disk must not pile up one job per frame:
    // while a write job is queued, later frames add to its batch instead of queueing another.
    struct Outbox {
        std::mutex mutex;
        std::vector<StampedEvent> events;
        std::vector<RecordStore::SessionSpan> sessions;
        bool scheduled = false;
        std::size_t dropped = 0;
    };

    Engine& engine_;
    storage::Worker& worker_;
    std::shared_ptr<RecordStore> store_;
    std::shared_ptr<Outbox> outbox_ = std::make_shared<Outbox>();
    std::vector<StampedEvent> events_;
    std::int64_t activeChild_ = 0;
    // The session under way: started at the first sign of play, extended by every event or
    // screen, written (again) with each flush.
    struct Session {
        std::int64_t child = -1;
        std::int64_t start = 0;
        std::int64_t end = 0;
        bool dirty = false;
    } session_;
    std::vector<Child> children_;
    bool childrenKnown_ = false;
    bool chosenThisRun_ = false;
    State state_ = State::Opening;
    std::string notice_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Records through the engine's learning record; does nothing when the engine has none
// (tools, tests without services).
void write(Engine& engine, Event event);

} // namespace slate::record
