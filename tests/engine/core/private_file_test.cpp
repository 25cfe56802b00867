// The one writer of private files: 0600 whatever the umask, all or nothing, no temporary left
// behind, and the descriptor closed on every path (a failing sync once leaked it).
#include "engine/core/private_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace slate;

namespace {

// Tests share one folder per process, made afresh for each test and removed afterwards.
struct PrivateFiles : ::testing::Test {
    // The process id keeps two test runs at the same time from deleting each other's folder.
    fs::path dir = fs::temp_directory_path() / ("slate-private-" + std::to_string(::getpid()));
    // Deletes before creating, because a crashed run may have left files. The kept-aside test also
    // calls this by hand to empty the folder between its cases.
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string text(const fs::path& p) { return files::read(p).value_or("<none>"); }
    // Lists one level, folders included. It sorts because directory iteration has no guaranteed
    // order.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Uses lstat so a link is not followed. The mask drops the file type bits, and the zeroed
    // struct makes a failed call come out as 0.
    static mode_t mode(const fs::path& p) {
        struct stat st {};
        ::lstat(p.c_str(), &st);
        return st.st_mode & 0777;
    }
};

TEST_F(PrivateFiles, AFileIsBornPrivateAndReplacedWhole) {
    // With a mask of 0 the system removes no permission bits, so 0600 has to come from the writer.
    // The mask belongs to the whole process and is put back at once.
    const mode_t old = ::umask(0);
    EXPECT_EQ(files::writePrivate(dir / "session.json", "first"), "");
    ::umask(old);
    EXPECT_EQ(mode(dir / "session.json"), 0600u);
    EXPECT_EQ(files::writePrivate(dir / "session.json", "second"), "");
    EXPECT_EQ(text(dir / "session.json"), "second");
    EXPECT_EQ(files::writePrivate(dir / "new" / "folder" / "f", ""), "") << "folders are made";
    EXPECT_EQ(text(dir / "new" / "folder" / "f"), "");
    EXPECT_EQ(names(), (std::vector<std::string>{"new", "session.json"}));
}

TEST_F(PrivateFiles, AFailedSyncClosesTheDescriptorKeepsTheOldFileAndLeavesNoTemporary) {
    ASSERT_EQ(files::writePrivate(dir / "prefs.json", "old"), "");
    int seen = -1;
    // Plays a sync that fails with EIO, and notes the descriptor so it can be probed once the
    // writer has returned.
    std::string err = files::writePrivate(dir / "prefs.json", "new", [&](int fd) {
        seen = fd;
        errno = EIO;
        return -1;
    });
    EXPECT_NE(err.find("prefs.json"), std::string::npos) << err;
    ASSERT_GE(seen, 0);
    // Cleared so that EBADF can come only from fcntl. The probe runs before text() opens a file,
    // which could be given the same descriptor number again.
    errno = 0;
    EXPECT_EQ(::fcntl(seen, F_GETFD), -1) << "descriptor " << seen << " is still open";
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(text(dir / "prefs.json"), "old");
    EXPECT_EQ(names(), (std::vector<std::string>{"prefs.json"}));
}

TEST_F(PrivateFiles, AnUnwritableFolderIsReportedAndNothingIsLeft) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    fs::create_directories(dir / "locked");
    // Read and execute without write is 0500: the folder can be listed and entered, but nothing
    // can be created in it.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    std::string err = files::writePrivate(dir / "locked" / "accounts.json", "x");
    // Write permission returns before the checks, so TearDown can delete whatever was left inside.
    fs::permissions(dir / "locked", fs::perms::owner_all);
    EXPECT_NE(err.find("cannot create accounts.json"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_empty(dir / "locked"));
}

TEST_F(PrivateFiles, KeptAsideCopiesNeverReplaceEachOther) {
    struct Case {
        const char* suffix;
        std::vector<std::string> names; // after three bad files were kept aside
    };
    const Case cases[] = {
        {".unreadable", {"f.unreadable", "f.unreadable-2", "f.unreadable-3"}},
        {".corrupt-", {"f.corrupt-1", "f.corrupt-2", "f.corrupt-3"}},
    };
    for (const Case& c : cases) {
        SetUp();
        for (int i = 1; i <= 3; ++i) {
            std::ofstream(dir / "f") << i;
            // A plain suffix gets a number from the second copy on, while one ending in a dash is
            // numbered from 1.
            EXPECT_EQ(files::keepAside(dir / "f", c.suffix), c.names[static_cast<size_t>(i - 1)]) << c.suffix;
        }
        EXPECT_EQ(names(), c.names) << c.suffix;
        EXPECT_EQ(text(dir / c.names[0]), "1") << "the first copy was overwritten";
        EXPECT_EQ(files::keepAside(dir / "missing", c.suffix), "");
    }
}

TEST_F(PrivateFiles, MakePrivateTightensLooseFilesAndLeavesLinksAlone) {
    std::ofstream(dir / "loose") << "x";
    fs::permissions(dir / "loose", fs::perms::all);
    std::ofstream(dir / "target") << "y";
    // 0400 + 0200 + 0004 gives 0604. It differs from 0600, so a change made through the link would
    // show.
    fs::permissions(dir / "target", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    fs::create_symlink(dir / "target", dir / "link");
    files::makePrivate(dir / "loose");
    files::makePrivate(dir / "link");
    files::makePrivate(dir / "absent");
    EXPECT_EQ(mode(dir / "loose"), 0600u);
    EXPECT_EQ(mode(dir / "target"), 0604u);
}

} // namespace
