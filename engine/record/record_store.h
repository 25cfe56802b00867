#pragma once
// The learning record's tables, on the storage worker only (never the main thread).
//
// The schema carries a version (SQLite's user_version) and an application id. Opening
// brings an older file up to date step by step (a file of the app before the record gains
// the tables); a file of a newer app is refused and left exactly as it was; a file that is
// not a database, is damaged or belongs to another program is moved aside under a new name
// (UserDatabase.db.unreadable-1, ...) and a fresh one takes its place, so the app goes on.
#include "engine/record/event.h"
#include "engine/storage/database.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace slate::record {

inline constexpr int kSchemaVersion = 2;
// "Slte": set in every file the record writes, so another program's database is told apart.
inline constexpr std::int64_t kApplicationId = 0x536c7465;

struct Child {
    std::int64_t id = 0;
    std::string name;  // first name or nickname; "" until the parent names the child
    int picture = 0;   // one of the profile pictures (0 .. kPictureCount-1)
    std::string grade; // "Nursery", "LKG", "UKG" or "" (the class the child's scenes forward to)
    std::int64_t created = 0;
};
inline constexpr int kPictureCount = 12;

struct OpenReport {
    enum class Result { Ready, Refused, Unavailable } result = Result::Ready;
    std::string keptAside; // the name a bad file was moved to ("" when none was)
    std::string message;   // for the log and the parents' screen
    int fromVersion = 0;   // the file's version before opening
};

class RecordStore {
  public:
    explicit RecordStore(std::filesystem::path file);

    // Opens once (again after close()); throws storage::Error when refused or unusable.
    void ensureOpen();
    // Opens (or reports why not) without throwing.
    OpenReport open();
    void close();
    bool isOpen() const { return db_.has_value(); }
    const std::filesystem::path& file() const { return file_; }
    storage::Database& db();

    // Events and the session of the frame, in one transaction.
    struct SessionSpan {
        std::int64_t child = -1; // -1: none
        std::int64_t start = 0, end = 0;
    };
    void append(const std::vector<StampedEvent>& events, const SessionSpan& session);
    void append(const std::vector<StampedEvent>& events, const std::vector<SessionSpan>& sessions);

    // Children, in the order they were added.
    std::vector<Child> children();
    std::optional<Child> child(std::int64_t id);
    // The child that id 0 stands for: the first one, created (unnamed) if there is none.
    std::int64_t defaultChild();
    Child addChild(const std::string& name, int picture, const std::string& grade);
    void updateChild(const Child& child);
    // The child and everything recorded of it.
    void removeChild(std::int64_t id);

    // Raw events older than `days` days before `nowMs` become daily summaries (and go).
    // Returns how many events were rolled up.
    int rollUp(std::int64_t nowMs, int days = 365);

    // The local calendar day of a time, as yyyymmdd.
    static int dayOf(std::int64_t ms);

    // One event row with its item's sums, inside the caller's transaction (`day` as yyyymmdd: an
    // import keeps the day the other device saw).
    void appendRow(std::int64_t child, std::int64_t at, int day, const Event& event);
    // Word numbers learnt in a transaction that was rolled back are gone from the file.
    void forgetWords() { words_.clear(); }
    // Each item's sums (ItemTotal) from every event and summary on file, as after an import.
    void rebuildTotals();
    // The number a word (activity, kind, item, outcome) is stored as; added when new.
    std::int64_t wordId(const std::string& text);
    // A kind of event that is one go at something (an item traced, an answer, a game, a pair,
    // a model): what "played" counts. Strokes are parts of an item.
    static bool playedKind(std::string_view kind);
    // A stroke started again, or a wrong answer or choice.
    static bool failedOutcome(std::string_view kind, std::string_view outcome);

  private:
    void addToTotals(std::int64_t child, std::int64_t activity, std::int64_t item, std::int64_t day,
                     std::string_view kind, std::string_view outcome, std::int64_t events, std::int64_t clean,
                     double seconds, const std::string& data, const storage::Value* best,
                     const storage::Value* picture);

    std::filesystem::path file_;
    std::optional<storage::Database> db_;
    std::optional<OpenReport> refused_; // set while the file is refused or unusable
    std::unordered_map<std::string, std::int64_t> words_;
};

} // namespace slate::record
