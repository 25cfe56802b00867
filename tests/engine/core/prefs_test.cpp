/*
 * Saves and loads preferences in a temporary folder and checks both the values and the files left
 * on disk. The path given to load is the one save writes to later, so each test loads first, even
 * when no file exists yet. Several tests prepare a damaged, linked or unwritable file beforehand
 * and then check that the earlier contents survive, either in place or under a numbered name.
 * Permissions and log lines are checked along with the contents.
 */
#include "engine/core/log.h"
#include "engine/core/prefs.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace slate;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
  protected:
    fs::path dir =
        fs::temp_directory_path() / ("slate-prefs-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path file = dir / "prefs.json";
    void SetUp() override { fs::create_directories(dir); }
    // One test takes away write permission on the folder, and without it the files inside could
    // not be removed.
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    // Gives the whole file as it stands, or an empty string when it cannot be opened.
    std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(PrefsTest, ValuesRoundTripThroughTheFileFormat) {
    Prefs p;
    p.load(file.string());
    // No file exists yet, so the caller's default comes back.
    EXPECT_EQ(p.getInt("SelectedClass", -1), -1);
    p.setInt("SelectedClass", 2);
    p.setString("SelectedLetter", "M");
    p.setString("Name", "आशा \"quoted\"");
    ASSERT_TRUE(p.save());
    // No temporary file may remain after a successful save.
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    EXPECT_EQ((fs::status(file).permissions() & fs::perms::all),
              fs::perms::owner_read | fs::perms::owner_write);

    auto doc = nlohmann::json::parse(read(file));
    EXPECT_EQ(doc["SelectedClass"], 2);
    EXPECT_EQ(doc["SelectedLetter"], "M");

    Prefs q;
    q.load(file.string());
    EXPECT_EQ(q.getInt("SelectedClass"), 2);
    EXPECT_EQ(q.getString("Name"), "आशा \"quoted\"");
    // Reading a key as the other kind gives the default.
    EXPECT_EQ(q.getInt("SelectedLetter", 9), 9);
    EXPECT_EQ(q.getString("SelectedClass", "x"), "x");
    q.deleteKey("SelectedClass");
    EXPECT_FALSE(q.hasKey("SelectedClass"));
}

TEST_F(PrefsTest, ACorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    // Three kinds of damage: JSON cut short, valid JSON that is not an object, and bytes that are
    // no JSON at all.
    for (const char* bad : {"{\"SelectedClass\": 1,", "[1, 2, 3]", "\xff\xfe garbage"}) {
        SCOPED_TRACE(bad);
        // Starts each case in an empty folder, so the copy kept aside is number 1 every time.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(file) << bad;
        log::Capture logs;
        Prefs p;
        p.load(file.string());
        EXPECT_FALSE(p.hasKey("SelectedClass"));
        EXPECT_EQ(logs.countLevel(log::Level::Warning), 2);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(read(dir / "prefs.json.corrupt-1"), bad);
        // Once the damaged file has been moved aside the store can be saved again, and the copy
        // must stay as it was.
        p.setInt("SelectedClass", 0);
        EXPECT_TRUE(p.save());
        EXPECT_EQ(read(dir / "prefs.json.corrupt-1"), bad); // never overwritten
    }
}

TEST_F(PrefsTest, AFailedSaveKeepsTheOldFileWhole) {
    Prefs p;
    p.load(file.string());
    p.setInt("A", 1);
    ASSERT_TRUE(p.save());
    // A file-size limit makes the write fail, even for root.
    p.setString("A", std::string(4096, 'x'));
    log::Capture logs;
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that save can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // without privileges.
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept and checked only after the limit and the signal handler are restored, so
    // the test's own output is not caught by them.
    bool saved = p.save();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(logs.containsSubstring("Could not save preferences"));
    Prefs q;
    q.load(file.string());
    EXPECT_EQ(q.getInt("A"), 1);
    // Nothing half-written is left behind.
    for (auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename(), "prefs.json");
}

TEST_F(PrefsTest, SavingFollowsNoPlantedFileAndKeepsThePreferencesPrivate) {
    // A link where the old temporary file went, and a stale world-readable one.
    const fs::path outside = dir / "outside.txt";
    std::ofstream(outside) << "not yours";
    // A save that wrote through this name would follow the link and overwrite outside.txt.
    fs::create_symlink(outside, dir / "prefs.json.tmp");
    std::ofstream(file) << R"({"SessionId": "s-1"})";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    Prefs p;
    p.load(file.string());
    EXPECT_EQ(p.getString("SessionId"), "s-1");
    // Nothing has been saved yet: loading alone must have narrowed the file to its owner.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write);
    p.setInt("A", 1);
    ASSERT_TRUE(p.save());
    EXPECT_EQ(read(outside), "not yours");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(PrefsTest, EveryUnreadableFileIsKeptUnderANewNameWithALine) {
    // Many copies already kept: the next one still gets a name of its own.
    for (int n = 1; n <= 1000; ++n)
        std::ofstream(dir / ("prefs.json.corrupt-" + std::to_string(n))) << n;
    // Valid JSON, then a NUL and more: the parser would stop early and the rest be lost.
    const std::string withNul = std::string(R"({"A": 1})") + '\0' + R"({"B": 2})";
    // The NUL was added as a single character, because inside a literal it would end the string.
    // Both halves reach the file.
    std::ofstream(file, std::ios::binary) << withNul;
    log::Capture logs;
    Prefs p;
    p.load(file.string());
    // The part before the NUL would parse by itself, yet nothing of it may be taken over.
    EXPECT_FALSE(p.hasKey("A"));
    EXPECT_TRUE(logs.containsSubstring("was kept as " + (dir / "prefs.json.corrupt-1001").string()));
    EXPECT_EQ(read(dir / "prefs.json.corrupt-1001"), withNul);
    // Each old copy holds its own number, so this shows the first was not reused.
    EXPECT_EQ(read(dir / "prefs.json.corrupt-1"), "1");
}

TEST_F(PrefsTest, AFileThatCannotBeMovedAsideIsNeverSavedOver) {
    // Root is not held back by the folder's permission bits, so the move would succeed.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write a read-only folder";
    std::ofstream(file) << "{broken";
    // Reading and entering stay possible, so the file can be loaded, but renaming it needs write
    // permission on the folder.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    log::Capture logs;
    Prefs p;
    p.load(file.string());
    p.setInt("A", 1);
    // The damaged file is still in place and is the only copy, so save has to refuse.
    EXPECT_FALSE(p.save());
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(read(file), "{broken");
    EXPECT_TRUE(logs.containsSubstring("could not be moved aside"));
}

} // namespace
