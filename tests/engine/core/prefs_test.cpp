#include "engine/core/log.h"
#include "engine/core/prefs.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace slate;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() /
                   ("slate-prefs-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path file = dir / "prefs.json";
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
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
    EXPECT_EQ(p.getInt("SelectedClass", -1), -1);
    p.setInt("SelectedClass", 2);
    p.setString("SelectedLetter", "M");
    p.setString("Name", "आशा \"quoted\"");
    ASSERT_TRUE(p.save());
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    EXPECT_EQ((fs::status(file).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);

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
    for (const char* bad : {"{\"SelectedClass\": 1,", "[1, 2, 3]", "\xff\xfe garbage"}) {
        SCOPED_TRACE(bad);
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
    // A folder where the temporary file would go makes the write fail, even for root.
    fs::create_directory(dir / "prefs.json.tmp");
    p.setInt("A", 2);
    log::Capture logs;
    EXPECT_FALSE(p.save());
    EXPECT_TRUE(logs.containsSubstring("Could not save preferences"));
    Prefs q;
    q.load(file.string());
    EXPECT_EQ(q.getInt("A"), 1);
}

} // namespace
