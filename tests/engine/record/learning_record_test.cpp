// The learning record: events reach the file for the right child off the frame, files of
// older apps gain the tables, a newer app's file is left alone, unreadable files are kept
// aside while the app goes on, and a child's removal takes only that child's record.
#include "engine/record/learning_record.h"
#include "engine/storage/storage_service.h"
#include "support/local_time.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using slate::storage::Database;
using slate::storage::Value;
using namespace slate::record;

namespace {

using slate::testing::localMs;

// Reads the file in binary so that two files can be compared byte for byte. A file that cannot be
// opened gives an empty string.
std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Throws if the column holds anything but an integer, so a NULL or a text in its place fails the
// test instead of reading as 0.
std::int64_t integer(const Value& v) {
    return std::get<std::int64_t>(v);
}

// A data folder whose database file is prepared before the app starts.
struct Device {
    fs::path dir;
    Device() {
        // Counting within the process gives every Device its own folder, even two in one test. The
        // folder is cleared first in case an earlier process with the same id left one behind.
        static int n = 0;
        dir = fs::temp_directory_path() /
              ("slate-record-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // A test declares its Device before its App, so the App is destroyed first and has let go of
    // the database by the time the folder is removed.
    ~Device() { fs::remove_all(dir); }
    // The tests write to this path before the app starts, so the name must be the one the app
    // itself opens.
    fs::path db() const { return dir / "UserDatabase.db"; }
    slate::testing::FixtureOptions options() const {
        auto o = slate::testing::nullRender();
        o.dataDir = dir;
        o.loadSceneList = false;
        return o;
    }
};

// A running app without real rendering, whose record reads the time from now. Tests move through
// hours or days by changing that field, without waiting.
struct App {
    slate::testing::SceneFixture f;
    std::int64_t now = localMs(2026, 3, 10);
    explicit App(const Device& d) : f(d.options()) { hookClock(); }
    void hookClock() {
        // The clock holds a pointer to this App, so an App must stay where it was built and not be
        // copied or moved.
        record().wallClock = [this] { return now; };
    }
    LearningRecord& record() { return *f.engine().get<LearningRecord>(); }
    // Frames until the worker has answered everything asked so far. The bound only stops a hung
    // worker; it is generous because a sanitizer build on a busy machine writes hundreds of events slowly.
    void settle() {
        auto& w = f.engine().get<slate::storage::StorageService>()->worker();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < giveUp) {
            // The frame comes before the check, so work that only a frame sends off is not missed
            // when the counts happen to be zero at the start.
            f.step();
            // All three must be idle at once: no job left with the worker, no answer waiting for
            // the main thread and no event still queued in the record.
            if (w.pending() == 0 && f.engine().tasks().empty() && record().queued() == 0) {
                f.step();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // This only leaves settle(), not the test that called it, so the caller goes on and must
        // cope with a missing answer, as ask() does.
        FAIL() << "the storage worker did not answer";
    }
    // Sends work to the storage worker, steps frames until the answer is back and returns it, so a
    // test can read as if the call were direct. If the work fails, the test is marked as failed
    // and an empty T is returned, which keeps the rest of the test from using a missing value.
    template <class T> T ask(std::function<T(RecordStore&)> work) {
        // Shared, so an answer arriving after a failed wait lands in live memory, not a returned frame.
        auto got = std::make_shared<std::optional<T>>();
        record().run<T>(std::move(work), [got](const slate::storage::Outcome<T>& o) {
            if (o.ok()) *got = *o.value;
        });
        settle();
        EXPECT_TRUE(got->has_value());
        return got->value_or(T{});
    }
    // The query and its values are captured by copy because the worker runs them later, on its own
    // time. A result is read as r[row][column], with the columns in the order of the SELECT.
    std::vector<std::vector<Value>> rows(const std::string& sql, std::vector<Value> values = {}) {
        return ask<std::vector<std::vector<Value>>>(
            [sql, values](RecordStore& s) { return s.db().select(sql, values); });
    }
};

// A file as the app wrote it before the learning record: the user table and one user.
void writeUserOnlyFile(const fs::path& file) {
    // The database is a local object, so the file is closed when the function returns and before
    // the app opens it.
    auto db = Database::open(file.string());
    db.execScript(
        "CREATE TABLE \"User\" (\"Id\" integer primary key autoincrement not null, \"Name\" varchar, "
        "\"Class\" varchar, \"Mobile\" varchar)");
    db.execute("INSERT INTO \"User\" (\"Name\", \"Class\", \"Mobile\") VALUES (?, ?, ?)",
               {std::string("Meera"), std::string("LKG"), std::string("9876543210")});
}

} // namespace

TEST(LearningRecord, EventsReachTheFileForTheActiveChildWithEveryField) {
    Device d;
    App app(d);
    app.settle();
    EXPECT_EQ(app.record().state(), State::Ready);
    auto asha = app.ask<Child>([](RecordStore& s) { return s.addChild("Asha", 3, "LKG"); });
    // Must come before the events are written, since they are recorded for the child that is
    // active.
    app.record().setActiveChild(asha.id);
    write(app.f.engine(), strokeOutcome(tracingItem("capital", "B"), 1, outcome::SlidOff, 1, 0, 2.5, 0.31));
    write(app.f.engine(), quizAnswer("EnglishQuiz", "A", "Apple \"red\"", true, true, 1.25));
    app.settle();

    // Ordering by Id gives the events in the order they were written: row 0 is the stroke and row
    // 1 the quiz answer. The numbers used as column indexes below follow this SELECT, so a change
    // to its list moves them all.
    auto r = app.rows("SELECT Child, At, Day, Activity, Kind, Item, Outcome, Seconds, Count, Data FROM "
                      "LearningEvent ORDER BY Id");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(integer(r[0][0]), asha.id);
    EXPECT_EQ(integer(r[0][1]), app.now);
    // The day is the local date written as one number: 2026 * 10000 + 3 * 100 + 10.
    EXPECT_EQ(integer(r[0][2]), 20260310);
    EXPECT_EQ(std::get<std::string>(r[0][5]), "capital:B");
    EXPECT_EQ(std::get<std::string>(r[0][6]), "slid off");
    EXPECT_DOUBLE_EQ(std::get<double>(r[0][7]), 2.5);
    EXPECT_EQ(integer(r[0][8]), 1);
    // Details without a column of their own are kept as JSON in Data, such as the stroke's number
    // and its distance here.
    auto stroke = nlohmann::json::parse(std::get<std::string>(r[0][9]));
    EXPECT_EQ(stroke["stroke"], 1);
    EXPECT_DOUBLE_EQ(stroke["distance"].get<double>(), 0.31);
    auto answer = nlohmann::json::parse(std::get<std::string>(r[1][9]));
    // The quotes in the answer must come back unchanged, which shows that they are escaped on the
    // way into the JSON.
    EXPECT_EQ(answer["answer"], "Apple \"red\"");
    EXPECT_EQ(integer(r[1][8]), 0); // on the first try
    EXPECT_EQ(std::get<std::string>(r[1][6]), "right");
}

TEST(LearningRecord, WithoutAChosenChildEventsGoToOneUnnamedChildAndTheChoiceSurvivesARestart) {
    Device d;
    {
        App app(d);
        // Both events are written before the app has run a frame and before any child exists. They
        // must still end up with the same child instead of creating one each.
        write(app.f.engine(), modelViewed("Lion"));
        write(app.f.engine(), modelViewed("Tiger"));
        app.settle();
        auto kids = app.ask<std::vector<Child>>([](RecordStore& s) { return s.children(); });
        ASSERT_EQ(kids.size(), 1u);
        EXPECT_EQ(kids[0].name, "");
        EXPECT_EQ(app.rows("SELECT DISTINCT Child FROM LearningEvent").size(), 1u);
        auto ravi = app.ask<Child>([](RecordStore& s) { return s.addChild("Ravi", 5, "UKG"); });
        // Nothing is settled after this and the app closes at the end of the block, so the choice
        // has to be kept without another frame.
        app.record().setActiveChild(ravi.id);
    }
    App again(d);
    // The unnamed child was created first and has id 1, which makes Ravi 2. The choice is already
    // there when the app has just started, before any frame.
    EXPECT_EQ(again.record().activeChild(), 2);
}

TEST(LearningRecord, SessionsJoinNearbyPlayAndSplitOnAGapOrAnotherChild) {
    Device d;
    App app(d);
    app.settle();
    auto other = app.ask<Child>([](RecordStore& s) { return s.addChild("B", 1, ""); });
    // Events go to this child until another is made active, so the first three games below are its
    // own.
    auto first = app.ask<std::int64_t>([](RecordStore& s) { return s.defaultChild(); });
    const auto t0 = app.now;
    write(app.f.engine(), puzzleGame("cat", 12, 30)); // began 30 s before t0
    app.settle();
    // The second game ends two minutes after the first, close enough to extend the session: its
    // start stays at t0 - 30 s and its end moves to t0 + 2 min.
    app.now = t0 + 2 * 60 * 1000;
    write(app.f.engine(), puzzleGame("dog", 9, 20));
    app.settle();
    app.now = t0 + 20 * 60 * 1000; // past the gap: a new session
    // This game took 0 seconds, so the new session starts exactly at t0 + 20 min. No settle
    // separates it from the next game, so events of two children wait together and must still be
    // split by child.
    write(app.f.engine(), puzzleGame("cow", 5, 0));
    app.record().setActiveChild(other.id);
    // One second is far below the gap, so only the change of child can be what starts the third
    // session.
    app.now += 1000;
    write(app.f.engine(), puzzleGame("hen", 5, 0));
    app.settle();
    auto s = app.rows("SELECT Child, Start, End FROM PlaySession ORDER BY Start, Child");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(integer(s[0][0]), first);
    EXPECT_EQ(integer(s[0][1]), t0 - 30000);
    EXPECT_EQ(integer(s[0][2]), t0 + 2 * 60 * 1000);
    EXPECT_EQ(integer(s[1][1]), t0 + 20 * 60 * 1000);
    EXPECT_EQ(integer(s[2][0]), other.id);
}

TEST(LearningRecord, AFileOfTheAppBeforeTheRecordGainsTheTablesAndKeepsItsUsers) {
    Device d;
    // The file has to exist before the app starts, because the upgrade takes place when the app
    // opens it.
    writeUserOnlyFile(d.db());
    App app(d);
    app.settle();
    EXPECT_EQ(app.record().state(), State::Ready);
    // Gaining the tables is routine and must not produce a message for the user.
    EXPECT_EQ(app.record().notice(), "");
    EXPECT_EQ(integer(app.rows("PRAGMA user_version")[0][0]), kSchemaVersion);
    auto users = app.rows("SELECT Name, Mobile FROM User");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(std::get<std::string>(users[0][0]), "Meera");
    write(app.f.engine(), matchThreeGame(1200, 30, 95));
    app.settle();
    EXPECT_EQ(app.rows("SELECT * FROM LearningEvent").size(), 1u);
    // An older file is upgraded where it is; only a file that cannot be used is moved aside under
    // such a name.
    EXPECT_FALSE(fs::exists(d.dir / "UserDatabase.db.unreadable-1"));
}

TEST(LearningRecord, ANewerAppsFileIsRefusedLeftUntouchedAndNothingIsRecorded) {
    Device d;
    writeUserOnlyFile(d.db());
    {
        auto db = Database::open(d.db().string());
        // One above the version this app knows is the smallest number that has to be refused.
        db.execScript("PRAGMA user_version = " + std::to_string(kSchemaVersion + 1));
    }
    // Read after the block above has closed the database, so the raised version number is part of
    // the bytes to compare.
    const std::string before = bytesOf(d.db());
    {
        App app(d);
        app.settle();
        EXPECT_EQ(app.record().state(), State::Refused);
        EXPECT_NE(app.record().notice().find("newer version"), std::string::npos);
        write(app.f.engine(), modelViewed("Lion"));
        app.settle();
        // The event is dropped, not held back: with nowhere to write it, a queue would grow for as
        // long as the app runs.
        EXPECT_EQ(app.record().queued(), 0u);
    }
    // Compared after the app is gone, so writes made while closing would be noticed as well.
    EXPECT_EQ(bytesOf(d.db()), before);
}

// One way for a file to be unusable: make writes it to the given path. The name becomes part of
// the test's name, so it has to be unique and made of letters, digits or underscores.
struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
};

class UnreadableFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(UnreadableFile, IsKeptAsideUnchangedAndAFreshRecordGoesOn) {
    Device d;
    GetParam().make(d.db());
    // The copy is taken before the app starts, since afterwards a fresh database stands at the
    // same path.
    const std::string before = bytesOf(d.db());
    App app(d);
    app.settle();
    EXPECT_EQ(app.record().state(), State::Ready);
    EXPECT_NE(app.record().notice().find("UserDatabase.db.unreadable-1"), std::string::npos)
        << app.record().notice();
    EXPECT_TRUE(app.f.logs.containsSubstring("kept as UserDatabase.db.unreadable-1"));
    EXPECT_EQ(bytesOf(d.dir / "UserDatabase.db.unreadable-1"), before);
    write(app.f.engine(), modelViewed("Lion"));
    app.settle();
    // Exactly one row shows that the new file accepts events and took over nothing from the old
    // one.
    EXPECT_EQ(app.rows("SELECT * FROM LearningEvent").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFile,
    ::testing::Values(BadFile{"Text",
                              [](const fs::path& p) { std::ofstream(p) << "name,class\nMeera,LKG\n"; }},
                      BadFile{"Truncated",
                              [](const fs::path& p) {
                                  {
                                      // The inner block closes the database before the file is
                                      // cut. The rows hold 400 * 200 = 80,000 characters, so the
                                      // file spans many pages and cutting it in half loses some of
                                      // them, while the header at its start stays valid.
                                      auto db = Database::open(p.string());
                                      db.execScript("CREATE TABLE T (x TEXT)");
                                      Database::Transaction t(db);
                                      for (int i = 0; i < 400; ++i)
                                          db.execute("INSERT INTO T VALUES (?)",
                                                     {std::string(200, 'a' + i % 26)});
                                      t.commit();
                                  }
                                  fs::resize_file(p, fs::file_size(p) / 2);
                              }},
                      BadFile{"AnotherProgramsDatabase",
                              [](const fs::path& p) {
                                  // This file is a sound database; only its application id and its
                                  // table show that it belongs to another program.
                                  auto db = Database::open(p.string());
                                  db.execScript("PRAGMA application_id = 1234; CREATE TABLE Notes (x TEXT)");
                              }},
                      BadFile{"TableOfTheSameNameWithOtherColumns",
                              [](const fs::path& p) {
                                  auto db = Database::open(p.string());
                                  // The table's name alone would pass for the app's own, so the
                                  // columns have to be looked at to tell them apart.
                                  db.execScript("CREATE TABLE LearningEvent (Word TEXT, Meaning TEXT)");
                              }}),
    [](const ::testing::TestParamInfo<BadFile>& i) { return std::string(i.param.name); });

TEST(LearningRecord, RemovingAChildTakesItsRecordAndNothingOfTheOthers) {
    Device d;
    App app(d);
    app.settle();
    auto asha = app.ask<Child>([](RecordStore& s) { return s.addChild("Asha", 0, "LKG"); });
    auto ravi = app.ask<Child>([](RecordStore& s) { return s.addChild("Ravi", 1, "UKG"); });
    // Both children play the very same game, so only the child's id can separate their rows when
    // one of them is removed.
    for (auto id : {asha.id, ravi.id}) {
        app.record().setActiveChild(id);
        write(app.f.engine(), memoryGame(12, 14, 6, 80));
        app.settle();
    }
    // ask() needs a value to know that the work is finished, so work without a result returns
    // true.
    app.ask<bool>([id = asha.id](RecordStore& s) {
        s.removeChild(id);
        return true;
    });
    for (const char* table : {"LearningEvent", "PlaySession"}) {
        auto r = app.rows(std::string("SELECT DISTINCT Child FROM ") + table);
        ASSERT_EQ(r.size(), 1u) << table;
        EXPECT_EQ(integer(r[0][0]), ravi.id) << table;
    }
    // Ravi alone is left: removing a child must not bring a new unnamed one into being.
    EXPECT_EQ(app.ask<std::vector<Child>>([](RecordStore& s) { return s.children(); }).size(), 1u);
}

TEST(LearningRecord, EventsOlderThanAYearBecomeDailySummaries) {
    Device d;
    App app(d);
    app.settle();
    auto kid = app.ask<std::int64_t>([](RecordStore& s) { return s.defaultChild(); });
    // More than a year before the 10 March 2026 passed to rollUp, while the third event below is
    // nine days old and has to stay.
    const auto old = localMs(2025, 1, 5);
    app.ask<bool>([&](RecordStore& s) {
        std::vector<StampedEvent> e;
        e.push_back({tracingDone("capital:A", 0, 0, 10, 0.2), kid, old});
        // One minute later is still the same day, so this event and the one before it share one
        // summary row: 10 + 30 = 40 seconds and a count of 0 + 2 = 2. Only the first had no
        // trouble, so Clean is 1.
        e.push_back({tracingDone("capital:A", 2, 1, 30, 0.5), kid, old + 60000});
        e.push_back({tracingDone("capital:A", 0, 0, 8, 0.2), kid, localMs(2026, 3, 1)});
        // The events go straight to the store with their own times, past the record's queue and
        // its clock.
        s.append(e, RecordStore::SessionSpan{});
        // The result is the number of events folded into summaries; the third event is not among
        // them.
        EXPECT_EQ(s.rollUp(localMs(2026, 3, 10)), 2);
        return true;
    });
    auto sum = app.rows("SELECT Day, Item, Events, Clean, Seconds, Count FROM DailySummary");
    ASSERT_EQ(sum.size(), 1u);
    EXPECT_EQ(integer(sum[0][0]), 20250105);
    EXPECT_EQ(integer(sum[0][2]), 2);
    EXPECT_EQ(integer(sum[0][3]), 1);
    EXPECT_DOUBLE_EQ(std::get<double>(sum[0][4]), 40);
    EXPECT_EQ(integer(sum[0][5]), 2);
    // The two old events are gone from the table once they are summed up, or they would be counted
    // twice.
    EXPECT_EQ(app.rows("SELECT * FROM LearningEvent").size(), 1u);
}

TEST(LearningRecord, ClosedStorageLetsTheFileBeDeletedAndTheNextEventStartsAFreshOne) {
    Device d;
    App app(d);
    write(app.f.engine(), modelViewed("Lion"));
    // The callbacks set these through references, so they may be read only after settle() has let
    // the callbacks run.
    bool closed = false, removed = false;
    // Work asked for meanwhile (the children read at start) must not open the file again first.
    app.record().refreshChildren();
    // The file is deleted inside the callback, while the storage is known to be closed. Deleting
    // it from the test directly could hit a moment when the worker has it open.
    app.record().close([&] { closed = true; }, [&] { removed = fs::remove(d.db()); });
    app.record().refreshChildren();
    app.settle();
    ASSERT_TRUE(closed);
    ASSERT_TRUE(removed);
    write(app.f.engine(), modelViewed("Tiger"));
    app.settle();
    EXPECT_EQ(app.record().state(), State::Ready);
    auto r = app.rows("SELECT Item FROM LearningEvent");
    // Lion went with the deleted file, so Tiger alone shows that the next event created a new one.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(std::get<std::string>(r[0][0]), "Tiger");
}

TEST(LearningRecord, TracedShapeIsKeptCompactWithItsPenLifts) {
    // The flag says whether the pen was down on the way to the point. The third point has false,
    // so the text has a bar in front of it where a new line begins, and a space elsewhere.
    std::vector<ShapePoint> shape{{0, 0, true}, {1, 1, true}, {2, 0.5f, false}, {3, 0, true}};
    auto e = tracingDone("small:i", 0, 0, 4, 0.1, shape);
    auto data = nlohmann::json::parse(e.data);
    EXPECT_EQ(data["shape"], "0.00,0.00 1.00,1.00|2.00,0.50 3.00,0.00");
    // Written out in full, each point would take about ten characters ("0.50,0.50 "), or 50,000 in
    // all. The limit below shows that a long trace is thinned out before it is stored.
    std::vector<ShapePoint> many(5000, ShapePoint{0.5f, 0.5f, true});
    auto big = tracingDone("small:i", 0, 0, 4, 0.1, many);
    EXPECT_LT(big.data.size(), 3000u);
    // The group is called "numbers" but its items start with "number:", so items must be built
    // with tracingItem rather than by joining the two words by hand.
    EXPECT_EQ(tracingItem("numbers", "42"), "number:42");
}

// A file of the app's first record (words spelled out in every row) is brought up to date:
// every event and summary reads as before, and the item sums start from all of them.
TEST(LearningRecord, AFileOfTheFirstRecordKeepsEveryEventAndGainsItsItemSums) {
    Device d;
    writeUserOnlyFile(d.db());
    {
        auto db = Database::open(d.db().string());
        // The old layout is spelled out here because the app's own code would create the current
        // one. The ids start at 7, so the test can tell kept ids from newly given ones.
        db.execScript(R"sql(
CREATE TABLE Child (Id INTEGER PRIMARY KEY, Name TEXT NOT NULL DEFAULT '', Picture INTEGER NOT NULL DEFAULT 0,
  Grade TEXT NOT NULL DEFAULT '', Created INTEGER NOT NULL DEFAULT 0);
CREATE TABLE LearningEvent (Id INTEGER PRIMARY KEY, Child INTEGER NOT NULL, At INTEGER NOT NULL,
  Day INTEGER NOT NULL, Activity TEXT NOT NULL, Kind TEXT NOT NULL, Item TEXT NOT NULL, Outcome TEXT NOT NULL,
  Seconds REAL NOT NULL, Count INTEGER NOT NULL, Data TEXT NOT NULL);
CREATE INDEX LearningEventByChild ON LearningEvent (Child, Activity, Day);
CREATE TABLE PlaySession (Child INTEGER NOT NULL, Start INTEGER NOT NULL, End INTEGER NOT NULL,
  Day INTEGER NOT NULL, PRIMARY KEY (Child, Start)) WITHOUT ROWID;
CREATE TABLE DailySummary (Child INTEGER NOT NULL, Day INTEGER NOT NULL, Activity TEXT NOT NULL,
  Kind TEXT NOT NULL, Item TEXT NOT NULL, Outcome TEXT NOT NULL, Events INTEGER NOT NULL,
  Clean INTEGER NOT NULL, Seconds REAL NOT NULL, Count INTEGER NOT NULL,
  PRIMARY KEY (Child, Day, Activity, Kind, Item, Outcome)) WITHOUT ROWID;
INSERT INTO Child VALUES (1, 'Asha', 3, 'LKG', 0);
INSERT INTO LearningEvent VALUES
  (7, 1, 1772000000000, 20260225, 'tracing', 'item', 'capital:A', 'completed', 9.5, 0, '{"hints":0}'),
  (8, 1, 1772000100000, 20260225, 'tracing', 'stroke', 'capital:B', 'slid off', 2, 1, '{"stroke":1}'),
  (9, 1, 1772000200000, 20260225, 'match3', 'game', '', 'finished', 95, 30, '{"score":1200}'),
  (10, 1, 1772000300000, 20260225, 'quiz', 'answer', 'D', 'wrong', 2, 0, '{"picture":"dog.png"}');
INSERT INTO DailySummary VALUES (1, 20250105, 'tracing', 'item', 'capital:A', 'completed', 2, 1, 40, 2);
PRAGMA user_version = 1;
PRAGMA application_id = 1399616613;
)sql");
    }
    App app(d);
    app.settle();
    ASSERT_EQ(app.record().state(), State::Ready);
    EXPECT_EQ(integer(app.rows("PRAGMA user_version")[0][0]), kSchemaVersion);
    auto events =
        app.rows("SELECT Id, Activity, Kind, Item, Outcome, Seconds, Count, Data FROM LearningEvent "
                 "ORDER BY Id");
    ASSERT_EQ(events.size(), 4u);
    // Row 1 still has id 8, so events keep their ids through the upgrade.
    EXPECT_EQ(integer(events[1][0]), 8);
    EXPECT_EQ(std::get<std::string>(events[1][3]), "capital:B");
    EXPECT_EQ(std::get<std::string>(events[1][4]), "slid off");
    EXPECT_EQ(std::get<std::string>(events[2][7]), "{\"score\":1200}");
    auto sum = app.rows("SELECT Day, Item, Events, Clean, Seconds, Count FROM DailySummary");
    ASSERT_EQ(sum.size(), 1u);
    EXPECT_EQ(std::get<std::string>(sum[0][1]), "capital:A");
    EXPECT_EQ(integer(sum[0][2]), 2);

    // Item, tries, clean tries, failures, the first two clean days, best score, picture.
    auto totals = app.rows("SELECT i.Text, t.Played, t.Clean, t.Failed, t.CleanDay1, t.CleanDay2, t.Best, "
                           "t.Picture FROM ItemTotal t JOIN Word i ON i.Id = t.Item ORDER BY i.Text");
    // Sorting is by byte value: the empty item of the match-three game comes first, then the
    // capital D, then the two names in small letters.
    ASSERT_EQ(totals.size(), 4u);
    EXPECT_EQ(std::get<std::string>(totals[0][0]), "");
    // The best score is taken from the JSON in the old event's Data, as is the picture of the quiz
    // answer below.
    EXPECT_EQ(integer(totals[0][6]), 1200);
    EXPECT_EQ(std::get<std::string>(totals[1][0]), "D");
    EXPECT_EQ(integer(totals[1][3]), 1);
    EXPECT_EQ(std::get<std::string>(totals[1][7]), "dog.png");
    EXPECT_EQ(std::get<std::string>(totals[2][0]), "capital:A");
    // The daily summary holds two tries, one of them clean, and the event table one more clean
    // try, which makes 3 played and 2 clean. The first clean day therefore comes from the summary
    // and the second from the event.
    EXPECT_EQ(integer(totals[2][1]), 3);
    EXPECT_EQ(integer(totals[2][2]), 2);
    EXPECT_EQ(integer(totals[2][4]), 20250105);
    EXPECT_EQ(integer(totals[2][5]), 20260225);
    EXPECT_EQ(std::get<std::string>(totals[3][0]), "capital:B");
    EXPECT_EQ(integer(totals[3][1]), 0); // a stroke is part of a try, not one
    // The stroke that slid off still counts as a failure of its item, though it adds no try.
    EXPECT_EQ(integer(totals[3][3]), 1);

    // New events join the old ones' sums.
    write(app.f.engine(), tracingDone("capital:B", 0, 0, 8, 0.2));
    app.settle();
    auto b = app.rows("SELECT t.Played, t.CleanDay1 FROM ItemTotal t JOIN Word i ON i.Id = t.Item "
                      "WHERE i.Text = 'capital:B'");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(integer(b[0][0]), 1);
    EXPECT_EQ(integer(b[0][1]), 20260310);
}

// The sums kept while writing are the sums of what is on file, whatever order the days come
// in and after old events were rolled up into daily summaries.
TEST(LearningRecord, ItemSumsKeptWhileWritingAreThoseOfEveryEventOnFile) {
    Device d;
    App app(d);
    app.settle();
    const char* items[] = {"capital:A", "capital:B", "small:c", "number:7"};
    const char* strokeEnds[] = {outcome::Completed, outcome::SlidOff, outcome::Lifted, outcome::WrongStart};
    app.ask<bool>([&](RecordStore& s) {
        const std::int64_t kids[] = {s.addChild("Asha", 0, "").id, s.addChild("Ravi", 1, "").id};
        // A fixed seed gives the same 600 events in every run, so a failure can be repeated. The
        // unsigned arithmetic wraps around by design.
        std::uint32_t seed = 12345;
        auto next = [&](std::uint32_t n) {
            seed = seed * 1664525u + 1013904223u;
            // The low bits of such a generator repeat after a few steps, so they are shifted out
            // before the remainder is taken. The result lies between 0 and n - 1.
            return (seed >> 8) % n;
        };
        std::vector<StampedEvent> e;
        for (int i = 0; i < 600; ++i) {
            // The days run from 1 January 2025 to 499 days later, in May 2026, in no order, so
            // some are old enough for the roll-up and some are not. The cast is needed because 499
            // * 86,400,000 does not fit in 32 bits.
            const std::int64_t at = localMs(2025, 1, 1) + static_cast<std::int64_t>(next(500)) * 86400000;
            const std::int64_t kid = kids[next(2)];
            const char* item = items[next(4)];
            switch (next(4)) {
            case 0:
                e.push_back({tracingDone(item, static_cast<int>(next(2)), 0, 9, 0.2), kid, at});
                break;
            case 1:
                e.push_back({strokeOutcome(item, 0, strokeEnds[next(4)], 0, 0, 2, 0.3), kid, at});
                break;
            case 2:
                e.push_back({quizAnswer("EnglishQuiz", item, "X", next(2) == 0, true, 2), kid, at});
                break;
            default:
                e.push_back({matchThreeGame(static_cast<int>(next(3000)), 20, 60), kid, at});
            }
        }
        s.append(e, RecordStore::SessionSpan{});
        return true;
    });
    // Every length used above is a whole number of seconds, so the sums come out exactly equal in
    // whatever order they are added and can be compared without a tolerance.
    const std::string sums =
        "SELECT Child, Activity, Item, Played, Clean, Failed, Right, Seconds, LastDay, "
        "CleanDay1, CleanDay2, LastFailDay FROM ItemTotal ORDER BY Child, Activity, Item";
    auto kept = app.rows(sums + "");
    // Two empty results would be equal too, so this makes sure that there is something to compare.
    ASSERT_GT(kept.size(), 10u);
    auto best = app.rows("SELECT Child, Best FROM ItemTotal WHERE Best IS NOT NULL ORDER BY Child");
    app.ask<bool>([](RecordStore& s) {
        // Throws away the sums kept while writing and works them out again from the file; any
        // difference means that the two ways of counting disagree.
        s.rebuildTotals();
        return true;
    });
    EXPECT_EQ(app.rows(sums), kept);
    EXPECT_EQ(app.rows("SELECT Child, Best FROM ItemTotal WHERE Best IS NOT NULL ORDER BY Child"), best);
    app.ask<bool>([](RecordStore& s) {
        // After the roll-up part of the history exists only as daily summaries, so the rebuild has
        // to add those to the remaining events. The check for more than 0 makes sure that some
        // events really were moved.
        EXPECT_GT(s.rollUp(localMs(2026, 3, 10)), 0);
        s.rebuildTotals();
        return true;
    });
    EXPECT_EQ(app.rows(sums), kept);
}
