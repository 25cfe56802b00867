/*
 * Runs SQL on one SQLite connection for the record templates, which hand it table specs and
 * variant values and never touch SQLite types. Opening settles the file's existence and mode
 * first, then connects and probes it. The table operations build their statement text from a spec,
 * with names quoted and values bound, and prepare it anew on each call, while execute() reuses
 * prepared statements kept beside the connection. SQLite exceptions caught on the way are rethrown
 * as Error with the file's path and the extended result code. Transactions are plain BEGIN, COMMIT
 * and ROLLBACK scripts on that same connection, so they cover whatever runs on it in between.
 */
#include "engine/storage/database.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace slate::storage {

struct Database::Impl {
    // Kept for path() and for the error messages.
    std::string path;
    SQLite::Database db;
    // Writes run again and again (a batch of events and their sums) are prepared once: parsing a
    // long statement costs more than running it. Kept reset between uses, so they hold no lock;
    // declared after db, so they are finalized before it closes.
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> prepared;
    static constexpr std::size_t kMaxPrepared = 64;
    Impl(const std::string& p, int flags) : path(p), db(p, flags) {}

    // The key is the exact text, so two spellings of one statement are prepared twice. A new text
    // arriving when 64 are held empties the whole map first, so a reference returned earlier must
    // not be used after another call.
    SQLite::Statement& statement(const std::string& sql) {
        auto it = prepared.find(sql);
        if (it == prepared.end()) {
            if (prepared.size() >= kMaxPrepared) prepared.clear();
            it = prepared.emplace(sql, std::make_unique<SQLite::Statement>(db, sql)).first;
        }
        return *it->second;
    }
};

namespace {
// Leaves a kept statement ready for its next use (and holding no lock) however its run ended.
struct ResetAfter {
    SQLite::Statement& st;
    ~ResetAfter() {
        // tryReset returns the error code instead of throwing, which matters in a destructor that
        // may run while a failed exec is already unwinding.
        st.tryReset();
        try {
            st.clearBindings(); // sqlite3_clear_bindings cannot fail; the wrapper could throw
        } catch (...) {
        }
    }
};
} // namespace

namespace {

// An inner quote is doubled, so a"b becomes "a""b" and cannot end the identifier early.
std::string quoted(const std::string& identifier) {
    std::string out = "\"";
    for (char c : identifier) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// For messages only: nothing is escaped, so the result does not belong in SQL.
std::string where(const std::string& path) {
    return "'" + path + "'";
}

// Creates the file ourselves so it is born 0600; SQLite would create it with the umask's
// default (usually 0644), and the rows are personal data. An empty file is a valid,
// empty SQLite database.
void createPrivateFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) throw Error("Cannot open database " + where(path) + ": it is a folder");
        // Only the owner's bits survive: 0644 becomes 0600, and 0444 becomes 0400, so a
        // write-protected file stays write-protected.
        if (S_ISREG(st.st_mode) && (st.st_mode & 077)) ::chmod(path.c_str(), st.st_mode & 0700);
        return;
    }
    // O_EXCL makes the existence check and the creation one step, and the umask can only take bits
    // away from 0600. The descriptor is closed at once, since only the file's existence and mode
    // are wanted.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return; // someone else just created it
        throw Error("Cannot create database file " + where(path) + ": " + std::strerror(errno));
    }
    ::close(fd);
}

// Parameter indexes start at 1 in SQLite, hence the i + 1 at the callers.
void bindValue(SQLite::Statement& st, int index, const Value& v) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // The overload without a value binds NULL.
            if constexpr (std::is_same_v<T, std::nullptr_t>)
                st.bind(index);
            else
                st.bind(index, x);
        },
        v);
}

// Callers here use it for its throw. SQLite may read an unknown name in double quotes as a string
// literal, so a misspelt column could compare text with the value instead of failing. The match is
// case-sensitive.
int columnIndex(const detail::TableSpec& t, const std::string& column) {
    for (std::size_t i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].name == column) return static_cast<int>(i);
    throw Error("Table " + quoted(t.name) + " has no column " + quoted(column));
}

} // namespace

Database::Database(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// These are defaulted here because unique_ptr needs the complete Impl to delete it. A moved-from
// Database holds no Impl and may only be destroyed or assigned to.
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::~Database() = default;

Database Database::open(const std::string& path) {
    if (path.empty()) throw Error("Cannot open database: no file name given");
    createPrivateFile(path);
    std::unique_ptr<Impl> impl;
    try {
        impl = std::make_unique<Impl>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Set before the probe, so that a file locked by another connection is waited for during
        // opening too.
        impl->db.setBusyTimeout(kBusyTimeoutMs);
        // SQLite reads the header lazily; ask for the schema now so a file that is not
        // a database fails here, not at some later statement.
        SQLite::Statement probe(impl->db, "SELECT count(*) FROM sqlite_master");
        probe.executeStep();
    } catch (const SQLite::Exception& e) {
        // The extended code keeps the primary one in its low byte, which is what Error::busy()
        // tests: 517 & 0xff is 5.
        throw Error("Cannot open database " + where(path) + ": " + e.what(), e.getExtendedErrorCode());
    }
    return Database(std::move(impl));
}

const std::string& Database::path() const {
    return impl_->path;
}

bool Database::readOnly() const {
    // The call returns 1 for read-only, 0 for writable and -1 for an unknown database name, so it
    // is compared with 1.
    return sqlite3_db_readonly(impl_->db.getHandle(), "main") == 1;
}

// An existing table of that name is left as it is, even if its columns differ from the spec.
// Declarations go into the text as raw SQL, so they must come from code.
void Database::createTable(const detail::TableSpec& t) {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + quoted(t.name) + " (";
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        if (i) sql += ", ";
        sql += quoted(t.columns[i].name) + " " + t.columns[i].declaration;
    }
    sql += ")";
    try {
        impl_->db.exec(sql);
    } catch (const SQLite::Exception& e) {
        throw Error("Cannot create table " + quoted(t.name) + " in " + where(impl_->path) + ": " + e.what(),
                    e.getExtendedErrorCode());
    }
}

// The values must follow the order of t.columns with the key left out, as insert() in the header
// collects them. With columns Id and Text and key 0, the text is INSERT INTO "Note" ("Text")
// VALUES (?).
std::int64_t Database::insertRow(const detail::TableSpec& t, const std::vector<Value>& values) {
    std::string names, marks;
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        // A key of -1 equals no index, so a table without a key has all its columns named.
        if (static_cast<int>(i) == t.key) continue;
        if (!names.empty()) {
            names += ", ";
            marks += ", ";
        }
        names += quoted(t.columns[i].name);
        marks += "?";
    }
    // A table with nothing but its key has no names to list, and SQLite does not accept empty
    // parentheses.
    std::string sql =
        "INSERT INTO " + quoted(t.name) +
        (names.empty() ? std::string(" DEFAULT VALUES") : " (" + names + ") VALUES (" + marks + ")");
    try {
        SQLite::Statement st(impl_->db, sql);
        for (std::size_t i = 0; i < values.size(); ++i)
            bindValue(st, static_cast<int>(i) + 1, values[i]);
        st.exec();
        // This is the rowid, which equals the key when the key is declared as integer primary key.
        return impl_->db.getLastInsertRowid();
    } catch (const SQLite::Exception& e) {
        throw Error("Cannot insert into table " + quoted(t.name) + " in " + where(impl_->path) + ": " +
                        e.what(),
                    e.getExtendedErrorCode());
    }
}

int Database::deleteRows(const detail::TableSpec& t, const std::string& column, const Value& value) {
    columnIndex(t, column);
    // IS rather than = so that a null value matches null cells.
    std::string sql = "DELETE FROM " + quoted(t.name) + " WHERE " + quoted(column) + " IS ?";
    try {
        SQLite::Statement st(impl_->db, sql);
        bindValue(st, 1, value);
        return st.exec();
    } catch (const SQLite::Exception& e) {
        throw Error("Cannot delete from table " + quoted(t.name) + " in " + where(impl_->path) + ": " +
                        e.what(),
                    e.getExtendedErrorCode());
    }
}

// Statements run in turn up to the first failure. Those before it stay in effect unless a
// transaction encloses the script.
void Database::execScript(const std::string& sql) {
    try {
        impl_->db.exec(sql);
    } catch (const SQLite::Exception& e) {
        throw Error("Cannot change " + where(impl_->path) + ": " + e.what(), e.getExtendedErrorCode());
    }
}

int Database::execute(const std::string& sql, const std::vector<Value>& values) {
    try {
        SQLite::Statement& st = impl_->statement(sql);
        // Declared before the binding, so a throw from bindValue or exec also leaves the kept
        // statement reset. Cleared bindings mean a later call with too few values gets NULL, not
        // this call's values.
        ResetAfter ready{st};
        for (std::size_t i = 0; i < values.size(); ++i)
            bindValue(st, static_cast<int>(i) + 1, values[i]);
        // exec() throws if the statement yields a row, so queries belong in select().
        return st.exec();
    } catch (const SQLite::Exception& e) {
        throw Error("Cannot write to " + where(impl_->path) + ": " + e.what(), e.getExtendedErrorCode());
    }
}

std::vector<std::vector<Value>> Database::select(const std::string& sql, const std::vector<Value>& values) {
    std::vector<std::vector<Value>> rows;
    try {
        // Prepared afresh: the wrapper counts a query's columns once, at preparing, and a table
        // made again since would be read with its old columns.
        SQLite::Statement st(impl_->db, sql);
        for (std::size_t i = 0; i < values.size(); ++i)
            bindValue(st, static_cast<int>(i) + 1, values[i]);
        const int n = st.getColumnCount();
        while (st.executeStep()) {
            std::vector<Value> row;
            row.reserve(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                SQLite::Column c = st.getColumn(i);
                // The type is that of the cell, not of the column's declaration, so one column can
                // give different alternatives from row to row. Blobs end up in the string branch.
                if (c.isInteger())
                    row.emplace_back(static_cast<std::int64_t>(c.getInt64()));
                else if (c.isFloat())
                    row.emplace_back(c.getDouble());
                else if (c.isNull())
                    row.emplace_back(nullptr);
                else
                    row.emplace_back(c.getString());
            }
            rows.push_back(std::move(row));
        }
    } catch (const SQLite::Exception& e) {
        throw Error("Cannot read " + where(impl_->path) + ": " + e.what(), e.getExtendedErrorCode());
    }
    return rows;
}

// Belongs to the connection: the next successful insert into a rowid table replaces it.
std::int64_t Database::lastInsertId() const {
    return impl_->db.getLastInsertRowid();
}

Database::Transaction::Transaction(Database& db) : db_(db) {
    // IMMEDIATE takes the write lock now, so waiting for another writer happens here and not at
    // the first write. If it throws, no object exists and no rollback is attempted. SQLite refuses
    // a BEGIN inside an open transaction, so these do not nest.
    db_.execScript("BEGIN IMMEDIATE");
}

Database::Transaction::~Transaction() {
    if (done_) return;
    try {
        db_.execScript("ROLLBACK");
    } catch (const Error&) {
        // SQLite already rolled back (a failed commit, a full disk); nothing is left open.
    }
}

void Database::Transaction::commit() {
    db_.execScript("COMMIT");
    // Set only after COMMIT succeeds. If it throws, for instance because the file is busy, the
    // destructor still rolls back.
    done_ = true;
}

// A null column selects all rows. Cells come back in the order of t.columns, which rowsToRecords
// relies on to pair them with members by index.
std::vector<std::vector<Value>> Database::selectRows(const detail::TableSpec& t, const std::string* column,
                                                     const Value* value) {
    std::string names;
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        if (i) names += ", ";
        names += quoted(t.columns[i].name);
    }
    std::string sql = "SELECT " + names + " FROM " + quoted(t.name);
    if (column) {
        columnIndex(t, *column);
        sql += " WHERE " + quoted(*column) + " IS ?";
    }
    // SQLite promises no order without this clause.
    sql += " ORDER BY " + (t.key >= 0 ? quoted(t.columns[t.key].name) : std::string("rowid"));

    std::vector<std::vector<Value>> rows;
    try {
        SQLite::Statement st(impl_->db, sql);
        if (column && value) bindValue(st, 1, *value);
        while (st.executeStep()) {
            std::vector<Value> row;
            row.reserve(t.columns.size());
            for (std::size_t i = 0; i < t.columns.size(); ++i) {
                SQLite::Column c = st.getColumn(static_cast<int>(i));
                // Checked before the kind, because the typed getters would turn NULL into zero or
                // an empty string.
                if (c.isNull()) {
                    row.emplace_back(nullptr);
                    continue;
                }
                // Unlike select(), the member's kind decides here and SQLite converts: an integer
                // 3 stored in a Real column arrives as 3.0.
                switch (t.columns[i].kind) {
                case detail::Kind::Integer:
                    row.emplace_back(static_cast<std::int64_t>(c.getInt64()));
                    break;
                case detail::Kind::Real:
                    row.emplace_back(c.getDouble());
                    break;
                case detail::Kind::Text:
                    row.emplace_back(c.getString());
                    break;
                }
            }
            rows.push_back(std::move(row));
        }
    } catch (const SQLite::Exception& e) {
        throw Error("Cannot read table " + quoted(t.name) + " in " + where(impl_->path) + ": " + e.what(),
                    e.getExtendedErrorCode());
    }
    return rows;
}

} // namespace slate::storage
