/*
 * Collects learning events and play sessions during a frame and hands them to a storage worker, so
 * the game doesn't wait for the file. record() stamps an event, endFrame() flushes, and flush()
 * moves the frame's work into a mutex-guarded outbox that one queued job empties into the store.
 * The worker's answers set the state and the notice. A refused record drops events, while an
 * unavailable one keeps trying and becomes ready again after a successful write. Jobs rely on
 * queue order: opening comes first, and each list of children is read after the change before it.
 */
#include "engine/record/learning_record.h"

#include "engine/core/log.h"

#include <chrono>

namespace slate::record {

namespace {
constexpr const char* kActiveChildKey = "ActiveChild";

std::int64_t systemMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace

// The state and child list are filled in later by the worker's answers; events recorded before
// then are collected as usual, and their job queues behind the opening one.
LearningRecord::LearningRecord(Engine& engine, storage::Worker& worker, std::filesystem::path file)
    : wallClock(systemMs), engine_(engine), worker_(worker),
      store_(std::make_shared<RecordStore>(std::move(file))) {
    activeChild_ = engine_.prefs().getInt(kActiveChildKey, 0);
    if (activeChild_ < 0) activeChild_ = 0;
    events_.reserve(64);
    // Opened (and migrated, or a bad file moved aside) before any other database work of the
    // app, which is queued behind it; the old raw events are rolled up at the same time.
    auto store = store_;
    auto clock = wallClock;
    // Callbacks hold a weak_ptr and test whether it has expired before they touch this object. A
    // strong copy in a closure would keep it from expiring and defeat that test.
    std::weak_ptr<bool> alive = alive_;
    // clock() is called while this closure is built, so the roll-up uses the start time, not the
    // time the worker gets to it.
    worker_.run<OpenReport>(
        [store, now = clock()] {
            OpenReport r = store->open();
            if (r.result == OpenReport::Result::Ready) {
                // A failed roll-up is only logged: the file did open, so the report stays Ready.
                try {
                    store->rollUp(now);
                } catch (const storage::Error& e) {
                    log::warn(std::string("Old learning events could not be summarised: ") + e.what());
                }
            }
            return r;
        },
        [this, alive](const storage::Outcome<OpenReport>& o) {
            if (alive.expired()) return;
            openAnswered(o);
        });
}

LearningRecord::~LearningRecord() {
    // The worker outlives this service and finishes queued work before it stops: what was
    // recorded in the last frame is still written.
    flush();
    *alive_ = false;
}

// A failed job and a report of Unavailable end alike. Neither clears events_, so later flushes
// still try to write; only Refused throws the waiting events away.
void LearningRecord::openAnswered(const storage::Outcome<OpenReport>& o) {
    if (!o.ok()) {
        state_ = State::Unavailable;
        notice_ = o.error ? o.error->what() : "The learning record cannot be opened.";
        log::error(notice_);
        return;
    }
    const OpenReport& r = *o.value;
    switch (r.result) {
    case OpenReport::Result::Ready:
        state_ = State::Ready;
        // An ordinary open leaves no notice; there is one only when a file was kept aside.
        notice_ = r.keptAside.empty() ? "" : r.message;
        refreshChildren();
        break;
    case OpenReport::Result::Refused:
        state_ = State::Refused;
        notice_ = r.message;
        log::warn(r.message);
        events_.clear();
        break;
    case OpenReport::Result::Unavailable:
        state_ = State::Unavailable;
        notice_ = r.message;
        log::error(r.message);
        break;
    }
}

// The pointer leads into children_ and is good only until that list is next replaced or cleared.
const Child* LearningRecord::findChild(std::int64_t id) const {
    for (const Child& c : children_)
        if (c.id == id) return &c;
    return nullptr;
}

void LearningRecord::refreshChildren(std::function<void()> done) {
    std::weak_ptr<bool> alive = alive_;
    run<std::vector<Child>>(
        [](RecordStore& s) { return s.children(); },
        [this, alive, done = std::move(done)](const storage::Outcome<std::vector<Child>>& o) {
            if (alive.expired()) return;
            if (o.ok()) {
                children_ = *o.value;
                childrenKnown_ = true;
                // The chosen child may no longer exist in the file, so the choice falls back to 0.
                // Id 0 is not looked up, as it stands for the first child.
                if (activeChild_ != 0 && !findChild(activeChild_)) setActiveChild(0);
            }
            // Runs after a failed read too, with the old list still in place.
            if (done) done();
        });
}

void LearningRecord::addChild(const std::string& name, int picture, const std::string& grade,
                              std::function<void(const Child&)> done) {
    // Shared by two callbacks: the first fills it, the second passes it to `done` once the list
    // has been read again. If adding failed, `done` gets a default Child.
    auto added = std::make_shared<Child>();
    run<Child>([name, picture, grade](RecordStore& s) { return s.addChild(name, picture, grade); },
               [added](const storage::Outcome<Child>& o) {
                   if (o.ok()) *added = *o.value;
                   if (!o.ok() && o.error)
                       log::warn(std::string("A child could not be added: ") + o.error->what());
               });
    refreshChildren([added, done = std::move(done)] {
        if (done) done(*added);
    });
}

// `change` is moved into the store's job and may run after this call has returned, so it must own
// what it captures. An id that isn't found writes nothing and logs nothing, and `done` runs all
// the same.
void LearningRecord::changeChild(std::int64_t id, std::function<void(Child&)> change,
                                 std::function<void()> done) {
    run<bool>(
        [id, change = std::move(change)](RecordStore& s) {
            auto child = s.child(id);
            if (!child) return false;
            change(*child);
            s.updateChild(*child);
            return true;
        },
        [](const storage::Outcome<bool>& o) {
            if (!o.ok() && o.error)
                log::warn(std::string("A child could not be changed: ") + o.error->what());
        });
    refreshChildren(std::move(done));
}

void LearningRecord::removeChild(std::int64_t id, std::function<void()> done) {
    // Events of this child still waiting in the frame's list go with it.
    std::erase_if(events_, [&](const StampedEvent& e) { return e.child == id; });
    // Must come before setActiveChild(0) below, which flushes: a session still dirty would be
    // queued behind the removal and written for a child already gone.
    if (session_.child == id) session_ = Session{};
    run<bool>(
        [id](RecordStore& s) {
            s.removeChild(id);
            return true;
        },
        [](const storage::Outcome<bool>& o) {
            if (!o.ok() && o.error)
                log::warn(std::string("A child could not be removed: ") + o.error->what());
        });
    if (activeChild_ == id) setActiveChild(0);
    refreshChildren(std::move(done));
}

// Extends the current session to `now`, or starts a new one when the child differs, the pause was
// longer than kSessionGapMs, or the clock went backwards.
void LearningRecord::touch(std::int64_t now) {
    const bool sameSession =
        session_.child == activeChild_ && now >= session_.end && now - session_.end <= kSessionGapMs;
    if (!sameSession) {
        session_.child = activeChild_;
        session_.start = now;
    }
    session_.end = now;
    session_.dirty = true;
}

void LearningRecord::record(Event event) {
    if (state_ == State::Refused) return;
    const std::int64_t now = wallClock();
    // An event reports something that took its seconds: the play began that long ago.
    const auto began = now - static_cast<std::int64_t>(
                                 event.seconds > 0 && event.seconds < 86400 ? event.seconds * 1000 : 0);
    // The beginning is touched only when it opens a new session. Within a running one it may lie
    // before session_.end, which touch() would take for a clock set back and split the session.
    if (session_.child != activeChild_ || began > session_.end + kSessionGapMs) touch(began);
    touch(now);
    // The child is fixed here, so a later switch doesn't move events already recorded.
    events_.push_back(StampedEvent{std::move(event), activeChild_, now});
}

void LearningRecord::setActiveChild(std::int64_t id) {
    if (id < 0) id = 0;
    if (id == activeChild_) return;
    // Has to precede the reset of session_, which would discard an end not yet written.
    flush(); // the last child's session ends with what it has
    activeChild_ = id;
    session_ = Session{};
    engine_.prefs().setInt(kActiveChildKey, static_cast<int>(id));
    engine_.prefs().save();
}

void LearningRecord::sceneLoaded(Engine&, Scene&) {
    if (state_ == State::Refused) return;
    // Loading a scene counts as play, so time without any event still makes a session.
    touch(wallClock());
}

void LearningRecord::endFrame(Engine&) {
    if (!events_.empty() || session_.dirty) flush();
}

// Runs at the end of a frame and before a child switch, closing or destruction. While a job is
// waiting, later frames only add to the outbox, so a slow file doesn't pile up jobs.
void LearningRecord::flush() {
    if (state_ == State::Refused) {
        events_.clear();
        session_.dirty = false;
        return;
    }
    if (events_.empty() && !session_.dirty) return;
    bool schedule = false;
    {
        std::lock_guard lock(outbox_->mutex);
        auto& out = outbox_->events;
        if (out.empty())
            out.swap(events_);
        else
            out.insert(out.end(), std::make_move_iterator(events_.begin()),
                       std::make_move_iterator(events_.end()));
        if (out.size() > kMaxWaiting) {
            // A quarter more than needed goes at once: dropping one frame's worth from the front
            // of a full list every frame moved the whole list each time.
            const std::size_t drop = out.size() - kMaxWaiting * 3 / 4;
            out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(drop));
            outbox_->dropped += drop;
        }
        if (session_.dirty) {
            auto& s = outbox_->sessions;
            // The same session written again only needs its latest end.
            if (!s.empty() && s.back().child == session_.child && s.back().start == session_.start)
                s.back().end = session_.end;
            else
                s.push_back({session_.child, session_.start, session_.end});
        }
        // Read and set under the lock under which the job clears it while taking the lists: an
        // event is either taken by the waiting job or gets a new one.
        schedule = !outbox_->scheduled;
        outbox_->scheduled = true;
    }
    events_.clear();
    events_.reserve(64);
    session_.dirty = false;
    if (!schedule) return;
    // The job holds the store and outbox by shared_ptr and not `this`, so it can still write after
    // the service is destroyed.
    auto store = store_;
    auto outbox = outbox_;
    worker_.run<std::size_t>(
        [store, outbox]() {
            std::vector<StampedEvent> events;
            std::vector<RecordStore::SessionSpan> sessions;
            std::size_t dropped = 0;
            {
                // The lock covers only the swaps. append() runs outside it, so flush() doesn't
                // wait for the disk.
                std::lock_guard lock(outbox->mutex);
                events.swap(outbox->events);
                sessions.swap(outbox->sessions);
                std::swap(dropped, outbox->dropped);
                outbox->scheduled = false;
            }
            try {
                store->append(events, sessions);
            } catch (const storage::Error& e) {
                // Other errors go straight to the callback, and their batch is not put back.
                if (!e.busy()) throw;
                // Another program holds the file: these go back to the front and wait for the
                // next batch rather than being lost.
                std::lock_guard lock(outbox->mutex);
                // Older events first, then those that arrived during the attempt, so order is
                // kept. The next flush() with something to write queues the retry and trims the
                // list if needed.
                events.insert(events.end(), std::make_move_iterator(outbox->events.begin()),
                              std::make_move_iterator(outbox->events.end()));
                outbox->events.swap(events);
                sessions.insert(sessions.end(), outbox->sessions.begin(), outbox->sessions.end());
                outbox->sessions.swap(sessions);
                outbox->dropped += dropped;
                // Still reported as a failure, so the callback marks the record unavailable until
                // a write succeeds.
                throw;
            }
            return dropped;
        },
        [this, alive = std::weak_ptr<bool>(alive_)](const storage::Outcome<std::size_t>& o) {
            if (alive.expired()) return;
            if (o.ok()) {
                if (*o.value > 0)
                    log::warn(log::format("{0} learning events were dropped: the file could not keep up.",
                                          static_cast<long long>(*o.value)));
                // A notice set by a successful opening, about a file kept aside, survives later
                // writes; only the notice of a state now left is cleared.
                if (state_ != State::Ready) notice_.clear();
                state_ = State::Ready;
                return;
            }
            // The learning record never stops the child's game: a failed write is a log line,
            // once, not one a frame while the file stays unusable.
            if (state_ == State::Unavailable) return;
            state_ = State::Unavailable;
            notice_ = o.error ? o.error->what() : "The learning record cannot be written.";
            log::warn("Learning events were not kept: " + notice_);
        });
}

// Flushed events are written before the store closes. `whileClosed` runs inside the same job,
// ahead of any work queued later, so it can handle the file while the store has it closed. `done`
// is called even if that job failed or this service is gone, so it must not rely on either.
void LearningRecord::close(std::function<void()> done, std::function<void()> whileClosed) {
    flush();
    auto store = store_;
    std::weak_ptr<bool> alive = alive_;
    worker_.run<bool>(
        [store, whileClosed = std::move(whileClosed)] {
            store->close();
            if (whileClosed) whileClosed();
            return true;
        },
        [this, alive, done = std::move(done)](const storage::Outcome<bool>&) {
            if (!alive.expired()) {
                // The file may be gone after this: the next use opens (creates) it afresh.
                state_ = State::Opening;
                notice_.clear();
            }
            if (done) done();
        });
}

// Drops whatever has not reached the file, then starts over as if just opened. Nothing is flushed,
// since that would write back what is to be forgotten.
void LearningRecord::forget(std::function<void()> done) {
    events_.clear();
    {
        // `scheduled` is left alone: a job already queued still runs, finds empty lists and clears
        // the flag itself.
        std::lock_guard lock(outbox_->mutex);
        outbox_->events.clear();
        outbox_->sessions.clear();
        outbox_->dropped = 0;
    }
    session_ = Session{};
    children_.clear();
    childrenKnown_ = false;
    activeChild_ = 0; // not through setActiveChild: that would store the choice again
    chosenThisRun_ = false;
    state_ = State::Opening;
    notice_.clear();
    std::weak_ptr<bool> alive = alive_;
    // The job does nothing of its own; whether it succeeds decides the new state. The children are
    // read again either way, and `done` follows that.
    run<bool>([](RecordStore&) { return true; },
              [this, alive, done = std::move(done)](const storage::Outcome<bool>& o) {
                  if (alive.expired()) return;
                  state_ = o.ok() ? State::Ready : State::Unavailable;
                  if (!o.ok()) notice_ = o.error ? o.error->what() : "The learning record cannot be opened.";
                  refreshChildren(done);
              });
}

// Does nothing when the engine has no LearningRecord, so activities can call it without checking.
void write(Engine& engine, Event event) {
    if (auto* r = engine.get<LearningRecord>()) r->record(std::move(event));
}

} // namespace slate::record
