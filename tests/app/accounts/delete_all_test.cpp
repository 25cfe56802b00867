// "Delete all data on this device" on the grown-ups' Children screen: behind the gate and asked
// twice; afterwards the data folder holds what a first start makes (the operator's settings
// aside), nothing outside it is touched, the running app forgets what it held and opens the
// first screen as on a new phone; a busy storage worker only makes it wait.
#include "accounts/DatabaseHelper.h"
#include "accounts/DeleteAllData.h"
#include "accounts/FormOutbox.h"
#include "accounts/User.h"
#include "accounts_support.h"
#include "engine/core/messages.h"
#include "engine/core/private_file.h"
#include "engine/platform/window_size.h"
#include "engine/record/learning_record.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <set>
#include <thread>

using namespace accounts_test;
using slate::testing::FixtureOptions;

namespace {

const std::string kDeleteAll = "Canvas/DeleteAll";
const std::string kConfirm = "Canvas/DeleteAllConfirm";
const std::string kYes = kConfirm + "/Card/Yes";
const std::string kNo = kConfirm + "/Card/No";

std::set<std::string> listing(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec))
        names.insert(e.path().lexically_relative(dir).string()); // links named, not followed
    return names;
}

slate::record::LearningRecord& recordOf(SceneFixture& f) {
    return *f.engine().get<slate::record::LearningRecord>();
}

// What the app itself makes on its first start, in a folder of its own.
std::set<std::string> firstStartListing() {
    SceneFixture fresh(slate::testing::nullRender());
    fresh.engine().loadScene(0);
    fresh.steps(2);
    EXPECT_TRUE(settle(fresh));
    fresh.steps(30);
    EXPECT_TRUE(settle(fresh));
    return listing(fresh.dataDir());
}

// A family's device: a child who played, a local sign-in, a phone sign-in, a form waiting to be
// sent, the language chosen, a window size, a downloaded file, and a link to a file outside.
struct UsedDevice {
    explicit UsedDevice(SceneFixture& f)
        : outside(f.dataDir().parent_path() / (f.dataDir().filename().string() + "-outside")) {
        const fs::path d = f.dataDir();
        fs::create_directories(outside);
        std::ofstream(outside / "photo.txt") << "not the app's";

        auto& rec = recordOf(f);
        bool added = false;
        rec.addChild("Asha", 2, "LKG", [&](const slate::record::Child& c) {
            rec.chooseChild(c.id);
            added = true;
        });
        EXPECT_TRUE(waitFor(f, [&] { return added; }));
        rec.record(slate::record::quizAnswer("EnglishQuiz", "B", "Ball", true, true, 2.5));
        f.steps(2);
        EXPECT_TRUE(settle(f));
        {
            DatabaseHelper db(d, "UserDatabase.db");
            User u("Asha", "LKG", "9876543210");
            db.InsertUser(u);
        }
        f.prefs().setInt("ConsentShown", 1);
        f.prefs().setString("SelectedClass", "LKG");
        EXPECT_TRUE(slate::messages(f.engine()).setLanguage("hi"));
        EXPECT_TRUE(f.prefs().save());
        slate::files::writePrivate(d / "phone_session.json",
                                   R"({"refreshToken":"r-123","phoneNumber":"+919876543210"})");
        f.engine().setSetting("formOutbox", "on");
        EXPECT_TRUE(
            accounts::FormOutbox::Get(f.engine()).Keep("http://127.0.0.1:1/f", {{"entry.1", "Asha"}}));
        EXPECT_TRUE(slate::platform::saveWindowSize(d, {540, 960}));
        fs::create_directories(d / "downloads" / "cards");
        std::ofstream(d / "downloads" / "cards" / "lion.png") << "png";
        fs::create_symlink(outside, d / "linked-folder");
        fs::create_symlink(outside / "photo.txt", d / "linked-file");
        // The operator's set-up of this installation, not the family's data.
        std::ofstream(d / "settings.json") << R"({"adultGate": "on"})";
    }
    ~UsedDevice() {
        std::error_code ec;
        fs::remove_all(outside, ec);
    }
    fs::path outside;
};

void openChildrenScreen(SceneFixture& f) {
    ASSERT_TRUE(f.load("Children"));
    f.steps(2);
    ASSERT_TRUE(settle(f));
}

void confirmTwice(SceneFixture& f) {
    click(f, kDeleteAll);
    ASSERT_TRUE(f.answerAdultGate());
    ASSERT_TRUE(visible(f, kConfirm));
    click(f, kYes);
    ASSERT_TRUE(visible(f, kConfirm));
    click(f, kYes);
}

TEST(DeleteAllData, LeavesTheDataFolderAsAFirstStartDoesAndTheAppStartsAfresh) {
    const auto firstStart = firstStartListing();
    ASSERT_FALSE(firstStart.empty());

    SceneFixture f(slate::testing::nullRender());
    UsedDevice device(f);
    const auto before = listing(f.dataDir());
    for (const char* name : {"prefs.json", "phone_session.json", "form_outbox.json", "window.json",
                             "downloads/cards/lion.png", "linked-file", "linked-folder", "settings.json"})
        EXPECT_TRUE(before.count(name)) << name << " in " << ::testing::PrintToString(before);

    openChildrenScreen(f);
    confirmTwice(f);
    ASSERT_TRUE(waitForScene(f, f.engine().sceneList().front()));
    ASSERT_TRUE(settle(f));
    f.steps(30);
    ASSERT_TRUE(settle(f));

    auto expected = firstStart;
    expected.insert("settings.json");
    EXPECT_EQ(listing(f.dataDir()), expected);
    // Nothing outside the folder went, whether a link in it pointed there or not.
    EXPECT_TRUE(fs::exists(device.outside / "photo.txt"));
    EXPECT_TRUE(f.logs.contains("All data on this device was deleted."));

    // The running app holds nothing of the family either.
    EXPECT_FALSE(f.prefs().hasKey("ConsentShown"));
    EXPECT_FALSE(f.prefs().hasKey("SelectedClass"));
    EXPECT_EQ(slate::messages(f.engine()).language(), "en");
    EXPECT_TRUE(recordOf(f).children().empty());
    EXPECT_EQ(recordOf(f).activeChild(), 0);
    EXPECT_FALSE(recordOf(f).chosenThisRun());
    EXPECT_TRUE(accounts::FormOutbox::Get(f.engine()).entries().empty());
    EXPECT_TRUE(DatabaseHelper(f.dataDir(), "UserDatabase.db").GetAllUsers().empty());

    // And the next start is a first start: the welcome asks for consent again.
    f.relaunch();
    f.engine().loadScene(0);
    f.steps(5);
    ASSERT_TRUE(settle(f));
    EXPECT_FALSE(f.prefs().hasKey("ConsentShown"));
    for (const auto& child : recordOf(f).children())
        EXPECT_EQ(child.name, ""); // a first start keeps play for an unnamed child until one is named
    EXPECT_FALSE(fs::exists(f.dataDir() / "phone_session.json"));
}

TEST(DeleteAllData, NeedsTheGateAndTwoYesesAndNoKeepsEverything) {
    SceneFixture f(slate::testing::nullRender());
    UsedDevice device(f);
    const auto before = listing(f.dataDir());
    openChildrenScreen(f);

    click(f, kDeleteAll); // a child's tap: the gate opens, nothing is asked yet
    EXPECT_TRUE(slate::ui::AdultGate::of(f.engine()).isOpen());
    EXPECT_FALSE(visible(f, kConfirm));
    slate::ui::AdultGate::of(f.engine()).close();

    struct Case {
        const char* what;
        std::vector<std::string> answers;
    } cases[] = {
        {"no at once", {kNo}},
        {"yes, then no", {kYes, kNo}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        click(f, kDeleteAll);
        ASSERT_TRUE(f.answerAdultGate());
        ASSERT_TRUE(visible(f, kConfirm));
        EXPECT_EQ(textOf(f, kConfirm + "/Card/Text"), slate::tr(f.engine(), "delete_all.ask"));
        for (const auto& a : c.answers)
            click(f, a);
        EXPECT_FALSE(visible(f, kConfirm));
        f.steps(10);
        ASSERT_TRUE(settle(f));
        EXPECT_EQ(listing(f.dataDir()), before);
        EXPECT_EQ(f.engine().activeSceneName(), "Children");
        EXPECT_EQ(recordOf(f).children().size(), 1u);
    }
    click(f, kDeleteAll);
    ASSERT_TRUE(f.answerAdultGate());
    click(f, kYes);
    EXPECT_EQ(textOf(f, kConfirm + "/Card/Text"), slate::tr(f.engine(), "delete_all.sure"));
    click(f, kYes);
    EXPECT_TRUE(waitForScene(f, f.engine().sceneList().front()));
    EXPECT_FALSE(fs::exists(f.dataDir() / "prefs.json"));
}

TEST(DeleteAllData, WaitsForABusyStorageWorkerAndRemovesWhatItWrote) {
    SceneFixture f(slate::testing::nullRender());
    UsedDevice device(f);
    openChildrenScreen(f);
    // A slow database job, queued before the deletion, that writes into the folder when it ends;
    // events keep arriving meanwhile.
    std::atomic<bool> slowDone{false};
    const fs::path late = f.dataDir() / "written-late.txt";
    f.engine().get<slate::storage::StorageService>()->worker().run<bool>(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            std::ofstream(late) << "late";
            slowDone = true;
            return true;
        },
        [](const slate::storage::Outcome<bool>&) {});
    for (int i = 0; i < 5; ++i) {
        recordOf(f).record(slate::record::quizAnswer("EnglishQuiz", "C", "Cat", true, true, 1));
        f.step();
    }
    confirmTwice(f);
    EXPECT_FALSE(slowDone.load()) << "the worker was not busy when the deletion was asked for";
    ASSERT_TRUE(waitForScene(f, f.engine().sceneList().front()));
    ASSERT_TRUE(settle(f));
    EXPECT_TRUE(slowDone.load());
    EXPECT_FALSE(fs::exists(late));
    EXPECT_FALSE(fs::exists(f.dataDir() / "prefs.json"));
    EXPECT_TRUE(recordOf(f).children().empty());
    // The fresh record works: the next child's play is kept.
    recordOf(f).record(slate::record::quizAnswer("EnglishQuiz", "D", "Dog", true, true, 1));
    f.steps(2);
    ASSERT_TRUE(settle(f));
    EXPECT_EQ(recordOf(f).state(), slate::record::State::Ready);
}

TEST(DeleteAllData, WhatCannotBeRemovedIsSaidAndTheScreenStays) {
    SceneFixture f(slate::testing::nullRender());
    openChildrenScreen(f);
    const fs::path locked = f.dataDir() / "locked";
    fs::create_directories(locked);
    std::ofstream(locked / "kept.txt") << "x";
    ReadOnlyFolder readOnly(locked);
    if (!readOnly.ok()) GTEST_SKIP() << "no folder here refuses to have files removed";
    confirmTwice(f);
    ASSERT_TRUE(waitFor(f, [&] { return f.logs.containsSubstring("Could not delete: "); }));
    EXPECT_EQ(f.engine().activeSceneName(), "Children");
    EXPECT_EQ(textOf(f, "Canvas/DeleteAllStatus").rfind("Some data could not be deleted: locked", 0), 0u)
        << textOf(f, "Canvas/DeleteAllStatus");
    EXPECT_FALSE(fs::exists(f.dataDir() / "prefs.json"));
}

} // namespace
