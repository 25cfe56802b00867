// The local user store: DatabaseHelper on a real SQLite file, and the "LoginNew" screen's
// UserManager with auto-login, including a data folder that cannot be written and a file
// that is not a database.
#include "accounts/DatabaseHelper.h"
#include "accounts/UserManager.h"
#include "accounts_support.h"
#include "engine/core/messages.h"
#include "support/held_lock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace accounts_test;

namespace {

// The folder name joins the process id and the tag, so parallel test processes stay apart. Within
// one process the tag must be unique, because remove_all wipes whatever an earlier run, or another
// test with the same tag, left under that name.
fs::path freshDir(const std::string& tag) {
    fs::path d = fs::temp_directory_path() / ("slate-users-" + std::to_string(::getpid()) + "-" + tag);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Reads in binary mode so the bytes compare exactly. A missing file yields an empty string, so a
// comparison with non-empty text fails instead of throwing.
std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(DatabaseHelper, CreatesThePrivateFileWithTheDeclaredTable) {
    fs::path dir = freshDir("create");
    {
        // The helper lives in its own block, so it is destroyed before the file's mode and bytes
        // are examined.
        DatabaseHelper db(dir, "UserDatabase.db");
        EXPECT_TRUE(db.GetAllUsers().empty());
    }
    fs::path file = dir / "UserDatabase.db";
    ASSERT_TRUE(fs::exists(file));
    // The 0600 is octal: read and write for the owner, nothing for group or others.
    EXPECT_EQ(modeOf(file), 0600u);
    // The schema as SQLite stored it (sqlite3 reads it back the same on any later version).
    std::string bytes = fileBytes(file);
    // SQLite keeps the text of the CREATE TABLE statement in the file, so this search depends on
    // exact quoting, spacing and column order. Rewording the statement fails here even if the
    // resulting table is equivalent.
    EXPECT_NE(bytes.find(R"(CREATE TABLE "User" ("Id" integer primary key autoincrement not null, )"
                         R"("Name" varchar, "UserClass" varchar, "MobileNumber" varchar))"),
              std::string::npos);
    fs::remove_all(dir);
}

TEST(DatabaseHelper, StoresDuplicatesInIdOrderAndFindsExactNames) {
    fs::path dir = freshDir("dups");
    DatabaseHelper db(dir, "UserDatabase.db");
    User a("Asha", "LKG", "9876543210"), b("Asha", "UKG", "9876500000"), c("asha", "Nursery", "1");
    // A new User carries Id 0 until InsertUser writes the row's id back into the object passed in;
    // here a goes from 0 to 1.
    EXPECT_EQ(a.Id, 0);
    db.InsertUser(a);
    db.InsertUser(b);
    db.InsertUser(c);
    EXPECT_EQ(a.Id, 1);
    EXPECT_EQ(b.Id, 2);
    EXPECT_EQ(c.Id, 3);
    auto all = db.GetAllUsers();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].Id, 1);
    EXPECT_EQ(all[2].Id, 3);

    auto found = db.GetUser("Asha");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Id, 1); // the first in Id order
    EXPECT_EQ(found->UserClass, "LKG");
    EXPECT_EQ(db.GetUser("asha")->Id, 3); // case-sensitive
    EXPECT_FALSE(db.GetUser("ASHA"));
    EXPECT_FALSE(db.GetUser(""));

    db.DeleteUser("Asha"); // every row with that name
    all = db.GetAllUsers();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Name, "asha");
    // Deleting a name that no row has is a quiet no-op: no exception, and the remaining row stays.
    db.DeleteUser("nobody");
    EXPECT_EQ(db.GetAllUsers().size(), 1u);

    // Ids keep counting up after deletes (autoincrement), so order stays insertion order.
    User d("Ravi", "LKG", "2");
    db.InsertUser(d);
    EXPECT_EQ(d.Id, 4);
    fs::remove_all(dir);
}

TEST(DatabaseHelper, AwkwardTextComesBackUnchanged) {
    fs::path dir = freshDir("text");
    // The names are all different, so a lookup by name must lead back to exactly one row. The
    // entry with an embedded NUL needs its explicit length: 3 letters, the NUL and 6 letters make
    // 10, whereas a plain literal would be cut to "nul".
    const std::string names[] = {
        "O'Brien",
        "Robert'); DROP TABLE \"User\";--",
        "\"quoted\" % _ \\ ; -- /* */",
        "नंदिनी शर्मा",
        "  spaces  ",
        std::string(10000, 'a'),
        std::string("nul\0inside", 10),
        "emoji 🐘",
    };
    {
        DatabaseHelper db(dir, "UserDatabase.db");
        for (const auto& n : names) {
            User u(n, "क्लास ' LKG", "+91 98765-43210'");
            db.InsertUser(u);
        }
    }
    // A second helper on the same path shows that the text came back from the file and not from
    // anything the first one held in memory.
    DatabaseHelper reopened(dir, "UserDatabase.db");
    auto all = reopened.GetAllUsers();
    // This must stop the test on a mismatch, because the loop below uses the row index to pick
    // from names. The pairing works because rows come back in Id order, which is insertion order
    // here.
    ASSERT_EQ(all.size(), std::size(names));
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].Name, names[i]);
        EXPECT_EQ(all[i].UserClass, "क्लास ' LKG");
        EXPECT_EQ(all[i].MobileNumber, "+91 98765-43210'");
        auto found = reopened.GetUser(names[i]);
        ASSERT_TRUE(found) << i;
        EXPECT_EQ(found->Id, all[i].Id);
    }
    // The quote and the SQL inside this name must act as plain data: one row goes, 8 become 7, and
    // the table is still there to be counted.
    reopened.DeleteUser("Robert'); DROP TABLE \"User\";--");
    EXPECT_EQ(reopened.GetAllUsers().size(), std::size(names) - 1);
    fs::remove_all(dir);
}

TEST(DatabaseHelper, ANonDatabaseFileFailsCleanlyAndIsLeftAlone) {
    fs::path dir = freshDir("notdb");
    const std::string text = "this is a shopping list, not a database\nmilk\nrice\n";
    { std::ofstream(dir / "UserDatabase.db", std::ios::binary) << text; }
    // The helper reports the bad file by throwing from its constructor and leaves it under its own
    // name. Moving such a file aside happens at a different level, as the screen test further down
    // shows.
    EXPECT_THROW(DatabaseHelper(dir, "UserDatabase.db"), slate::storage::Error);
    EXPECT_EQ(fileBytes(dir / "UserDatabase.db"), text);
    fs::remove_all(dir);
}

// ---------------------------------------------------------------------------------- the screen

const std::string kCard = "Canvas/Card";
// These are object paths inside the LoginNew scene, so renaming or reparenting an object there
// breaks the tests that use it.
const std::string kName = kCard + "/EntryPanel/NameRow/NameInput";
const std::string kClass = kCard + "/EntryPanel/ClassRow/ClassInput";
const std::string kMobile = kCard + "/EntryPanel/MobileRow/MobileInput";
const std::string kSave = kCard + "/EntryPanel/SaveButton";
const std::string kAuto = kCard + "/EntryPanel/AutoLoginButton";
const std::string kClear = kCard + "/SignedInPanel/ClearButton";
// The status line hangs on the card itself, outside both panels, so it can be read whichever panel
// is showing, or when neither is.
const std::string kStatus = kCard + "/Status";

slate::testing::FixtureOptions in(const fs::path& dir) {
    slate::testing::FixtureOptions o;
    o.render = slate::platform::RenderBackend::Null;
    o.dataDir = dir;
    return o;
}

// Gives every screen test its own data folder and its own engine, so rows and preferences from one
// test cannot leak into another.
class LoginNewScreen : public ::testing::Test {
  protected:
    LoginNewScreen()
        : dir(freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name())), f(in(dir)) {}
    ~LoginNewScreen() override {
        // The engine (a member) still lives here and its worker may be writing the record.
        settle(f);
        std::error_code ec;
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the whole test program.
        fs::remove_all(dir, ec);
    }
    // A failed ASSERT here returns from open() and not from the calling test. Settling matters
    // because the database work is answered on later frames, after load has already returned.
    void open() {
        ASSERT_TRUE(f.load("LoginNew"));
        ASSERT_TRUE(settle(f));
    }
    void fill(const std::string& name, const std::string& cls, const std::string& mobile) {
        type(f, kName, name);
        type(f, kClass, cls);
        type(f, kMobile, mobile);
    }
    // Both panels are checked because "not signed in" does not imply "on the form": while
    // auto-login is waiting, neither panel is visible.
    bool onEntryForm() { return visible(f, kCard + "/EntryPanel") && !visible(f, kCard + "/SignedInPanel"); }
    bool onSignedIn() { return !visible(f, kCard + "/EntryPanel") && visible(f, kCard + "/SignedInPanel"); }
    // Opens a separate connection on each call, so it sees what is stored in the file and not the
    // screen's state. Opening also creates a missing file, so a test about the file's existence
    // must check that before calling this.
    std::vector<User> rows() { return DatabaseHelper(dir, "UserDatabase.db").GetAllUsers(); }

    // The folder must stay declared before the fixture: members are initialised in declaration
    // order, and in(dir) reads it.
    fs::path dir;
    SceneFixture f;
};

TEST_F(LoginNewScreen, FirstLaunchShowsTheFormAndCreatesTheEmptyTable) {
    open();
    EXPECT_TRUE(onEntryForm());
    EXPECT_TRUE(fs::exists(dir / "UserDatabase.db"));
    EXPECT_EQ(modeOf(dir / "UserDatabase.db"), 0600u);
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(f.logs.containsSubstring("AutoLogin: User found"));
}

TEST_F(LoginNewScreen, OnlyTheExactValueOneAutoLogsIn) {
    {
        DatabaseHelper db(dir, "UserDatabase.db");
        User u("Asha", "LKG", "9876543210");
        db.InsertUser(u);
    }
    // A user is already stored, so the preference alone decides the outcome: 2 leaves the form up,
    // and 1 signs in below.
    f.prefs().setInt("AutoLogin", 2);
    open();
    EXPECT_TRUE(onEntryForm());
    EXPECT_FALSE(f.logs.containsSubstring("AutoLogin: User found"));

    f.prefs().setInt("AutoLogin", 1);
    open();
    EXPECT_TRUE(onSignedIn());
    // The log masks personal details but keeps their length: "Asha" shows 1 letter and 3 stars,
    // "LKG" 1 and 2, and the ten-digit number 2 digits, 6 stars and 2 digits.
    EXPECT_TRUE(f.logs.contains("AutoLogin: User found - Name: A***, Class: L**, Mobile: 98******10"));
}

TEST_F(LoginNewScreen, SavingTwiceStoresTwoRowsAndTheNextLaunchReportsTheFirst) {
    open();
    fill("Asha", "LKG", "9876543210");
    click(f, kSave);
    ASSERT_TRUE(settle(f));
    EXPECT_TRUE(f.logs.contains("SaveUserData called with Name: A***, Class: L**, Mobile: 98******10"));
    EXPECT_TRUE(f.logs.contains("User data saved successfully."));
    EXPECT_TRUE(onSignedIn());
    EXPECT_EQ(f.prefs().getInt("AutoLogin"), 1);

    // Back on the form, the same details again.
    component<UserManager>(f, kCard)->ShowPanel1();
    // Nothing is typed again: the fields still hold the first details, so this save adds a row
    // that differs only in its Id.
    click(f, kSave);
    ASSERT_TRUE(settle(f));
    auto stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].Id, 1);
    EXPECT_EQ(stored[1].Id, 2);

    f.relaunch();
    open();
    EXPECT_TRUE(onSignedIn());
    // A count of one covers two things: the saves before the relaunch did not log an auto-login,
    // and the launch reported a single user although two rows match.
    EXPECT_EQ(f.logs.count("AutoLogin: User found - Name: A***, Class: L**, Mobile: 98******10"), 1);
}

TEST(TypedClass, NamesAClassWhateverTheWriting) {
    // Case, dots and spaces do not matter, and "Lower KG" is accepted for LKG, but the whole text
    // has to match. "LKGG" and "kg" therefore give -1, as does an empty field.
    struct Case {
        const char* typed;
        int index;
    } cases[] = {{"Nursery", 0}, {" nursery ", 0}, {"LKG", 1}, {"l.k.g.", 1}, {"Lower KG", 1}, {"ukg", 2},
                 {"U K G", 2},   {"Class 2", -1},  {"", -1},   {"LKGG", -1},  {"kg", -1}};
    for (auto& c : cases)
        EXPECT_EQ(UserManager::ClassIndexOf(c.typed), c.index) << "'" << c.typed << "'";
}

TEST_F(LoginNewScreen, ATypedClassOfTheAppIsTheChosenClassSoTheClassScreenDoesNotAskAgain) {
    open();
    fill("Asha", "LKG", "9876543210");
    click(f, kSave);
    ASSERT_TRUE(settle(f));
    // The default of -1 keeps an unset key distinct from index 0, which is Nursery.
    EXPECT_EQ(f.prefs().getInt(UserManager::chosenClassKey, -1), 1);
    // The class screen finds index 1 already stored and moves on to the LKG scene by itself within
    // three frames, with no click from the test.
    ASSERT_TRUE(f.load("ClassSelection"));
    f.steps(3);
    EXPECT_EQ(f.engine().activeSceneName(), "LKGRealD1Demo");
}

TEST_F(LoginNewScreen, AnyEmptyFieldStoresNothingAndSaysWhatIsMissingButSpacesCountAsFilled) {
    // Missing fields are named in form order, joined with commas and a final "and". Text is not
    // trimmed, so a single space passes as filled.
    struct Case {
        const char *name, *cls, *mobile;
        bool stored;
        const char* message; // on the screen, beside the warning line
    } cases[] = {
        {"", "LKG", "9876543210", false, "Please type the child's name."},
        {"Asha", "", "9876543210", false, "Please type the class."},
        {"Asha", "LKG", "", false, "Please type the mobile number."},
        {"", "LKG", "", false, "Please type the child's name and the mobile number."},
        {"", "", "", false, "Please type the child's name, the class and the mobile number."},
        {" ", " ", " ", true, ""},
        {"Asha", "LKG", "not a number", true, ""}, // stored as typed
    };
    open();
    // All cases share one database, so the expected count carries over: it stays 0 through the
    // five rejected cases, then goes to 1 and 2.
    std::size_t expectedRows = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.cls + "|" + c.mobile);
        // A stored case leaves the signed-in panel up, so the form has to be brought back before
        // the next one. The logs are cleared too, or an earlier warning would count for this case.
        component<UserManager>(f, kCard)->ShowPanel1();
        f.logs.clear();
        fill(c.name, c.cls, c.mobile);
        click(f, kSave);
        ASSERT_TRUE(settle(f));
        if (c.stored) ++expectedRows;
        // Checked in both directions: the warning must appear when a field is empty and must be
        // absent when the row was stored.
        EXPECT_EQ(f.logs.contains(slate::log::Level::Warning, "One or more input fields are empty."),
                  !c.stored);
        EXPECT_EQ(textOf(f, kStatus), c.message);
        EXPECT_TRUE(visible(f, kStatus));
        EXPECT_EQ(onSignedIn(), c.stored);
        EXPECT_EQ(rows().size(), expectedRows);
    }
}

TEST_F(LoginNewScreen, ClearingRemovesEveryRowOfThatNameAndTheKey) {
    {
        DatabaseHelper db(dir, "UserDatabase.db");
        // The repeated name takes Ids 1 and 3 with Ravi between them, so the clear has to remove
        // both and leave the row in the middle.
        for (const char* n : {"Asha", "Ravi", "Asha"}) {
            User u(n, "LKG", "1");
            db.InsertUser(u);
        }
    }
    f.prefs().setInt("AutoLogin", 1);
    open();
    EXPECT_TRUE(onSignedIn());
    // The name to clear is taken from the entry form's field, even though that panel is hidden
    // while signed in.
    type(f, kName, "Asha");
    click(f, kClear);
    ASSERT_TRUE(settle(f));
    EXPECT_TRUE(f.logs.contains("User data cleared for Name: A***"));
    EXPECT_TRUE(onEntryForm());
    // The key is removed, not set to 0, so the preferences look as they did before anyone signed
    // in.
    EXPECT_FALSE(f.prefs().hasKey("AutoLogin"));
    auto left = rows();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].Name, "Ravi");
}

TEST_F(LoginNewScreen, ClearingWithAnEmptyNameKeepsRowsButSignsOut) {
    {
        DatabaseHelper db(dir, "UserDatabase.db");
        User u("Asha", "LKG", "1");
        db.InsertUser(u);
    }
    f.prefs().setInt("AutoLogin", 1);
    open();
    // The name field is still empty, and no stored row has an empty name, so nothing is deleted.
    // Signing out does not depend on a row having been removed.
    click(f, kClear);
    ASSERT_TRUE(settle(f));
    EXPECT_TRUE(f.logs.contains("User data cleared for Name: "));
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_FALSE(f.prefs().hasKey("AutoLogin"));
    EXPECT_TRUE(onEntryForm());
}

TEST_F(LoginNewScreen, AutoLoginButtonWithAnEmptyTableStaysOnTheForm) {
    f.prefs().setInt("AutoLogin", 1);
    open();
    EXPECT_TRUE(f.logs.contains(slate::log::Level::Warning, "No users found for auto-login."));
    EXPECT_TRUE(onEntryForm());
    // Opening the screen has already logged this warning once; clearing the logs makes the next
    // check prove that the button caused its own.
    f.logs.clear();
    click(f, kAuto);
    ASSERT_TRUE(settle(f));
    EXPECT_TRUE(f.logs.contains(slate::log::Level::Warning, "No users found for auto-login."));
    EXPECT_TRUE(onEntryForm());
    EXPECT_EQ(f.prefs().getInt("AutoLogin"), 1); // not changed
}

// The learning record opens the file first at start: an unreadable one is moved aside with its
// bytes intact (the parent is told on the progress screens) and the login goes on with a fresh one.
TEST_F(LoginNewScreen, ANonDatabaseFileIsKeptAsideUnchangedAndTheFormSavesToAFreshOne) {
    // The space after \x04 ends the hex escape; a hex digit in its place would be read as part of
    // the number.
    const std::string text = "PK\x03\x04 a zip file that someone named UserDatabase.db";
    { std::ofstream(dir / "UserDatabase.db", std::ios::binary) << text; }
    open();
    EXPECT_EQ(fileBytes(dir / "UserDatabase.db.unreadable-1"), text);
    EXPECT_TRUE(f.logs.containsSubstring("kept as UserDatabase.db.unreadable-1"));
    EXPECT_TRUE(onEntryForm());

    fill("Asha", "LKG", "9876543210");
    click(f, kSave);
    ASSERT_TRUE(settle(f));
    EXPECT_EQ(f.prefs().getInt("AutoLogin"), 1);
    // The save must go to the fresh database and leave the kept copy as it was.
    EXPECT_EQ(fileBytes(dir / "UserDatabase.db.unreadable-1"), text);
}

TEST_F(LoginNewScreen, AReadOnlyFolderShowsAMessageAndKeepsWhatWasTyped) {
    // A subfolder is made read-only so that the fixture's own folder stays writable for its engine
    // f. The screen under test runs in a second fixture, g, which is destroyed before the folder
    // guard.
    fs::path ro = dir / "ro";
    ReadOnlyFolder folder(ro);
    // Permission bits do not stop every account, the superuser for one, so the test is skipped
    // where the folder would still accept writes.
    if (!folder.ok()) GTEST_SKIP() << "this machine cannot make a folder read-only";
    SceneFixture g(in(ro));
    ASSERT_TRUE(g.load("LoginNew"));
    ASSERT_TRUE(settle(g));
    EXPECT_EQ(textOf(g, kStatus), slate::tr(g.engine(), UserManager::OpenFailedText));
    EXPECT_TRUE(g.logs.containsSubstring("The user database could not be opened"));
    type(g, kName, "Asha");
    type(g, kClass, "LKG");
    type(g, kMobile, "9876543210");
    click(g, kSave);
    ASSERT_TRUE(settle(g));
    EXPECT_TRUE(visible(g, kCard + "/EntryPanel"));
    EXPECT_EQ(textOf(g, kName), "Asha");
    // A save that failed must not switch auto-login on, or the next launch would look for a user
    // who was never stored.
    EXPECT_EQ(g.prefs().getInt("AutoLogin"), 0);
    EXPECT_FALSE(fs::exists(ro / "UserDatabase.db"));
}

TEST_F(LoginNewScreen, AnExistingDatabaseInAReadOnlyFolderStillAutoLogsInButCannotSave) {
    fs::path ro = dir / "ro";
    fs::create_directories(ro);
    {
        DatabaseHelper db(ro, "UserDatabase.db");
        User u("Asha", "LKG", "9876543210");
        db.InsertUser(u);
    }
    // Taken before any screen opens the file, so the last check can show that neither the
    // auto-login nor the failed save changed a byte.
    const std::string before = fileBytes(ro / "UserDatabase.db");
    ReadOnlyFolder folder(ro);
    if (!folder.ok()) GTEST_SKIP() << "this machine cannot make a folder read-only";
    SceneFixture g(in(ro));
    g.prefs().setInt("AutoLogin", 1);
    ASSERT_TRUE(g.load("LoginNew"));
    ASSERT_TRUE(settle(g));
    EXPECT_TRUE(g.logs.contains("AutoLogin: User found - Name: A***, Class: L**, Mobile: 98******10"));

    component<UserManager>(g, kCard)->ShowPanel1();
    type(g, kName, "Ravi");
    type(g, kClass, "UKG");
    type(g, kMobile, "9876500000");
    click(g, kSave);
    ASSERT_TRUE(settle(g));
    // The message differs from the one in the previous test: here the database opens and can be
    // read, and only the write fails.
    EXPECT_EQ(textOf(g, kStatus), slate::tr(g.engine(), UserManager::SaveFailedText));
    EXPECT_TRUE(g.logs.containsSubstring("The user could not be saved"));
    EXPECT_TRUE(visible(g, kCard + "/EntryPanel"));
    EXPECT_EQ(textOf(g, kName), "Ravi");
    EXPECT_EQ(fileBytes(ro / "UserDatabase.db"), before);
}

// ------------------------------------------------------------- another program holds the lock

using slate::testing::HeldLock;

// A HeldLock on the user file plays the other program. The tests step frames by hand while it is
// held, because settling would wait for the very request that the lock is holding up.
class LoginNewLocked : public LoginNewScreen {
  protected:
    std::string file() const { return (dir / "UserDatabase.db").string(); }
    long long frame() { return f.engine().clock().frameCount(); }
    bool buttonsInteractable() {
        return component<slate::ui::Button>(f, kSave)->interactable &&
               component<slate::ui::Button>(f, kAuto)->interactable;
    }
    // A child saved earlier, and auto-login on.
    void savedEarlier() {
        {
            // The helper goes out of scope before any test takes its lock, so its own connection
            // does not get in the way.
            DatabaseHelper db(dir, "UserDatabase.db");
            User u("Asha", "LKG", "9876543210");
            db.InsertUser(u);
        }
        f.prefs().setInt("AutoLogin", 1);
    }
    // Steps `n` frames while the lock is held; the request must still be out after them.
    void stepWhileWaiting(int n) {
        for (int i = 0; i < n; ++i)
            f.step();
        // If the request had already finished, the checks that follow in a test would not be
        // looking at a waiting screen at all.
        EXPECT_TRUE(component<UserManager>(f, kCard)->waiting());
    }
};

TEST_F(LoginNewLocked, ASaveWaitsWithTheScreenMovingAndLandsWhenTheLockGoes) {
    open();
    fill("Asha", "LKG", "9876543210");
    {
        // The lock is taken only after open() has settled, so it holds up the save and not the
        // screen's first look at the database.
        HeldLock lock(file(), HeldLock::Kind::Write);
        ASSERT_TRUE(lock.held());
        const long long before = frame();
        click(f, kSave);
        // A moment's wait shows nothing; a longer one says what the screen is waiting for.
        stepWhileWaiting(2);
        EXPECT_EQ(textOf(f, kStatus), "");
        // At 60 frames a second, 0.3 s is 18 frames: the 2 frames above fall short of it, and
        // these bring the total to 22. The count of 22 also shows that the click itself steps no
        // frame.
        stepWhileWaiting(20); // past the 0.3 s of frames before the text
        EXPECT_EQ(frame() - before, 22);
        EXPECT_EQ(textOf(f, kStatus), slate::tr(f.engine(), UserManager::SavingText));
        EXPECT_FALSE(buttonsInteractable()); // a second tap cannot save twice
        EXPECT_TRUE(onEntryForm());
        // Reading is still possible under a Write lock, so rows() can be called here. The tests
        // with an Exclusive lock do not call it until the lock is gone.
        EXPECT_TRUE(rows().empty());
    }
    ASSERT_TRUE(settle(f));
    EXPECT_TRUE(f.logs.contains("User data saved successfully."));
    EXPECT_TRUE(onSignedIn());
    EXPECT_EQ(textOf(f, kStatus), "");
    EXPECT_TRUE(buttonsInteractable());
    EXPECT_EQ(f.prefs().getInt("AutoLogin"), 1);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].Name, "Asha");
}

TEST_F(LoginNewLocked, ALockPastTheTimeoutSaysSoKeepsTheFormAndTheNextTrySaves) {
    open();
    fill("Asha", "LKG", "9876543210");
    {
        HeldLock lock(file(), HeldLock::Kind::Exclusive);
        ASSERT_TRUE(lock.held());
        const long long before = frame();
        click(f, kSave);
        stepWhileWaiting(20);
        // Settling happens with the lock still held, so the request has to run into its timeout.
        // The limit is four times that timeout, turned from milliseconds into seconds; 1000.0
        // keeps the division from truncating.
        ASSERT_TRUE(settle(f, 4 * slate::storage::Database::kBusyTimeoutMs / 1000.0));
        EXPECT_GT(frame() - before, 20); // frames went on through the whole wait
        EXPECT_EQ(textOf(f, kStatus), slate::tr(f.engine(), UserManager::BusyText));
        EXPECT_TRUE(f.logs.containsSubstring("The user could not be saved"));
        EXPECT_TRUE(onEntryForm());
        EXPECT_EQ(textOf(f, kName), "Asha");
        EXPECT_EQ(textOf(f, kMobile), "9876543210");
        EXPECT_FALSE(f.prefs().hasKey("AutoLogin"));
        EXPECT_TRUE(buttonsInteractable());
    }
    EXPECT_TRUE(rows().empty());
    // Nothing is typed again: the form kept its text, so one more click is enough to save.
    click(f, kSave);
    ASSERT_TRUE(settle(f));
    EXPECT_TRUE(onSignedIn());
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(LoginNewLocked, AutoLoginWaitsShowingNeitherPanelThenSignsIn) {
    savedEarlier();
    {
        HeldLock lock(file(), HeldLock::Kind::Exclusive);
        ASSERT_TRUE(lock.held());
        // The scene is loaded directly because open() also expects the screen to settle, which
        // would use up the wait this test wants to look at.
        ASSERT_TRUE(f.load("LoginNew"));
        stepWhileWaiting(20);
        EXPECT_FALSE(visible(f, kCard + "/EntryPanel"));
        EXPECT_FALSE(visible(f, kCard + "/SignedInPanel"));
        EXPECT_EQ(textOf(f, kStatus), slate::tr(f.engine(), UserManager::LookingText));
    }
    ASSERT_TRUE(settle(f));
    EXPECT_TRUE(onSignedIn());
    EXPECT_EQ(textOf(f, kStatus), "");
    EXPECT_TRUE(f.logs.contains("AutoLogin: User found - Name: A***, Class: L**, Mobile: 98******10"));
}

TEST_F(LoginNewLocked, AutoLoginPastTheTimeoutFallsBackToTheFormWithTheMessage) {
    savedEarlier();
    // This lock lasts to the end of the test, so the lookup cannot succeed late and the timeout is
    // the only way out of the wait.
    HeldLock lock(file(), HeldLock::Kind::Exclusive);
    ASSERT_TRUE(lock.held());
    ASSERT_TRUE(f.load("LoginNew"));
    stepWhileWaiting(20);
    ASSERT_TRUE(settle(f, 4 * slate::storage::Database::kBusyTimeoutMs / 1000.0));
    EXPECT_TRUE(onEntryForm());
    EXPECT_EQ(textOf(f, kStatus), slate::tr(f.engine(), UserManager::BusyText));
    EXPECT_EQ(f.prefs().getInt("AutoLogin"), 1); // still the parent's choice for next time
}

} // namespace
