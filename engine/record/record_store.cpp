#include "engine/record/record_store.h"

#include "engine/core/log.h"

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
};
static_assert(std::size(kMigrations) == kSchemaVersion, "one migration step per version");

// The columns each table must have for this app to use it; a file whose tables of these names
// lack them was written by someone else.
const std::vector<std::pair<std::string, std::vector<std::string>>>& expectedColumns() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> t{
        {"Child", {"Id", "Name", "Picture", "Grade", "Created"}},
        {"LearningEvent",
         {"Id", "Child", "At", "Day", "Activity", "Kind", "Item", "Outcome", "Seconds", "Count", "Data"}},
        {"PlaySession", {"Child", "Start", "End", "Day"}},
        {"DailySummary",
         {"Child", "Day", "Activity", "Kind", "Item", "Outcome", "Events", "Clean", "Seconds", "Count"}},
    };
    return t;
}

std::int64_t integer(const Value& v) {
    if (auto i = std::get_if<std::int64_t>(&v)) return *i;
    if (auto d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    return 0;
}

std::string text(const Value& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    return {};
}

std::int64_t pragma(Database& db, const char* name) {
    auto rows = db.select(std::string("PRAGMA ") + name);
    return rows.empty() || rows[0].empty() ? 0 : integer(rows[0][0]);
}

// Why the file cannot be used as it is ("" when it can).
std::string whatIsWrong(Database& db) {
    auto check = db.select("PRAGMA quick_check");
    if (check.empty() || text(check[0][0]) != "ok") return "it is damaged";
    const std::int64_t app = pragma(db, "application_id");
    if (app != 0 && app != kApplicationId) return "it belongs to another program";
    for (const auto& [table, columns] : expectedColumns()) {
        auto rows = db.select("SELECT name FROM pragma_table_info(?)", {table});
        if (rows.empty()) continue; // not there yet: a migration adds it
        std::set<std::string> have;
        for (auto& r : rows)
            have.insert(text(r[0]));
        for (const auto& c : columns)
            if (!have.count(c)) return "its table " + table + " is not this app's";
    }
    return "";
}

// Moves the file (and SQLite's journal beside it) to the first free "<file>.unreadable-<n>".
// link() never replaces an existing name, so an earlier kept copy is never lost.
std::string keepAside(const std::filesystem::path& file) {
    const std::string path = file.string();
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".unreadable-" + std::to_string(n);
        if (::link(path.c_str(), aside.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return "";
        }
        ::unlink(path.c_str());
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            const std::string from = path + suffix;
            if (::access(from.c_str(), F_OK) == 0 && ::link(from.c_str(), (aside + suffix).c_str()) == 0)
                ::unlink(from.c_str());
        }
        return aside;
    }
    return "";
}

} // namespace

RecordStore::RecordStore(std::filesystem::path file) : file_(std::move(file)) {}

Database& RecordStore::db() {
    ensureOpen();
    return *db_;
}

void RecordStore::ensureOpen() {
    if (db_) return;
    if (refused_) throw Error(refused_->message);
    OpenReport r = open();
    if (r.result != OpenReport::Result::Ready) throw Error(r.message);
}

void RecordStore::close() {
    db_.reset();
    refused_.reset();
}

OpenReport RecordStore::open() {
    OpenReport report;
    if (db_) return report;
    if (refused_) return *refused_;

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
        if (e.busy()) {
            db_.reset();
            return unusable("another program holds the file; it is tried again later."); // not kept
        }
        wrong = db_ ? "it is damaged" : "it is not a database";
    }
    if (!wrong.empty()) {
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
            db_.emplace(Database::open(file_.string()));
        } catch (const Error& e) {
            db_.reset();
            return unusable(e.what());
        }
    }

    try {
        const auto version = pragma(*db_, "user_version");
        report.fromVersion = static_cast<int>(version);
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
            Database::Transaction t(*db_);
            for (auto v = version; v < kSchemaVersion; ++v)
                db_->execScript(kMigrations[v]);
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

int RecordStore::dayOf(std::int64_t ms) {
    std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    if (!::localtime_r(&t, &tm)) return 19700101;
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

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
    std::int64_t fallback = -1;
    auto childOf = [&](std::int64_t id) {
        if (id > 0) return id;
        if (fallback < 0) fallback = defaultChild();
        return fallback;
    };
    for (const auto& s : events) {
        const Event& e = s.event;
        d.execute("INSERT INTO LearningEvent (Child, At, Day, Activity, Kind, Item, Outcome, Seconds, Count, "
                  "Data) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {childOf(s.child), s.at, static_cast<std::int64_t>(dayOf(s.at)), e.activity, e.kind, e.item,
                   e.outcome, e.seconds, static_cast<std::int64_t>(e.count), e.data});
    }
    for (const SessionSpan& session : sessions) {
        if (session.child < 0) continue;
        d.execute("INSERT INTO PlaySession (Child, Start, End, Day) VALUES (?, ?, ?, ?) "
                  "ON CONFLICT (Child, Start) DO UPDATE SET End = max(End, excluded.End)",
                  {childOf(session.child), session.start, session.end,
                   static_cast<std::int64_t>(dayOf(session.start))});
    }
    t.commit();
}

namespace {
Child childFrom(const std::vector<Value>& r) {
    Child c;
    c.id = integer(r[0]);
    c.name = text(r[1]);
    c.picture = static_cast<int>(integer(r[2]));
    c.grade = text(r[3]);
    c.created = integer(r[4]);
    return c;
}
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

std::optional<Child> RecordStore::child(std::int64_t id) {
    auto rows = db().select("SELECT Id, Name, Picture, Grade, Created FROM Child WHERE Id = ?", {id});
    if (rows.empty()) return std::nullopt;
    return childFrom(rows[0]);
}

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

void RecordStore::updateChild(const Child& c) {
    db().execute("UPDATE Child SET Name = ?, Picture = ?, Grade = ? WHERE Id = ?",
                 {c.name, static_cast<std::int64_t>(clampPicture(c.picture)), c.grade, c.id});
}

void RecordStore::removeChild(std::int64_t id) {
    Database& d = db();
    Database::Transaction t(d);
    for (const char* table : {"LearningEvent", "PlaySession", "DailySummary"})
        d.execute(std::string("DELETE FROM ") + table + " WHERE Child = ?", {id});
    d.execute("DELETE FROM Child WHERE Id = ?", {id});
    t.commit();
}

int RecordStore::rollUp(std::int64_t nowMs, int days) {
    Database& d = db();
    const std::int64_t before = dayOf(nowMs - static_cast<std::int64_t>(days) * 86400000);
    Database::Transaction t(d);
    // "WHERE true" tells SQLite's parser that ON CONFLICT belongs to the upsert, not a join.
    d.execute(
        "INSERT INTO DailySummary (Child, Day, Activity, Kind, Item, Outcome, Events, Clean, Seconds, Count) "
        "SELECT Child, Day, Activity, Kind, Item, Outcome, count(*), sum(Count = 0), sum(Seconds), "
        "sum(Count) FROM LearningEvent WHERE Day < ? AND true "
        "GROUP BY Child, Day, Activity, Kind, Item, Outcome "
        "ON CONFLICT DO UPDATE SET Events = Events + excluded.Events, Clean = Clean + excluded.Clean, "
        "Seconds = Seconds + excluded.Seconds, Count = Count + excluded.Count",
        {before});
    const int gone = d.execute("DELETE FROM LearningEvent WHERE Day < ?", {before});
    t.commit();
    // A large roll-up leaves free pages behind; giving them back keeps the file at its year's size.
    if (gone > 5000) d.execScript("VACUUM");
    return gone;
}

} // namespace slate::record
