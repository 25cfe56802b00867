#pragma once
// A small record-to-table mapping over SQLite. A record type describes its table once
// (name, columns with their SQL declarations, member pointers, the auto-increment key)
// and the Database creates the table, inserts, deletes and queries records of it.
//
// Every value travels as a bound statement parameter; identifiers are quoted. SQLite
// itself stays behind database.cpp.
//
//   struct Note {
//       int Id = 0;
//       std::string Text;
//       static const slate::storage::Table<Note>& table() {
//           static const slate::storage::Table<Note> t{
//               "Note",
//               {{"Id", "integer primary key autoincrement not null", &Note::Id},
//                {"Text", "varchar", &Note::Text}},
//               "Id"};
//           return t;
//       }
//   };
//   auto db = slate::storage::Database::open(dir + "/notes.db");
//   db.createTable<Note>();
//   Note n; n.Text = "hello"; db.insert(n);            // n.Id is now set
//   auto all = db.queryAll<Note>();                    // in Id order
//   db.deleteWhere<Note>("Text", std::string("hello"));
//
// A type that cannot carry a static table() specialises slate::storage::TableFor<R>.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace slate::storage {

// Every failure: cannot create or open the file, not a database, read-only folder,
// disk full, a column name the table does not have. The message names the file and
// the operation but never a stored value.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& what, int sqliteCode = 0)
        : std::runtime_error(what), code_(sqliteCode) {}
    int sqliteCode() const { return code_; } // extended SQLite result code, 0 if none
    // The file was locked by another connection for longer than the busy timeout
    // (SQLITE_BUSY, or SQLITE_LOCKED within one process), whatever the extended code.
    bool busy() const { return (code_ & 0xff) == 5 || (code_ & 0xff) == 6; }

  private:
    int code_;
};

template <class R> struct Column {
    using Member = std::variant<int R::*, std::int64_t R::*, double R::*, std::string R::*>;
    std::string name;
    std::string declaration; // e.g. "integer primary key autoincrement not null", "varchar"
    Member member;
};

template <class R> struct Table {
    std::string name;
    std::vector<Column<R>> columns; // in table order
    std::string key;                // the auto-increment key column (int or int64), or "" for none
};

template <class R> struct TableFor {
    static const Table<R>& get() { return R::table(); }
};

// One value crossing the boundary to SQLite.
using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

// A cell read as the type its reader wants: SQLite may return a number column's value as an integer or
// a real, and NULL or a wrong type reads as zero or empty rather than throwing.
inline std::int64_t integer(const Value& v) {
    if (auto i = std::get_if<std::int64_t>(&v)) return *i;
    if (auto d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    return 0;
}
inline double real(const Value& v) {
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    return 0;
}
inline std::string text(const Value& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    return {};
}

namespace detail {
enum class Kind { Integer, Real, Text };
struct ColumnSpec {
    std::string name;
    std::string declaration;
    Kind kind;
};
struct TableSpec {
    std::string name;
    std::vector<ColumnSpec> columns;
    int key = -1; // index into columns
};

template <class R> Kind kindOf(const typename Column<R>::Member& m) {
    return std::visit(
        [](auto p) {
            using T = std::remove_reference_t<decltype(std::declval<R&>().*p)>;
            if constexpr (std::is_same_v<T, std::string>)
                return Kind::Text;
            else if constexpr (std::is_same_v<T, double>)
                return Kind::Real;
            else
                return Kind::Integer;
        },
        m);
}

template <class R> TableSpec specOf(const Table<R>& t) {
    TableSpec s;
    s.name = t.name;
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        const auto& c = t.columns[i];
        s.columns.push_back({c.name, c.declaration, kindOf<R>(c.member)});
        if (!t.key.empty() && c.name == t.key) s.key = static_cast<int>(i);
    }
    return s;
}

template <class R> Value read(const R& r, const typename Column<R>::Member& m) {
    return std::visit(
        [&](auto p) -> Value {
            const auto& v = r.*p;
            using T = std::remove_cvref_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, double>)
                return v;
            else
                return static_cast<std::int64_t>(v);
        },
        m);
}

template <class R> void write(R& r, const typename Column<R>::Member& m, const Value& v) {
    std::visit(
        [&](auto p) {
            auto& dst = r.*p;
            using T = std::remove_reference_t<decltype(dst)>;
            if constexpr (std::is_same_v<T, std::string>) {
                if (auto s = std::get_if<std::string>(&v))
                    dst = *s;
                else
                    dst.clear();
            } else if constexpr (std::is_same_v<T, double>) {
                if (auto d = std::get_if<double>(&v))
                    dst = *d;
                else if (auto i = std::get_if<std::int64_t>(&v))
                    dst = static_cast<double>(*i);
                else
                    dst = 0;
            } else {
                if (auto i = std::get_if<std::int64_t>(&v))
                    dst = static_cast<T>(*i);
                else if (auto d = std::get_if<double>(&v))
                    dst = static_cast<T>(*d);
                else
                    dst = 0;
            }
        },
        m);
}

template <class V> Value toValue(V&& v) {
    using T = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<T, Value>)
        return v;
    else if constexpr (std::is_same_v<T, std::nullptr_t>)
        return nullptr;
    else if constexpr (std::is_same_v<T, bool>)
        return static_cast<std::int64_t>(v ? 1 : 0);
    else if constexpr (std::is_integral_v<T>)
        return static_cast<std::int64_t>(v);
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<double>(v);
    else
        return std::string(std::forward<V>(v)); // std::string, string_view, const char*
}
} // namespace detail

class Database {
  public:
    // Opens the file for reading and writing, creating it (mode 0600) if absent; an
    // existing file is narrowed to its owner (0644 becomes 0600). Throws Error when the file
    // cannot be created or opened, or is not an SQLite database; such a file is left
    // untouched. A write-protected file still opens for reading (readOnly() is true),
    // and so does a file in a folder that cannot be written (SQLite needs the folder for
    // its journal); in both cases reads work and every write throws Error.
    static Database open(const std::string& path);
    // How long a statement waits for another connection's lock before failing with an
    // Error whose busy() is true. Run database work on a Worker, never on the main thread.
    static constexpr int kBusyTimeoutMs = 2000;

    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    ~Database();

    const std::string& path() const;
    bool readOnly() const; // the file itself could only be opened for reading

    template <class R> void createTable() { createTable(detail::specOf(TableFor<R>::get())); }

    // Inserts every column but the key and stores the assigned key in the record.
    template <class R> void insert(R& record) {
        const Table<R>& t = TableFor<R>::get();
        std::vector<Value> values;
        for (const auto& c : t.columns)
            if (c.name != t.key) values.push_back(detail::read(record, c.member));
        std::int64_t id = insertRow(detail::specOf(t), values);
        for (const auto& c : t.columns)
            if (!t.key.empty() && c.name == t.key) detail::write(record, c.member, Value{id});
    }

    // Removes every row whose `column` equals `value`; returns how many went.
    template <class R, class V> int deleteWhere(const std::string& column, V&& value) {
        return deleteRows(detail::specOf(TableFor<R>::get()), column,
                          detail::toValue(std::forward<V>(value)));
    }

    // Rows in key order (insertion order when the table has no key).
    template <class R> std::vector<R> queryAll() {
        return rowsToRecords<R>(selectRows(tableSpec<R>(), nullptr, nullptr));
    }

    template <class R, class V> std::vector<R> queryWhere(const std::string& column, V&& value) {
        Value v = detail::toValue(std::forward<V>(value));
        return rowsToRecords<R>(selectRows(tableSpec<R>(), &column, &v));
    }

    // Statements the record mapping cannot say (schema changes, sums, joins). Values are
    // bound to the `?` marks in order; nothing is ever pasted into the text.
    // A script of several statements without values (schema set-up):
    void execScript(const std::string& sql);
    // One statement; returns the rows it changed.
    int execute(const std::string& sql, const std::vector<Value>& values = {});
    // One query; each row's cells as SQLite typed them (null, integer, real, text).
    std::vector<std::vector<Value>> select(const std::string& sql, const std::vector<Value>& values = {});
    std::int64_t lastInsertId() const;

    // All-or-nothing: rolled back when it goes out of scope without commit(). A batch of
    // rows in one transaction also costs one sync to the disk instead of one per row.
    class Transaction {
      public:
        explicit Transaction(Database& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

      private:
        Database& db_;
        bool done_ = false;
    };

    // The untyped operations under the templates.
    void createTable(const detail::TableSpec& table);
    std::int64_t insertRow(const detail::TableSpec& table, const std::vector<Value>& valuesWithoutKey);
    int deleteRows(const detail::TableSpec& table, const std::string& column, const Value& value);
    std::vector<std::vector<Value>> selectRows(const detail::TableSpec& table, const std::string* column,
                                               const Value* value);

  private:
    struct Impl;
    explicit Database(std::unique_ptr<Impl> impl);

    template <class R> static detail::TableSpec tableSpec() { return detail::specOf(TableFor<R>::get()); }
    template <class R> static std::vector<R> rowsToRecords(const std::vector<std::vector<Value>>& rows) {
        const Table<R>& t = TableFor<R>::get();
        std::vector<R> out;
        out.reserve(rows.size());
        for (const auto& row : rows) {
            R r{};
            for (std::size_t i = 0; i < t.columns.size() && i < row.size(); ++i)
                detail::write(r, t.columns[i].member, row[i]);
            out.push_back(std::move(r));
        }
        return out;
    }

    std::unique_ptr<Impl> impl_;
};

} // namespace slate::storage
