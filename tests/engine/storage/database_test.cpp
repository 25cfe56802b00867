/*
 * Drives the SQLite wrapper against real files, with each test working inside its own temporary
 * folder that is deleted when the test ends. Contact and Reading describe their tables by two
 * different routes, and the typed calls such as insert, queryWhere and deleteWhere work from those
 * descriptions, while the last test passes raw SQL. A database closes when its handle leaves
 * scope, so inner blocks mark the places where a file must be closed before it is reopened or its
 * permissions change. The two permission tests return their failures as text, because the scenario
 * may run in a forked child, and an empty text means success.
 */
#include "engine/storage/database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using slate::storage::Database;
using slate::storage::Error;

namespace {

// Shaped like the accounts record: an auto-increment key and three free texts.
struct Contact {
    // Stays 0 until insert writes the key SQLite assigned back into the object.
    int Id = 0;
    std::string Name;
    std::string Group;
    std::string Phone;

    // The description is built on the first call and shared afterwards. Column order here is the
    // order in the CREATE TABLE text that the first test compares, and the last argument names the
    // key column.
    static const slate::storage::Table<Contact>& table() {
        static const slate::storage::Table<Contact> t{
            "Contact",
            {{"Id", "integer primary key autoincrement not null", &Contact::Id},
             {"Name", "varchar", &Contact::Name},
             {"Group", "varchar", &Contact::Group}, // an SQL keyword
             {"Phone", "varchar", &Contact::Phone}},
            "Id"};
        return t;
    }
};

// Other member kinds, described through the trait instead of a static member.
struct Reading {
    // 64 bits wide, where Contact's key is a plain int, so key write-back is covered for both
    // widths.
    std::int64_t Key = 0;
    std::int64_t Millis = 0;
    double Value = 0;
    std::string Label;
};

// The defaults let a test spell out just the fields it cares about.
Contact contact(std::string name, std::string group = "LKG", std::string phone = "9876543210") {
    Contact c;
    c.Name = std::move(name);
    c.Group = std::move(group);
    c.Phone = std::move(phone);
    return c;
}

// Declare it before the Database in a test: locals are destroyed in reverse order, so the file is
// closed before its folder is removed.
class TempDir {
  public:
    TempDir() {
        // mkdtemp overwrites the trailing X characters in place, so it needs a writable buffer
        // rather than a literal.
        std::string tmpl = (fs::temp_directory_path() / "slate-db-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        // The error_code overloads report failure without throwing, which matters in a destructor.
        std::error_code ec;
        // A folder without owner write permission would refuse to give up its entries, so the
        // owner bits are put back before the removal.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

std::string readAll(const std::string& path) {
    // Binary mode and the stream buffer iterator keep each byte, including whitespace and NULs, so
    // the result can be compared with what was written. A file that cannot be opened reads as an
    // empty string.
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Root ignores permission bits; the read-only cases only mean something for other users.
bool canWriteInto(const fs::path& dir) {
    std::string probe = (dir / "probe").string();
    // Creating a file is the test itself: it answers for the user the process runs as now, which
    // mode bits alone would not.
    std::ofstream f(probe);
    bool ok = static_cast<bool>(f);
    f.close();
    fs::remove(probe);
    return ok;
}

} // namespace

// A specialisation has to sit in a namespace that encloses the primary template, so it cannot join
// Reading in the unnamed one. It must also come before the first use of the table for Reading.
template <> struct slate::storage::TableFor<Reading> {
    static const Table<Reading>& get() {
        static const Table<Reading> t{"Reading",
                                      {{"Key", "integer primary key autoincrement not null", &Reading::Key},
                                       {"Millis", "integer", &Reading::Millis},
                                       {"Value", "real", &Reading::Value},
                                       {"Label", "varchar", &Reading::Label}},
                                      "Key"};
        return t;
    }
};

TEST(Database, CreatesTableWithDeclaredColumnsInOrder) {
    TempDir dir;
    auto db = Database::open(dir.file("people.db"));
    db.createTable<Contact>();
    db.createTable<Contact>(); // second time is a no-op

    sqlite3* raw = nullptr;
    // A separate plain SQLite connection reads the schema, so the wrapper is not used to check
    // itself.
    ASSERT_EQ(sqlite3_open_v2(dir.file("people.db").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "SELECT sql FROM sqlite_master WHERE name = 'Contact'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // SQLite keeps the statement's text from the table name onwards, so one comparison pins the
    // quoting, the types and the column order.
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
        "CREATE TABLE \"Contact\" (\"Id\" integer primary key autoincrement not null, \"Name\" varchar, "
        "\"Group\" varchar, \"Phone\" varchar)");
    // sqlite3_close refuses to close a connection that still has an unfinalized statement.
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

TEST(Database, InsertAssignsKeysAndQueriesFollowKeyOrder) {
    TempDir dir;
    auto db = Database::open(dir.file("people.db"));
    db.createTable<Contact>();

    std::vector<Contact> added = {contact("Asha"), contact("Ravi", "UKG"),
                                  contact("Asha", "LKG", "9000000001"), contact("asha")};
    // Taken by reference because insert fills in Id; a copy would leave the elements of added at
    // 0.
    for (auto& c : added)
        db.insert(c);
    EXPECT_EQ(added[0].Id, 1);
    EXPECT_EQ(added[1].Id, 2);
    EXPECT_EQ(added[2].Id, 3);
    EXPECT_EQ(added[3].Id, 4);

    auto all = db.queryAll<Contact>();
    ASSERT_EQ(all.size(), 4u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].Id, added[i].Id);
        EXPECT_EQ(all[i].Name, added[i].Name);
        EXPECT_EQ(all[i].Group, added[i].Group);
        EXPECT_EQ(all[i].Phone, added[i].Phone);
    }

    // Exact, case-sensitive match; duplicates come back in key order.
    auto ashas = db.queryWhere<Contact>("Name", std::string("Asha"));
    ASSERT_EQ(ashas.size(), 2u);
    EXPECT_EQ(ashas[0].Id, 1);
    EXPECT_EQ(ashas[1].Id, 3);
    EXPECT_EQ(ashas[1].Phone, "9000000001");
    EXPECT_TRUE(db.queryWhere<Contact>("Name", "Nobody").empty());
    // at(0) throws on an empty result, so a missed row fails the test instead of reading past the
    // end.
    EXPECT_EQ(db.queryWhere<Contact>("Id", 2).at(0).Name, "Ravi");

    // The result is the number of rows removed: keys 1 and 3 match, key 4 differs in case.
    EXPECT_EQ(db.deleteWhere<Contact>("Name", std::string("Asha")), 2);
    EXPECT_EQ(db.deleteWhere<Contact>("Name", std::string("")), 0);
    all = db.queryAll<Contact>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Name, "Ravi");
    EXPECT_EQ(all[1].Name, "asha");

    // autoincrement never hands out a deleted key again
    Contact next = contact("Meera");
    db.insert(next);
    EXPECT_EQ(next.Id, 5);
}

TEST(Database, RowsSurviveReopening) {
    TempDir dir;
    {
        auto db = Database::open(dir.file("people.db"));
        db.createTable<Contact>();
        Contact c = contact("Asha");
        db.insert(c);
    }
    auto db = Database::open(dir.file("people.db"));
    db.createTable<Contact>();
    auto all = db.queryAll<Contact>();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Id, 1);
    EXPECT_EQ(all[0].Name, "Asha");
}

TEST(Database, AwkwardTextsRoundTripUnchanged) {
    std::string longDevanagari;
    // size() counts bytes, not letters. One repetition is 8 code points of 3 bytes plus a space,
    // 25 bytes, so the loop stops after 400 rounds at exactly 10000.
    while (longDevanagari.size() < 10000)
        longDevanagari += "क्षत्रिय ";
    // The entries must all differ, since the lookups and deletes below expect one row per text.
    // The text with an embedded NUL is given its length of 10, because otherwise the string would
    // end at "nul".
    const std::vector<std::string> texts = {
        "O'Brien",
        "say \"hi\"",
        "Robert'); DROP TABLE \"Contact\";--",
        "x' OR '1'='1",
        "100% _under_ *star* \\back\\slash",
        "?1 :name @p $v",
        "आशा कुमारी",
        "श्री गणेश ७८९",
        "  spaces around  ",
        "   ",
        "",
        "line1\nline2\ttab\r",
        std::string("nul\0inside", 10),
        "🐘🍎",
        std::string(10000, 'a'),
        longDevanagari,
    };

    TempDir dir;
    auto db = Database::open(dir.file("people.db"));
    db.createTable<Contact>();
    for (const auto& t : texts) {
        Contact c = contact(t, t, t);
        db.insert(c);
    }
    auto all = db.queryAll<Contact>();
    ASSERT_EQ(all.size(), texts.size());
    // Rows come back in key order, which is insertion order here, so all[i] belongs to texts[i].
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE("text #" + std::to_string(i));
        EXPECT_EQ(all[i].Name, texts[i]);
        EXPECT_EQ(all[i].Group, texts[i]);
        EXPECT_EQ(all[i].Phone, texts[i]);
        auto found = db.queryWhere<Contact>("Name", texts[i]);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].Id, all[i].Id);
    }
    // Deleting by each text removes exactly its own row.
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(db.deleteWhere<Contact>("Phone", texts[i]), 1) << i;
    EXPECT_TRUE(db.queryAll<Contact>().empty());
}

TEST(Database, OtherMemberKindsAndTraitDescription) {
    TempDir dir;
    auto db = Database::open(dir.file("readings.db"));
    db.createTable<Reading>();
    Reading r;
    r.Millis = 9'007'199'254'740'993LL; // beyond double precision
    // Minus one eighth is exact in binary, so the comparison below can be for equality.
    r.Value = -0.125;
    r.Label = "t";
    db.insert(r);
    EXPECT_EQ(r.Key, 1);
    // The value is 2^53 + 1, and a detour through double would turn it into 9007199254740992. Both
    // the bound parameter and the column read must therefore stay integers.
    auto back = db.queryWhere<Reading>("Millis", r.Millis);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].Millis, r.Millis);
    EXPECT_EQ(back[0].Value, -0.125);
    EXPECT_EQ(back[0].Label, "t");
}

TEST(Database, UnknownColumnOrMissingTableIsAnError) {
    TempDir dir;
    auto db = Database::open(dir.file("people.db"));
    EXPECT_THROW(db.queryAll<Contact>(), Error); // table not created yet
    db.createTable<Contact>();
    // The table exists by now, so the error can only come from the column name. SQL cannot bind a
    // name as a parameter, so an unlisted one has to be refused rather than pasted into the
    // statement.
    EXPECT_THROW(db.queryWhere<Contact>("Name\" OR 1=1 --", "x"), Error);
    EXPECT_THROW(db.deleteWhere<Contact>("Nickname", "x"), Error);
    Contact c = contact("Asha");
    // The handle must still work after the calls that threw.
    db.insert(c);
    EXPECT_EQ(db.queryAll<Contact>().size(), 1u);
}

TEST(Database, NewFileIsPrivateWhateverTheUmask) {
    TempDir dir;
    // With no umask, the system takes no bits away, so a mode of 0600 has to come from open
    // itself. The mask belongs to the whole process and is put back before the assertions, one of
    // which may return early.
    mode_t old = ::umask(0);
    { auto db = Database::open(dir.file("people.db")); }
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("people.db").c_str(), &st), 0);
    // The mask 0777 drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // An existing file that others could read is narrowed.
    std::ofstream(dir.file("old.db")).close();
    ::chmod(dir.file("old.db").c_str(), 0644);
    { auto db = Database::open(dir.file("old.db")); }
    ASSERT_EQ(::stat(dir.file("old.db").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Database, FileThatIsNotADatabaseFailsAtOpenAndIsLeftAlone) {
    struct Case {
        const char* what;
        std::string content;
    };
    // The last case begins with the genuine 16-byte SQLite signature and is filled up to 4096
    // bytes, so looking at the signature alone would not reject it.
    const std::vector<Case> cases = {
        {"short text", "this is not a database\n"},
        {"binary noise", std::string(8192, '\xAB')},
        {"damaged header", std::string("SQLite format 3\0", 16) + std::string(4080, '\x01')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string path = dir.file("UserData.db");
        std::ofstream(path, std::ios::binary) << c.content;
        try {
            auto db = Database::open(path);
            db.createTable<Contact>();
            // Reached when neither call threw. It records the failure without throwing, so the
            // content check below still runs.
            ADD_FAILURE() << "open succeeded";
        } catch (const Error& e) {
            // The message has to name the file, so that a user can tell which one is at fault.
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(e.sqliteCode(), 0);
        }
        EXPECT_EQ(readAll(path), c.content);
    }
}

TEST(Database, PathsThatCannotHoldADatabaseFailCleanly) {
    TempDir dir;
    std::ofstream(dir.file("plain")).close();
    fs::create_directory(dir.file("folder"));
    // Among these are a path whose parent folder is missing, one whose parent is a plain file, and
    // one that is itself a folder.
    for (const std::string& path :
         {dir.file("missing/people.db"), dir.file("plain/people.db"), dir.file("folder"), std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(Database::open(path), Error);
    }
    EXPECT_TRUE(fs::is_directory(dir.file("folder")));
}

// The permission checks below mean nothing to root, which ignores permission bits. When
// the suite runs as root, the scenario runs in a child process that has dropped to an
// unprivileged user, and the child's findings come back through a pipe.
std::string asUnprivilegedUser(const fs::path& dir, const std::function<std::string()>& scenario) {
    // Without root the scenario runs right here, in the test's own process, so it must undo its
    // own permission changes.
    if (::geteuid() != 0) return scenario();
    const uid_t nobody = 65534;
    // Ownership is handed over before the fork, while the process is still root. The iterator does
    // not yield the folder itself, which is why that gets its own chown.
    for (auto& entry : fs::recursive_directory_iterator(dir))
        ::chown(entry.path().c_str(), nobody, nobody);
    ::chown(dir.c_str(), nobody, nobody);
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string found;
        // The group goes first: once the user is no longer root, the process may not change its
        // group.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            found = "cannot drop privileges";
        else
            found = scenario();
        if (::write(fds[1], found.data(), found.size()) < 0) _exit(3);
        // _exit skips destructors and exit handlers. A normal return would unwind the child's copy
        // of the test, and its TempDir would delete the folder the parent still uses.
        _exit(0);
    }
    ::close(fds[1]);
    std::string found;
    char buf[512];
    // The read returns 0 once no write end is open, which is why the parent closed its own copy
    // first. Reading before waitpid also keeps a child with a long report from blocking on a full
    // pipe.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        found.append(buf, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that crashed may have written nothing, and an empty text would pass for success.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) found += " (child ended abnormally)";
    return found;
}

// Collects failed expectations as text so a scenario can run in a child process.
#define CHECK_THAT(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) problems += std::string("failed: " #cond "; ");                                         \
    } while (0)

// Gives a bool for CHECK_THAT to use, since a gtest failure recorded in the child would be lost
// with it. Another exception type, or none, counts as false.
template <class F> bool throwsError(F&& f) {
    try {
        f();
    } catch (const Error&) {
        return true;
    } catch (...) {
        return false;
    }
    return false;
}

TEST(Database, ReadOnlyFolderRefusesNewFileAndWritesButStillReads) {
    TempDir dir;
    {
        auto db = Database::open(dir.file("people.db"));
        db.createTable<Contact>();
        Contact c = contact("Asha");
        db.insert(c);
    }
    std::string problems = asUnprivilegedUser(dir.path(), [&] {
        // CHECK_THAT appends to whatever is called problems in the scope where it is used, so each
        // scenario needs this local.
        std::string problems;
        // Files here can still be listed and opened, but none can be created. That also stops
        // writes to people.db, whose own mode allows them, because SQLite needs to create a
        // journal beside it.
        fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
        // If the folder is still writable, the results below prove nothing, so that is reported
        // too.
        CHECK_THAT(!canWriteInto(dir.path()));
        try {
            Database::open(dir.file("new.db"));
            problems += "created a file in a read-only folder; ";
        } catch (const Error& e) {
            CHECK_THAT(std::string(e.what()).find("Cannot create database file") != std::string::npos);
        }
        // Exceptions are turned into text here; one that escaped in the child would unwind into
        // the child's copy of the test runner.
        try {
            auto db = Database::open(dir.file("people.db"));
            db.createTable<Contact>(); // already there: nothing to write
            CHECK_THAT(db.queryAll<Contact>().size() == 1u);
            Contact c = contact("Ravi");
            CHECK_THAT(throwsError([&] { db.insert(c); }));
            CHECK_THAT(throwsError([&] { db.deleteWhere<Contact>("Name", "Asha"); }));
            // The refused insert and delete must have left the single row in place.
            CHECK_THAT(db.queryAll<Contact>().size() == 1u);
        } catch (const std::exception& e) {
            problems += std::string("unexpected: ") + e.what();
        }
        // Later steps and the folder's removal need write access again.
        fs::permissions(dir.path(), fs::perms::owner_all);
        return problems;
    });
    EXPECT_EQ(problems, "");
}

TEST(Database, WriteProtectedFileOpensReadOnly) {
    TempDir dir;
    std::string path = dir.file("people.db");
    {
        auto db = Database::open(path);
        db.createTable<Contact>();
        Contact c = contact("Asha");
        db.insert(c);
    }
    ::chmod(path.c_str(), 0400);
    // Changing the owner leaves the mode at 0400, so the scenario's user can read the file but not
    // write it, whether or not the suite runs as root.
    std::string problems = asUnprivilegedUser(dir.path(), [&] {
        std::string problems;
        try {
            auto db = Database::open(path);
            CHECK_THAT(db.readOnly());
            CHECK_THAT(db.queryAll<Contact>().size() == 1u);
            Contact c = contact("Ravi");
            CHECK_THAT(throwsError([&] { db.insert(c); }));
            CHECK_THAT(db.queryAll<Contact>().size() == 1u);
        } catch (const std::exception& e) {
            problems += std::string("unexpected: ") + e.what();
        }
        return problems;
    });
    EXPECT_EQ(problems, "");
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0400u); // narrowing never widens
}

// Writes are kept prepared between uses: they and the queries must still see the file as it is
// now (a table made again with other columns, rows written since), hold no lock that stops VACUUM
// or another connection's write, survive a failed run, and let the file close and open again.
TEST(Database, KeptStatementsFollowTheFileAndHoldNoLock) {
    TempDir dir;
    const std::string file = dir.file("kept.db");
    {
        auto db = Database::open(file);
        db.execScript("CREATE TABLE T (A INTEGER, B TEXT)");
        // The same strings are reused on purpose: repeating a text is what brings a kept statement
        // back into use.
        const std::string insert = "INSERT INTO T (A, B) VALUES (?, ?)";
        const std::string read = "SELECT * FROM T ORDER BY A";
        for (std::int64_t i = 0; i < 3; ++i)
            db.execute(insert, {i, std::string("x")});
        EXPECT_EQ(db.select(read).size(), 3u);
        // A half-read query is left reset: another connection may write, and VACUUM runs.
        auto other = Database::open(file);
        // A read lock left behind by db's select would keep this write from committing.
        other.execute(insert, {std::int64_t{7}, std::string("y")});
        EXPECT_EQ(db.select(read).size(), 4u);
        db.execScript("VACUUM");
        // The same text over a table made again: the new columns, not the old.
        db.execScript("DROP TABLE T; CREATE TABLE T (A INTEGER, B TEXT, C TEXT)");
        // The text of read is unchanged, but its star must now stand for the new table's columns.
        EXPECT_EQ(db.select(read).size(), 0u);
        db.execute("INSERT INTO T (A, B, C) VALUES (?, ?, ?)",
                   {std::int64_t{1}, std::string("b"), std::string("c")});
        auto rows = db.select(read);
        ASSERT_EQ(rows.size(), 1u);
        // A statement still tied to the old table would give 2 columns.
        EXPECT_EQ(rows[0].size(), 3u);
        // A run that fails (a value the column refuses) leaves the statement usable; bindings go.
        db.execScript("CREATE TABLE U (A INTEGER NOT NULL)");
        const std::string u = "INSERT INTO U (A) VALUES (?)";
        // nullptr is bound as SQL NULL, which the NOT NULL column refuses.
        EXPECT_THROW(db.execute(u, {nullptr}), Error);
        EXPECT_EQ(db.execute(u, {std::int64_t{5}}), 1);
        // Had the 5 stayed bound, this would quietly insert a second row.
        EXPECT_THROW(db.execute(u), Error) << "an unbound value is null again, not the last one";
    }
    // Both earlier handles are closed by now. The one row found is the 5, as the two refused runs
    // stored nothing.
    auto again = Database::open(file);
    EXPECT_EQ(again.select("SELECT A FROM U").size(), 1u);
}
