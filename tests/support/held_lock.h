#pragma once
// Another connection holding a database file's lock, as another program would, until
// release() or destruction. Write: others may still read, not write. Exclusive: others may
// do neither (what a program in the middle of writing its change holds).
#include <sqlite3.h>

#include <string>

namespace slate::testing {

class HeldLock {
  public:
    enum class Kind { Write, Exclusive };
    HeldLock(const std::string& path, Kind kind) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return;
        // A reader of the file that is just finishing (the app's storage worker) keeps another
        // program's lock waiting a moment, not refused: without this the lock failed at random.
        sqlite3_busy_timeout(db_, 5000);
        held_ = exec(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN EXCLUSIVE");
    }
    ~HeldLock() {
        release();
        sqlite3_close(db_);
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool held() const { return held_; }
    void release() {
        if (held_) exec("ROLLBACK");
        held_ = false;
    }

  private:
    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

} // namespace slate::testing
