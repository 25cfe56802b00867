/*
 * Keeps children, their learning events, play sessions and running sums in one SQLite file. db()
 * opens the file on first use: open() checks it, moves a bad one aside, runs the migration steps
 * it lacks and fills the item sums. append() writes events and sessions in one transaction,
 * turning words into numbers through wordId() and adding each event to ItemTotal as it goes.
 * rollUp() later moves old raw rows into SummaryRow, and rebuildTotals() can work out ItemTotal
 * again from both tables. The cache words_ has to agree with the Word table of the open file, so
 * closing or a failed append empties it.
 */
#include "engine/record/record_store.h"

#include "engine/core/log.h"
#include "engine/core/private_file.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <set>
#include <unistd.h>

namespace slate::record {

using storage::Database;
using storage::Error;
using storage::Value;

namespace {

// Each step brings a file from version i to i + 1 and only ever adds: a file of an older
// app keeps everything it had. A new version appends a step; steps never change.
const char* const kMigrations[] = {
    // 0 -> 1: children, events, sessions and the daily summaries old events become.
    R"sql(
CREATE TABLE IF NOT EXISTS Child (
  Id INTEGER PRIMARY KEY, Name TEXT NOT NULL DEFAULT '', Picture INTEGER NOT NULL DEFAULT 0,
  Grade TEXT NOT NULL DEFAULT '', Created INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS LearningEvent (
  Id INTEGER PRIMARY KEY, Child INTEGER NOT NULL, At INTEGER NOT NULL, Day INTEGER NOT NULL,
  Activity TEXT NOT NULL, Kind TEXT NOT NULL, Item TEXT NOT NULL, Outcome TEXT NOT NULL,
  Seconds REAL NOT NULL, Count INTEGER NOT NULL, Data TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS LearningEventByChild ON LearningEvent (Child, Activity, Day);
CREATE TABLE IF NOT EXISTS PlaySession (
  Child INTEGER NOT NULL, Start INTEGER NOT NULL, End INTEGER NOT NULL, Day INTEGER NOT NULL,
  PRIMARY KEY (Child, Start)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS DailySummary (
  Child INTEGER NOT NULL, Day INTEGER NOT NULL, Activity TEXT NOT NULL, Kind TEXT NOT NULL,
  Item TEXT NOT NULL, Outcome TEXT NOT NULL, Events INTEGER NOT NULL, Clean INTEGER NOT NULL,
  Seconds REAL NOT NULL, Count INTEGER NOT NULL,
  PRIMARY KEY (Child, Day, Activity, Kind, Item, Outcome)) WITHOUT ROWID;
)sql",
    // 1 -> 2: a year of events fits in a few megabytes. The same few words (activities, kinds,
    // items, outcomes) repeat in every row, so rows hold their numbers in Word and the old
    // names become views that read as before; the index by activity goes (nothing reads the
    // raw rows that way any more). ItemTotal keeps each item's sums up to date as events are
    // written, so the progress page reads a few hundred rows instead of every event.
    R"sql(
CREATE TABLE Word (Id INTEGER PRIMARY KEY, Text TEXT NOT NULL UNIQUE);
INSERT OR IGNORE INTO Word (Text)
  SELECT Activity FROM LearningEvent UNION SELECT Kind FROM LearningEvent
  UNION SELECT Item FROM LearningEvent UNION SELECT Outcome FROM LearningEvent
  UNION SELECT Activity FROM DailySummary UNION SELECT Kind FROM DailySummary
  UNION SELECT Item FROM DailySummary UNION SELECT Outcome FROM DailySummary;
CREATE TABLE EventRow (
  Id INTEGER PRIMARY KEY, Child INTEGER NOT NULL, At INTEGER NOT NULL, Day INTEGER NOT NULL,
  Activity INTEGER NOT NULL, Kind INTEGER NOT NULL, Item INTEGER NOT NULL, Outcome INTEGER NOT NULL,
  Seconds REAL NOT NULL, Count INTEGER NOT NULL, Data TEXT NOT NULL);
INSERT INTO EventRow
  SELECT e.Id, e.Child, e.At, e.Day, a.Id, k.Id, i.Id, o.Id, e.Seconds, e.Count, e.Data
  FROM LearningEvent e JOIN Word a ON a.Text = e.Activity JOIN Word k ON k.Text = e.Kind
  JOIN Word i ON i.Text = e.Item JOIN Word o ON o.Text = e.Outcome;
CREATE TABLE SummaryRow (
  Child INTEGER NOT NULL, Day INTEGER NOT NULL, Activity INTEGER NOT NULL, Kind INTEGER NOT NULL,
  Item INTEGER NOT NULL, Outcome INTEGER NOT NULL, Events INTEGER NOT NULL, Clean INTEGER NOT NULL,
  Seconds REAL NOT NULL, Count INTEGER NOT NULL,
  PRIMARY KEY (Child, Day, Activity, Kind, Item, Outcome)) WITHOUT ROWID;
INSERT INTO SummaryRow
  SELECT s.Child, s.Day, a.Id, k.Id, i.Id, o.Id, s.Events, s.Clean, s.Seconds, s.Count
  FROM DailySummary s JOIN Word a ON a.Text = s.Activity JOIN Word k ON k.Text = s.Kind
  JOIN Word i ON i.Text = s.Item JOIN Word o ON o.Text = s.Outcome;
DROP TABLE LearningEvent;
DROP TABLE DailySummary;
CREATE VIEW LearningEvent AS
  SELECT e.Id, e.Child, e.At, e.Day, a.Text AS Activity, k.Text AS Kind, i.Text AS Item,
         o.Text AS Outcome, e.Seconds, e.Count, e.Data
  FROM EventRow e JOIN Word a ON a.Id = e.Activity JOIN Word k ON k.Id = e.Kind
  JOIN Word i ON i.Id = e.Item JOIN Word o ON o.Id = e.Outcome;
CREATE VIEW DailySummary AS
  SELECT s.Child, s.Day, a.Text AS Activity, k.Text AS Kind, i.Text AS Item, o.Text AS Outcome,
         s.Events, s.Clean, s.Seconds, s.Count
  FROM SummaryRow s JOIN Word a ON a.Id = s.Activity JOIN Word k ON k.Id = s.Kind
  JOIN Word i ON i.Id = s.Item JOIN Word o ON o.Id = s.Outcome;
CREATE TABLE ItemTotal (
  Child INTEGER NOT NULL, Activity INTEGER NOT NULL, Item INTEGER NOT NULL,
  Played INTEGER NOT NULL, Clean INTEGER NOT NULL, Failed INTEGER NOT NULL, Right INTEGER NOT NULL,
  Seconds REAL NOT NULL, Best INTEGER, Picture TEXT, LastDay INTEGER NOT NULL,
  CleanDay1 INTEGER NOT NULL, CleanDay2 INTEGER NOT NULL, LastFailDay INTEGER NOT NULL,
  PRIMARY KEY (Child, Activity, Item)) WITHOUT ROWID;
)sql",
};
// open() uses the file's version as an index into this array, so with fewer steps than
// kSchemaVersion its loop would read past the end.
static_assert(std::size(kMigrations) == kSchemaVersion, "one migration step per version");

// The columns each table must have for this app to use it; a file whose tables of these names
// lack them was written by someone else.
const std::vector<std::pair<std::string, std::vector<std::string>>>& expectedColumns() {
    // LearningEvent and DailySummary are tables at version 1 and views from version 2 on, with the
    // same column names in both, so one list fits files of either version.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> t{
        {"Child", {"Id", "Name", "Picture", "Grade", "Created"}},
        {"LearningEvent",
         {"Id", "Child", "At", "Day", "Activity", "Kind", "Item", "Outcome", "Seconds", "Count", "Data"}},
        {"PlaySession", {"Child", "Start", "End", "Day"}},
        {"DailySummary",
         {"Child", "Day", "Activity", "Kind", "Item", "Outcome", "Events", "Clean", "Seconds", "Count"}},
        {"Word", {"Id", "Text"}},
        {"EventRow",
         {"Id", "Child", "At", "Day", "Activity", "Kind", "Item", "Outcome", "Seconds", "Count", "Data"}},
        {"SummaryRow",
         {"Child", "Day", "Activity", "Kind", "Item", "Outcome", "Events", "Clean", "Seconds", "Count"}},
        {"ItemTotal",
         {"Child", "Activity", "Item", "Played", "Clean", "Failed", "Right", "Seconds", "Best", "Picture",
          "LastDay", "CleanDay1", "CleanDay2", "LastFailDay"}},
    };
    return t;
}

using slate::storage::integer;
using slate::storage::text;

std::int64_t pragma(Database& db, const char* name) {
    auto rows = db.select(std::string("PRAGMA ") + name);
    return rows.empty() || rows[0].empty() ? 0 : integer(rows[0][0]);
}

// Why the file cannot be used as it is ("" when it can).
std::string whatIsWrong(Database& db) {
    // quick_check answers with the single row "ok" when it finds nothing; otherwise its rows
    // describe the problems, so looking at the first row is enough.
    auto check = db.select("PRAGMA quick_check");
    if (check.empty() || text(check[0][0]) != "ok") return "it is damaged";
    const std::int64_t app = pragma(db, "application_id");
    // 0 is SQLite's default for a file that never had an id set, as with a new one, so it passes
    // here and the column check below decides.
    if (app != 0 && app != kApplicationId) return "it belongs to another program";
    for (const auto& [table, columns] : expectedColumns()) {
        auto rows = db.select("SELECT name FROM pragma_table_info(?)", {table});
        if (rows.empty()) continue; // not there yet: a migration adds it
        std::set<std::string> have;
        for (auto& r : rows)
            have.insert(text(r[0]));
        // Only missing columns count against the file: a table with extra ones still passes.
        for (const auto& c : columns)
            if (!have.count(c)) return "its table " + table + " is not this app's";
    }
    return "";
}

// Moves the file to the first free "<file>.unreadable-<n>" (never over an earlier kept copy),
// and SQLite's journal files beside it under the same name: left behind, the next open would
// apply them to the fresh file.
std::string keepAside(const std::filesystem::path& file) {
    const std::string name = files::keepAside(file, ".unreadable-");
    // When the main file did not move, its journal files must stay too, because SQLite needs them
    // beside the file they belong to.
    if (name.empty()) return "";
    const std::string aside = (file.parent_path() / name).string();
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::string from = file.string() + suffix;
        // link() fails if the target name exists, where a rename would replace it. The old name is
        // removed only once the new one is in place.
        if (::access(from.c_str(), F_OK) == 0 && ::link(from.c_str(), (aside + suffix).c_str()) == 0)
            ::unlink(from.c_str());
    }
    return aside;
}

} // namespace

RecordStore::RecordStore(std::filesystem::path file) : file_(std::move(file)) {}

// Throws when the file cannot be opened. The reference it returns is good until close(), which
// destroys the Database.
Database& RecordStore::db() {
    ensureOpen();
    return *db_;
}

// Only a file of a newer version sets refused_, and then the same message is thrown again without
// touching the file. After an Unavailable result nothing is remembered, so the next call tries to
// open the file afresh.
void RecordStore::ensureOpen() {
    if (db_) return;
    if (refused_) throw Error(refused_->message);
    OpenReport r = open();
    if (r.result != OpenReport::Result::Ready) throw Error(r.message);
}

void RecordStore::close() {
    db_.reset();
    // The numbers belong to the file that was open; kept for another file, they could point to
    // different words or to none.
    words_.clear();
    // Forgetting the refusal lets the next open() look at the file again.
    refused_.reset();
}

// On a store that is already open this returns a default report: Ready, with fromVersion 0
// whatever the file's version was.
OpenReport RecordStore::open() {
    OpenReport report;
    if (db_) return report;
    if (refused_) return *refused_;

    // Fills in the shared report, so a keptAside name set earlier still reaches the caller. The
    // paths that end here reset db_ first or already have it empty, so isOpen() stays false and a
    // later call can try again.
    auto unusable = [&](const std::string& why) {
        report.result = OpenReport::Result::Unavailable;
        report.message = "The learning record cannot be kept: " + why;
        return report;
    };

    std::string wrong;
    try {
        db_.emplace(Database::open(file_.string()));
        wrong = whatIsWrong(*db_);
    } catch (const Error& e) {
        // A lock says nothing about the file's contents, so this returns before the code below can
        // move a file that another program is using.
        if (e.busy()) {
            db_.reset();
            return unusable("another program holds the file; it is tried again later."); // not kept
        }
        // db_ is set only if Database::open() returned, so here it tells a failed check from a
        // failed open.
        wrong = db_ ? "it is damaged" : "it is not a database";
    }
    if (!wrong.empty()) {
        // The connection has to go before the move: an open handle follows the moved file, not the
        // path.
        db_.reset();
        report.keptAside = keepAside(file_);
        if (report.keptAside.empty())
            return unusable("the file " + file_.filename().string() + " cannot be read (" + wrong +
                            ") and could not be moved aside; it is left as it was.");
        report.message = "The database file could not be read (" + wrong + "); it was kept as " +
                         std::filesystem::path(report.keptAside).filename().string() +
                         " and a new one was started.";
        log::warn(report.message);
        try {
            // A new database has user_version 0, so the code below runs each migration step on it
            // and creates the tables.
            db_.emplace(Database::open(file_.string()));
        } catch (const Error& e) {
            db_.reset();
            return unusable(e.what());
        }
    }

    try {
        const auto version = pragma(*db_, "user_version");
        report.fromVersion = static_cast<int>(version);
        // Tested before anything is written, and before the read-only test, so a newer file is
        // reported as Refused even when it is also read-only.
        if (version > kSchemaVersion) {
            db_.reset();
            report.result = OpenReport::Result::Refused;
            report.message = "The learning record was written by a newer version of the app; it is left "
                             "untouched and nothing new is recorded until the app is updated.";
            refused_ = report;
            return report;
        }
        if (db_->readOnly()) {
            db_.reset();
            return unusable("the file can only be read.");
        }
        if (version < kSchemaVersion) {
            // The steps, the sums and the new version number are committed together. If one of
            // them throws, the file keeps its old version and tables, and the next open() starts
            // again from there. The transaction ends before the catch below resets db_.
            Database::Transaction t(*db_);
            // A file at version 1 runs only kMigrations[1], a new one at 0 runs both. The sums
            // come after the loop because the last step creates ItemTotal.
            for (auto v = version; v < kSchemaVersion; ++v)
                db_->execScript(kMigrations[v]);
            // The item sums start from what the file already holds.
            if (version < 2) rebuildTotals();
            // Numbers of our own, not values from outside: PRAGMA takes no bound parameters.
            db_->execScript("PRAGMA user_version = " + std::to_string(kSchemaVersion));
            db_->execScript("PRAGMA application_id = " + std::to_string(kApplicationId));
            t.commit();
        }
    } catch (const Error& e) {
        db_.reset();
        return unusable(e.what());
    }
    return report;
}

// 5 March 2024 gives 2024 * 10000 + 3 * 100 + 5 = 20240305; tm_year counts from 1900 and tm_mon
// from 0. Such numbers sort in date order, which the Day comparisons rely on, but their difference
// is not a count of days: 20240301 - 20240229 is 72.
int RecordStore::dayOf(std::int64_t ms) {
    std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    // Reached when the time cannot be turned into a calendar date, for instance when its year does
    // not fit an int.
    if (!::localtime_r(&t, &tm)) return 19700101;
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

// The first child is the one with the lowest Id. When append() calls this, a child created here is
// part of its transaction and is rolled back with the events.
std::int64_t RecordStore::defaultChild() {
    auto rows = db().select("SELECT Id FROM Child ORDER BY Id LIMIT 1");
    if (!rows.empty()) return integer(rows[0][0]);
    db_->execute("INSERT INTO Child (Name, Picture, Grade, Created) VALUES ('', 0, '', ?)",
                 {static_cast<std::int64_t>(std::time(nullptr)) * 1000});
    return db_->lastInsertId();
}

void RecordStore::append(const std::vector<StampedEvent>& events, const SessionSpan& session) {
    append(events, std::vector<SessionSpan>{session});
}

void RecordStore::append(const std::vector<StampedEvent>& events, const std::vector<SessionSpan>& sessions) {
    Database& d = db();
    Database::Transaction t(d);
    // -1 means not looked up yet. The lookup waits for the first id that needs it, so a batch with
    // only real ids never creates an unnamed child.
    std::int64_t fallback = -1;
    auto childOf = [&](std::int64_t id) {
        if (id > 0) return id;
        if (fallback < 0) fallback = defaultChild();
        return fallback;
    };
    // A word added in a transaction that is rolled back goes with it: forget what was learnt.
    struct ForgetWordsUnlessDone {
        std::unordered_map<std::string, std::int64_t>& words;
        bool done = false;
        ~ForgetWordsUnlessDone() {
            if (!done) words.clear();
        }
    } guard{words_};
    for (const auto& s : events)
        appendRow(childOf(s.child), s.at, dayOf(s.at), s.event);
    for (const SessionSpan& session : sessions) {
        // A negative child means there is no session, while 0 goes on and is stored for the
        // default child.
        if (session.child < 0) continue;
        // The same child and start mean the same session written again, so only its end can move,
        // and only forward: with 5000 stored, a later 4000 changes nothing. Day comes from the
        // start, so a session that runs past midnight belongs to the day it began.
        d.execute("INSERT INTO PlaySession (Child, Start, End, Day) VALUES (?, ?, ?, ?) "
                  "ON CONFLICT (Child, Start) DO UPDATE SET End = max(End, excluded.End)",
                  {childOf(session.child), session.start, session.end,
                   static_cast<std::int64_t>(dayOf(session.start))});
    }
    t.commit();
    // Set only after commit() has returned, so a throw from the commit itself also empties the
    // cache.
    guard.done = true;
}

// The event row and its sums are two separate writes; without a transaction around both, a failure
// between them would leave ItemTotal short of an event.
void RecordStore::appendRow(std::int64_t child, std::int64_t at, int day, const Event& e) {
    Database& d = db();
    const std::int64_t activity = wordId(e.activity), item = wordId(e.item);
    d.execute("INSERT INTO EventRow (Child, At, Day, Activity, Kind, Item, Outcome, Seconds, Count, Data) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {child, at, static_cast<std::int64_t>(day), activity, wordId(e.kind), item, wordId(e.outcome),
               e.seconds, static_cast<std::int64_t>(e.count), e.data});
    // One event counts as clean when its count is 0. The null pointers leave score and picture to
    // be read from the event's own data.
    addToTotals(child, activity, item, day, e.kind, e.outcome, 1, e.count == 0 ? 1 : 0, e.seconds, e.data,
                nullptr, nullptr);
}

std::int64_t RecordStore::wordId(const std::string& text) {
    if (auto it = words_.find(text); it != words_.end()) return it->second;
    Database& d = db();
    // For a word that is already there the insert does nothing and yields no new id, which is why
    // the number is read back with a SELECT.
    d.execute("INSERT OR IGNORE INTO Word (Text) VALUES (?)", {text});
    auto rows = d.select("SELECT Id FROM Word WHERE Text = ?", {text});
    const std::int64_t id = rows.empty() ? 0 : integer(rows[0][0]);
    // The whole cache is dropped once it holds 4097 words. That costs only new lookups, since the
    // numbers stay in the Word table.
    if (words_.size() > 4096) words_.clear(); // items are a bounded set; this only bounds memory
    words_.emplace(text, id);
    return id;
}

bool RecordStore::playedKind(std::string_view kind) {
    return kind == "item" || kind == "answer" || kind == "game" || kind == "pair" || kind == "model";
}

// For a stroke any outcome but Completed is a failure; the other kinds fail only with Wrong.
bool RecordStore::failedOutcome(std::string_view kind, std::string_view outcome) {
    return (kind == "stroke" && outcome != outcome::Completed) || outcome == outcome::Wrong;
}

namespace {
// Whether an event's data may hold what the item sums keep (a score, a picture).
bool carriesTotals(const std::string& data) {
    // A plain text search that may also hit inside some other value. That does no harm, as
    // json_extract in addToTotals then looks for the real key.
    return data.find("\"score\"") != std::string::npos || data.find("\"picture\"") != std::string::npos;
}
} // namespace

// Adds one event, or a group of events of the same day, to its item's row, creating the row if
// needed. It uses db_ directly, so the file must be open. SQLite's two-argument max() is NULL if
// either side is, hence the coalesce pairs around Best: a stored NULL and a new 7 give 7, a stored
// 9 and a new NULL give 9.
void RecordStore::addToTotals(std::int64_t child, std::int64_t activity, std::int64_t item, std::int64_t day,
                              std::string_view kind, std::string_view outcome, std::int64_t events,
                              std::int64_t clean, double seconds, const std::string& data, const Value* best,
                              const Value* picture) {
    // Kinds that are not played, such as strokes, add nothing to Played, Clean or Seconds, but
    // they still move LastDay.
    const bool played = playedKind(kind);
    // Failures count for strokes too, so Failed can be larger than Played.
    const std::int64_t failed = failedOutcome(kind, outcome) ? events : 0;
    // This also decides the day sent as CleanDay1, where 0 means no clean try. The update reads
    // the row's old values throughout. Clean tries on 20240305, 20240303 and 20240304, in that
    // order, give the pairs (0305, 0), (0303, 0305) and (0303, 0304).
    const std::int64_t cleanPlayed = played ? clean : 0;
    // ?9 is the event's own data (its score, the question's picture); summed rows give them
    // in ?10 and ?11 instead. CleanDay1 and CleanDay2 are the first two different days with a
    // clean try, whatever order the rows come in (an import is not in time order).
    db_->execute(
        "INSERT INTO ItemTotal (Child, Activity, Item, Played, Clean, Failed, Right, Seconds, Best, Picture, "
        "LastDay, CleanDay1, CleanDay2, LastFailDay) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
        "coalesce(CASE WHEN json_valid(?9) THEN json_extract(?9, '$.score') END, ?10), "
        "coalesce(CASE WHEN json_valid(?9) THEN json_extract(?9, '$.picture') END, ?11), ?12, ?13, 0, ?14) "
        "ON CONFLICT (Child, Activity, Item) DO UPDATE SET Played = Played + excluded.Played, "
        "Clean = Clean + excluded.Clean, Failed = Failed + excluded.Failed, Right = Right + excluded.Right, "
        "Seconds = Seconds + excluded.Seconds, "
        "Best = max(coalesce(Best, excluded.Best), coalesce(excluded.Best, Best)), "
        "Picture = coalesce(excluded.Picture, Picture), LastDay = max(LastDay, excluded.LastDay), "
        "LastFailDay = max(LastFailDay, excluded.LastFailDay), "
        "CleanDay1 = CASE WHEN excluded.CleanDay1 = 0 THEN CleanDay1 WHEN CleanDay1 = 0 THEN "
        "excluded.CleanDay1 "
        "ELSE min(CleanDay1, excluded.CleanDay1) END, "
        "CleanDay2 = CASE WHEN excluded.CleanDay1 = 0 OR excluded.CleanDay1 = CleanDay1 "
        "OR excluded.CleanDay1 = CleanDay2 THEN CleanDay2 WHEN CleanDay1 = 0 THEN 0 "
        "WHEN excluded.CleanDay1 < CleanDay1 THEN CleanDay1 "
        "WHEN CleanDay2 = 0 OR excluded.CleanDay1 < CleanDay2 THEN excluded.CleanDay1 ELSE CleanDay2 END",
        {child, activity, item, played ? events : 0, cleanPlayed, failed,
         outcome == outcome::Right ? events : std::int64_t{0}, played ? seconds : 0.0,
         // Most events (strokes) carry neither: SQLite's JSON reading is then skipped.
         carriesTotals(data) ? Value{data} : Value{nullptr}, best ? *best : Value{nullptr},
         picture ? *picture : Value{nullptr}, day, cleanPlayed > 0 ? day : std::int64_t{0},
         failed > 0 ? day : std::int64_t{0}});
}

// Opens no transaction of its own: the caller needs one around it, as open() has, or a failure
// halfway leaves the sums incomplete.
void RecordStore::rebuildTotals() {
    Database& d = *db_;
    // addToTotals() adds to rows it finds, so without this the old sums would be counted a second
    // time.
    d.execute("DELETE FROM ItemTotal");
    // Summed per day first: a year of raw events is a few thousand groups.
    auto fold = [&](const char* sql) {
        // Both queries must return the same eleven columns in this order: child, activity, item,
        // day, kind, outcome, events, clean, seconds, score, picture.
        for (auto& r : d.select(sql)) {
            // Kind and outcome come as text, not as Word numbers, because playedKind() and
            // failedOutcome() compare words.
            const std::string kind = text(r[4]), outcome = text(r[5]);
            addToTotals(integer(r[0]), integer(r[1]), integer(r[2]), integer(r[3]), kind, outcome,
                        integer(r[6]), integer(r[7]),
                        std::get_if<double>(&r[8]) ? std::get<double>(r[8])
                                                   : static_cast<double>(integer(r[8])),
                        "", &r[9], &r[10]);
        }
    };
    // sum(e.Count = 0) counts the clean events: counts of 0, 2 and 0 give 2. max() skips NULL, so
    // scores of 3, none and 8 give 8.
    fold("SELECT e.Child, e.Activity, e.Item, e.Day, k.Text, o.Text, count(*), sum(e.Count = 0), "
         "sum(e.Seconds), max(CASE WHEN json_valid(e.Data) THEN json_extract(e.Data, '$.score') END), "
         "max(CASE WHEN json_valid(e.Data) THEN json_extract(e.Data, '$.picture') END) "
         "FROM EventRow e JOIN Word k ON k.Id = e.Kind JOIN Word o ON o.Id = e.Outcome "
         "GROUP BY e.Child, e.Activity, e.Item, e.Day, e.Kind, e.Outcome");
    // SummaryRow has no score or picture, so NULL is passed and what the raw events gave stays. No
    // event is counted twice, since rollUp() deletes the raw rows it sums up.
    fold("SELECT s.Child, s.Activity, s.Item, s.Day, k.Text, o.Text, sum(s.Events), sum(s.Clean), "
         "sum(s.Seconds), NULL, NULL FROM SummaryRow s JOIN Word k ON k.Id = s.Kind "
         "JOIN Word o ON o.Id = s.Outcome GROUP BY s.Child, s.Activity, s.Item, s.Day, s.Kind, s.Outcome");
}

namespace {
// Reads by position, so both SELECTs that feed it must list Id, Name, Picture, Grade, Created in
// this order.
Child childFrom(const std::vector<Value>& r) {
    Child c;
    c.id = integer(r[0]);
    c.name = text(r[1]);
    c.picture = static_cast<int>(integer(r[2]));
    c.grade = text(r[3]);
    c.created = integer(r[4]);
    return c;
}
// A number out of range becomes 0, not the nearest end: 11 stays 11, while 12 and -1 both give 0.
int clampPicture(int p) {
    return p < 0 || p >= kPictureCount ? 0 : p;
}
} // namespace

std::vector<Child> RecordStore::children() {
    std::vector<Child> out;
    for (auto& r : db().select("SELECT Id, Name, Picture, Grade, Created FROM Child ORDER BY Id"))
        out.push_back(childFrom(r));
    return out;
}

// Looks up exactly this id. Unlike in append(), 0 does not stand for the default child here and
// finds nothing unless a row has that Id.
std::optional<Child> RecordStore::child(std::int64_t id) {
    auto rows = db().select("SELECT Id, Name, Picture, Grade, Created FROM Child WHERE Id = ?", {id});
    if (rows.empty()) return std::nullopt;
    return childFrom(rows[0]);
}

// The child returned holds what was stored, with the picture already brought into range and the
// new Id filled in.
Child RecordStore::addChild(const std::string& name, int picture, const std::string& grade) {
    Child c;
    c.name = name;
    c.picture = clampPicture(picture);
    c.grade = grade;
    c.created = static_cast<std::int64_t>(std::time(nullptr)) * 1000;
    db().execute("INSERT INTO Child (Name, Picture, Grade, Created) VALUES (?, ?, ?, ?)",
                 {c.name, static_cast<std::int64_t>(c.picture), c.grade, c.created});
    c.id = db_->lastInsertId();
    return c;
}

// Created is left as it was, and an id that is not on file changes nothing.
void RecordStore::updateChild(const Child& c) {
    db().execute("UPDATE Child SET Name = ?, Picture = ?, Grade = ? WHERE Id = ?",
                 {c.name, static_cast<std::int64_t>(clampPicture(c.picture)), c.grade, c.id});
}

void RecordStore::removeChild(std::int64_t id) {
    Database& d = db();
    Database::Transaction t(d);
    // These are the tables that hold the rows; LearningEvent and DailySummary are views and cannot
    // be deleted from. Words stay, because other children's rows may use the same numbers.
    for (const char* table : {"EventRow", "PlaySession", "SummaryRow", "ItemTotal"})
        d.execute(std::string("DELETE FROM ") + table + " WHERE Child = ?", {id});
    d.execute("DELETE FROM Child WHERE Id = ?", {id});
    t.commit();
}

int RecordStore::rollUp(std::int64_t nowMs, int days) {
    Database& d = db();
    // The cast matters: 365 * 86400000 is 31536000000, too large for a 32-bit int. The cut falls
    // between whole days: on 5 March 2025 with 365 days it is 20240305, so events of 20240304 go
    // and those of 20240305 stay.
    const std::int64_t before = dayOf(nowMs - static_cast<std::int64_t>(days) * 86400000);
    // Copy and delete have to succeed together; otherwise events would be lost or be present in
    // both tables. A day already rolled up may get more rows later, and the upsert adds them to
    // its sums.
    Database::Transaction t(d);
    // "WHERE true" tells SQLite's parser that ON CONFLICT belongs to the upsert, not a join.
    // The item sums already hold these events: only where they are kept changes.
    d.execute(
        "INSERT INTO SummaryRow (Child, Day, Activity, Kind, Item, Outcome, Events, Clean, Seconds, Count) "
        "SELECT Child, Day, Activity, Kind, Item, Outcome, count(*), sum(Count = 0), sum(Seconds), "
        "sum(Count) FROM EventRow WHERE Day < ? AND true "
        "GROUP BY Child, Day, Activity, Kind, Item, Outcome "
        "ON CONFLICT DO UPDATE SET Events = Events + excluded.Events, Clean = Clean + excluded.Clean, "
        "Seconds = Seconds + excluded.Seconds, Count = Count + excluded.Count",
        {before});
    // The condition is the same as in the copy above, so exactly the rows just summed are removed.
    const int gone = d.execute("DELETE FROM EventRow WHERE Day < ?", {before});
    // Must come before the VACUUM below, which SQLite refuses to run inside a transaction.
    t.commit();
    // A large roll-up leaves free pages behind; giving them back keeps the file at its year's size.
    if (gone > 5000) d.execScript("VACUUM");
    return gone;
}

} // namespace slate::record
