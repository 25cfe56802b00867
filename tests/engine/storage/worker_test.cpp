// Database work on the storage worker: off the caller's thread, in order, answers only through
// the main queue, failures of any kind as an Error, and a locked file waited for there.
#include "engine/storage/worker.h"
#include "support/held_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using slate::TaskQueue;
using slate::storage::Database;
using slate::storage::Error;
using slate::storage::Outcome;
using slate::storage::Worker;
using slate::testing::HeldLock;

namespace {

struct Note {
    int Id = 0;
    std::string Text;
    static const slate::storage::Table<Note>& table() {
        static const slate::storage::Table<Note> t{
            "Note",
            {{"Id", "integer primary key autoincrement not null", &Note::Id},
             {"Text", "varchar", &Note::Text}},
            "Id"};
        return t;
    }
};

// A fresh temporary directory for one test, deleted with its contents when the test ends. Declare
// it before the Worker, as the tests below do, so that the worker is destroyed first and no work
// is still using the file when the directory goes.
struct Folder {
    fs::path path;
    Folder() {
        // mkdtemp writes the unique name over the six X characters, so it needs a mutable buffer
        // rather than a string literal.
        std::string tmpl = (fs::temp_directory_path() / "slate-worker-XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
    }
    ~Folder() { fs::remove_all(path); }
    std::string file() const { return (path / "notes.db").string(); }
};

// Waits (bounded) until the worker has handed every answer to the queue.
bool idle(const Worker& w, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (w.pending() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The count is read again rather than trusting the clock, so work that ends just at the
    // deadline still counts as finished, and a timeout returns false instead of hanging the test.
    return w.pending() == 0;
}

// Work as the app's would be: open the file on the worker and add one row.
bool insertNote(const std::string& file, const std::string& text) {
    // The connection is a local of the work itself, so it is opened, used and closed on the thread
    // that runs the work.
    auto db = Database::open(file);
    db.createTable<Note>();
    Note n;
    n.Text = text;
    db.insert(n);
    return true;
}

// Counts rows over a separate connection on the calling thread. Creating the table first makes a
// file that nobody has written to count as 0 rather than fail on a missing table.
std::size_t rowsIn(const std::string& file) {
    auto db = Database::open(file);
    db.createTable<Note>();
    return db.queryAll<Note>().size();
}

TEST(StorageWorker, RunsOffTheCallersThreadInOrderAndAnswersOnlyWhenTheQueueIsDrained) {
    TaskQueue queue;
    Worker worker(queue);
    std::vector<int> ran;      // touched only by the work
    std::vector<int> answered; // touched only here
    std::thread::id workThread;
    for (int i = 0; i < 50; ++i)
        worker.run<int>(
            [&, i] {
                workThread = std::this_thread::get_id();
                ran.push_back(i);
                return i * 2;
            },
            [&](const Outcome<int>& o) {
                ASSERT_TRUE(o.ok());
                answered.push_back(*o.value / 2);
            });
    ASSERT_TRUE(idle(worker));
    EXPECT_TRUE(answered.empty()); // nothing reaches the caller but through its queue
    EXPECT_NE(workThread, std::this_thread::get_id());
    queue.drain();
    std::vector<int> expected;
    for (int i = 0; i < 50; ++i)
        expected.push_back(i);
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(answered, expected);
}

TEST(StorageWorker, WhateverTheWorkThrowsBecomesAnErrorAndTheWorkerGoesOn) {
    struct Case {
        const char* name;
        std::function<int()> work;
        const char* message;
        bool busy;
    } cases[] = {
        {"storage error", []() -> int { throw Error("Cannot insert: database is locked", 5); },
         "Cannot insert: database is locked", true},
        {"extended busy code", []() -> int { throw Error("busy snapshot", 5 | (2 << 8)); }, "busy snapshot",
         true},
        {"other storage error", []() -> int { throw Error("disk full", 13); }, "disk full", false},
        {"standard exception", []() -> int { throw std::runtime_error("bad row"); }, "bad row", false},
        {"anything else", []() -> int { throw 42; }, "Database work failed with an unknown error", false},
    };
    TaskQueue queue;
    Worker worker(queue);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Outcome<int>> got;
        worker.run<int>(c.work, [&](const Outcome<int>& o) { got = o; });
        ASSERT_TRUE(idle(worker));
        queue.drain();
        ASSERT_TRUE(got);
        EXPECT_FALSE(got->ok());
        ASSERT_TRUE(got->error);
        EXPECT_STREQ(got->error->what(), c.message);
        EXPECT_EQ(got->busy(), c.busy);
    }
    std::optional<Outcome<int>> after;
    worker.run<int>([] { return 7; }, [&](const Outcome<int>& o) { after = o; });
    ASSERT_TRUE(idle(worker));
    queue.drain();
    ASSERT_TRUE(after && after->ok());
    EXPECT_EQ(*after->value, 7);
}

TEST(StorageWorker, AnAnswerForAGoneOwnerIsDroppedButItsWorkIsDone) {
    Folder dir;
    TaskQueue queue;
    Worker worker(queue);
    bool answered = false;
    {
        // The token is released at the end of this block, before the queue is drained. Even if the
        // work finishes at once, its answer is still waiting in the queue when the owner goes, so
        // the result does not depend on timing.
        auto owner = std::make_shared<int>(0);
        worker.run<bool>([file = dir.file()] { return insertNote(file, "kept"); },
                         [&](const Outcome<bool>&) { answered = true; }, owner);
    }
    ASSERT_TRUE(idle(worker));
    queue.drain();
    EXPECT_FALSE(answered);
    EXPECT_EQ(rowsIn(dir.file()), 1u);
}

// An owner already gone when the work is asked for is still an owner: its answer is dropped
// too, where an answer asked for with no owner at all always comes.
TEST(StorageWorker, AnOwnerGoneBeforeAskingGetsNoAnswerWhereNoOwnerAlwaysDoes) {
    Folder dir;
    TaskQueue queue;
    Worker worker(queue);
    std::weak_ptr<void> gone = std::make_shared<int>(0);
    bool goneAnswered = false, unownedAnswered = false;
    worker.run<bool>([file = dir.file()] { return insertNote(file, "a"); },
                     [&](const Outcome<bool>&) { goneAnswered = true; }, gone);
    worker.run<bool>([file = dir.file()] { return insertNote(file, "b"); },
                     [&](const Outcome<bool>&) { unownedAnswered = true; });
    ASSERT_TRUE(idle(worker));
    queue.drain();
    EXPECT_FALSE(goneAnswered);
    EXPECT_TRUE(unownedAnswered);
    EXPECT_EQ(rowsIn(dir.file()), 2u);
}

TEST(StorageWorker, ClosingFinishesTheWorkAlreadyAskedFor) {
    Folder dir;
    TaskQueue queue;
    {
        Worker worker(queue);
        for (int i = 0; i < 20; ++i)
            worker.run<bool>(
                [file = dir.file(), i] {
                    // The pause keeps later inserts queued while the Worker's destructor runs.
                    // Finding 20 rows afterwards means the destructor waited for the queued work
                    // instead of discarding it.
                    if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    return insertNote(file, std::to_string(i));
                },
                nullptr);
    } // closes while the first is still sleeping
    EXPECT_EQ(rowsIn(dir.file()), 20u);
}

// The lock is another connection's; the worker waits up to the busy timeout for it, and the
// caller meanwhile only sees the work pending.
TEST(StorageWorker, ALockedFileIsWaitedForOnTheWorkerThenWrittenOrReportedBusy) {
    Folder dir;
    rowsIn(dir.file()); // the table exists before anyone locks it
    TaskQueue queue;
    Worker worker(queue);
    auto insert = [file = dir.file()] { return insertNote(file, "after the lock"); };
    std::optional<Outcome<bool>> got;
    auto keep = [&](const Outcome<bool>& o) { got = o; };

    for (auto kind : {HeldLock::Kind::Write, HeldLock::Kind::Exclusive}) {
        SCOPED_TRACE(kind == HeldLock::Kind::Write ? "write lock" : "exclusive lock");
        // Cleared for each kind of lock, otherwise the answer from the write-lock pass could
        // satisfy the checks of the exclusive pass.
        got.reset();
        {
            HeldLock lock(dir.file(), kind);
            ASSERT_TRUE(lock.held());
            worker.run<bool>(insert, keep);
            EXPECT_EQ(worker.pending(), 1);
            // The lock is still held while this waits, so the insert can only end by giving up.
            // The limit is four busy timeouts, converted from milliseconds to the seconds idle()
            // takes.
            ASSERT_TRUE(idle(worker, 4 * Database::kBusyTimeoutMs / 1000.0));
        }
        queue.drain();
        ASSERT_TRUE(got);
        EXPECT_TRUE(got->busy()) << (got->error ? got->error->what() : "no error");
    }
    // Neither refused insert left a row behind, so the final count of 1 comes from the last insert
    // alone.
    EXPECT_EQ(rowsIn(dir.file()), 0u);

    // Released while the worker waits: the write goes through.
    got.reset();
    {
        HeldLock lock(dir.file(), HeldLock::Kind::Exclusive);
        ASSERT_TRUE(lock.held());
        worker.run<bool>(insert, keep);
        // A quarter of the busy timeout is long enough to see the work still pending, and leaves
        // about three quarters for the insert to succeed once the lock is released.
        std::this_thread::sleep_for(std::chrono::milliseconds(Database::kBusyTimeoutMs / 4));
        EXPECT_EQ(worker.pending(), 1);
    }
    ASSERT_TRUE(idle(worker));
    queue.drain();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->ok()) << (got->error ? got->error->what() : "");
    EXPECT_EQ(rowsIn(dir.file()), 1u);
}

} // namespace
