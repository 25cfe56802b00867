// Moving the record to another device: "Export all records" on one, its files put into the
// other's import folder and "Import records" there: the progress page of each child shows the
// same as on the first device. A folder without an export says what to do.
#include "progress/ChildrenEditor.h"
#include "progress/ProgressView.h"
#include "progress_support.h"

#include "engine/core/messages.h"
#include "engine/platform/file_offer.h"

#include <SDL.h>
#include <SDL_image.h>

using namespace progress_test;
using namespace slate::record;
namespace fs = std::filesystem;

namespace {

slate::testing::FixtureOptions device(const fs::path& dir) {
    auto o = slate::testing::nullRender();
    o.dataDir = dir;
    return o;
}

// The page's figures for one child, opened as a grown-up would.
progress::ProgressData pageOf(SceneFixture& f, std::int64_t child) {
    // Set before the scene loads, because the page takes the child to show from here and not from
    // an argument.
    ChildrenEditor::shownChild = child;
    EXPECT_TRUE(f.load("Progress"));
    EXPECT_TRUE(settle(f));
    auto* view = f.engine().findObjectOfType<ProgressView>();
    // A copy is returned because the figures are compared after the device they came from is gone.
    // A missing view or missing data gives an empty ProgressData instead of a null dereference.
    return view && view->data() ? *view->data() : progress::ProgressData{};
}

void expectSamePage(const progress::ProgressData& a, const progress::ProgressData& b) {
    // ASSERT, not EXPECT: the loop indexes b by the length of a, so unequal lengths must stop
    // here. The other lists below are guarded in the same way.
    ASSERT_EQ(a.items.size(), b.items.size());
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        EXPECT_EQ(a.items[i].state, b.items[i].state) << a.items[i].item;
        EXPECT_EQ(a.items[i].tries, b.items[i].tries) << a.items[i].item;
        EXPECT_EQ(a.items[i].restarts, b.items[i].restarts) << a.items[i].item;
        EXPECT_EQ(a.items[i].lastDay, b.items[i].lastDay) << a.items[i].item;
    }
    EXPECT_EQ(a.practiseNext, b.practiseNext);
    ASSERT_EQ(a.quizMisses.size(), b.quizMisses.size());
    for (std::size_t i = 0; i < a.quizMisses.size(); ++i) {
        EXPECT_EQ(a.quizMisses[i].item, b.quizMisses[i].item);
        EXPECT_EQ(a.quizMisses[i].wrong, b.quizMisses[i].wrong);
        EXPECT_EQ(a.quizMisses[i].picture, b.quizMisses[i].picture);
    }
    // The screens' own play on each device adds its milliseconds to the child playing.
    ASSERT_EQ(a.minutesPerDay.size(), b.minutesPerDay.size());
    // The figures are minutes, so 0.05 allows 3 seconds of difference per day.
    for (std::size_t i = 0; i < a.minutesPerDay.size(); ++i)
        EXPECT_NEAR(a.minutesPerDay[i], b.minutesPerDay[i], 0.05) << "day " << i;
    EXPECT_EQ(a.learntPerWeek, b.learntPerWeek);
    ASSERT_EQ(a.totals.size(), b.totals.size());
    for (std::size_t i = 0; i < a.totals.size(); ++i) {
        EXPECT_EQ(a.totals[i].activity, b.totals[i].activity);
        EXPECT_EQ(a.totals[i].played, b.totals[i].played);
        EXPECT_EQ(a.totals[i].best, b.totals[i].best);
        EXPECT_DOUBLE_EQ(a.totals[i].seconds, b.totals[i].seconds);
    }
}

} // namespace

TEST(MovingTheRecord, AnExportImportedOnAFreshDataFolderShowsTheSameProgressPages) {
    // The process id keeps runs at the same time apart. Both devices live under this one root,
    // each with its own data folder.
    const fs::path root = fs::temp_directory_path() / ("slate-move-" + std::to_string(::getpid()));
    // A failed ASSERT returns before the removal at the end, so an earlier run with the same id
    // may have left files here.
    fs::remove_all(root);
    progress::ProgressData ashaThere, raviThere;
    fs::path exported;
    {
        // The inner block ends the first device before the second starts; only the two pages'
        // figures and the path of the export are carried over.
        SceneFixture f(device(root / "first"));
        ASSERT_TRUE(settle(f));
        auto asha = addChild(f, "Asha", 0, "LKG");
        auto ravi = addChild(f, "Ravi", 3, "UKG");
        // One reading of the clock serves all events and sessions, so their distances in time are
        // exact.
        const std::int64_t now = record(f).wallClock();
        // The append may run after this call has returned. The lambda holds the event data's
        // locals by reference, so settle() has to follow while they are still alive.
        record(f).run<bool>(
            [&](RecordStore& s) {
                std::vector<StampedEvent> e;
                // 86400000 ms are one day: this letter is traced two days ago and again now, so
                // the child has practice on two different days.
                e.push_back({tracingDone("capital:A", 0, 0, 10, 0.2), asha.id, now - 2 * 86400000});
                e.push_back({tracingDone("capital:A", 0, 0, 9, 0.2), asha.id, now});
                e.push_back({strokeOutcome("capital:B", 1, outcome::Lifted, 1, 0, 2, 0.9), asha.id, now});
                e.push_back({tracingDone("capital:B", 1, 0, 15, 0.4), asha.id, now});
                // The extra picture field is there for expectSamePage(), which compares the
                // picture of each quiz miss and so shows that the field survives the trip through
                // the files.
                e.push_back({quizAnswer("EnglishQuiz", "Q", "O", false, true, 2).with("picture", "queen.png"),
                             asha.id, now});
                e.push_back({memoryGame(12, 14, 6, 80), asha.id, now});
                e.push_back({tracingDone("capital:C", 0, 0, 9, 0.2), ravi.id, now});
                // Asha's session is the half hour up to now (30 * 60000 ms); Ravi's starts exactly
                // one day ago and lasts 600000 ms, ten minutes. The minutes per day thus have
                // something to show for both children.
                s.append(e, std::vector<RecordStore::SessionSpan>{
                                {asha.id, now - 30 * 60000, now},
                                {ravi.id, now - 86400000, now - 86400000 + 600000}});
                return true;
            },
            [](const auto&) {});
        ASSERT_TRUE(settle(f));
        ashaThere = pageOf(f, asha.id);
        raviThere = pageOf(f, ravi.id);
        // Proves that the recorded events reached the page, so the comparison at the end is not
        // one of two blank pages.
        ASSERT_EQ(ashaThere.items[0].state, progress::ItemState::CanDo);
        // Looked up after the last pageOf(), since that loaded the scene anew.
        auto* view = f.engine().findObjectOfType<ProgressView>();
        view->ExportRecords();
        ASSERT_TRUE(settle(f));
        const std::string said = labelText(f, "Canvas/Page/Viewport/Content/ReportStatus");
        // The page open is Ravi's, yet both children are counted: six events pushed for Asha and
        // one for Ravi make seven.
        EXPECT_NE(said.find("2 children and 7 events"), std::string::npos) << said;
        exported = root / "first" / "exports" /
                   ("record-" + std::to_string(RecordStore::dayOf(record(f).wallClock())));
        EXPECT_TRUE(fs::exists(exported / "LearningEvent.csv"));
    }
    {
        SceneFixture f(device(root / "second"));
        ASSERT_TRUE(settle(f));
        // A fresh data folder has no child to choose, so the page is loaded here directly and not
        // through pageOf().
        auto* view = [&] {
            EXPECT_TRUE(f.load("Progress"));
            EXPECT_TRUE(settle(f));
            return f.engine().findObjectOfType<ProgressView>();
        }();
        ASSERT_NE(view, nullptr);
        view->ImportRecords();
        ASSERT_TRUE(settle(f));
        EXPECT_NE(labelText(f, "Canvas/Page/Viewport/Content/ReportStatus").find("import/"),
                  std::string::npos)
            << "nothing there yet: it says where the files go";
        // Copying a folder this way puts its files straight into import, with no folder of the
        // export's name in between. The copy would throw on a file that is already there.
        fs::copy(exported, root / "second" / "import");
        view->ImportRecords();
        ASSERT_TRUE(settle(f));
        // The first settle() ends with one more frame, and work begun in that frame is waited for
        // only by a second one.
        ASSERT_TRUE(settle(f));
        const std::string said = labelText(f, "Canvas/Page/Viewport/Content/ReportStatus");
        EXPECT_NE(said.find("Imported: 2 children added"), std::string::npos) << said;
        // The children are found by name because their ids on this device need not be those of the
        // first; 0 means not found and fails the ASSERT below.
        std::int64_t asha = 0, ravi = 0;
        for (const auto& c : record(f).children()) {
            if (c.name == "Asha") asha = c.id;
            if (c.name == "Ravi") ravi = c.id;
        }
        ASSERT_TRUE(asha && ravi);
        expectSamePage(pageOf(f, asha), ashaThere);
        expectSamePage(pageOf(f, ravi), raviThere);
    }
    fs::remove_all(root);
}

namespace {

// Stands in for the page, whose files leave as downloads (each offer noted, taken or not) and
// come in through the browser's chooser.
struct Downloads : slate::platform::FileOffer {
    struct Offer {
        std::vector<fs::path> files;
        std::string name, type;
    };
    std::vector<Offer> offers;
    // What offer() answers; false plays a browser that refuses the download.
    bool takes = true;
    bool offer(const std::vector<fs::path>& files, const std::string& name,
               const std::string& type) override {
        // Noted before the answer is given, so a refused offer counts too and the places of
        // earlier offers in the list do not change.
        offers.push_back({files, name, type});
        return takes;
    }
    // What the parent chooses to import: these files, put into the folder asked for.
    std::vector<fs::path> chosen;
    void pick(const fs::path& folder, std::function<void(int)> done) override {
        // The folder may not exist yet, and copy_file does not create it.
        fs::create_directories(folder);
        for (const auto& f : chosen)
            fs::copy_file(f, folder / f.filename(), fs::copy_options::overwrite_existing);
        // Answers at once, within the call, with the number of files chosen; 0 means that nothing
        // was.
        done(static_cast<int>(chosen.size()));
    }
};

} // namespace

TEST(MovingTheRecord, WhereFilesLeaveAsDownloadsTheReportIsAPictureOfThePageAndTheExportOneArchive) {
    // Default options and not nullRender(), since the saved picture is compared with pixels of the
    // screen.
    SceneFixture f;
    // The engine takes ownership; the plain pointer stays usable as long as the fixture lives. It
    // is added before the page loads.
    auto* downloads = f.engine().add(std::make_unique<Downloads>());
    ASSERT_TRUE(settle(f));
    auto asha = addChild(f, "Asha", 0, "LKG");
    ChildrenEditor::shownChild = asha.id;
    ASSERT_TRUE(f.load("Progress"));
    ASSERT_TRUE(settle(f));
    auto* view = f.engine().findObjectOfType<ProgressView>();
    ASSERT_NE(view, nullptr);
    const std::string day = std::to_string(RecordStore::dayOf(record(f).wallClock()));
    const std::string status = "Canvas/Page/Viewport/Content/ReportStatus";

    // Through the adult gate, as a parent taps it: the picture is taken once the gate has gone.
    click(f, "Canvas/Page/Viewport/Content/Report/SaveReport");
    ASSERT_TRUE(f.answerAdultGate());
    // settle() knows nothing of the gate, so a few frames are run first for it to go and the page
    // to be drawn without it.
    f.steps(5);
    ASSERT_TRUE(settle(f));
    ASSERT_EQ(downloads->offers.size(), 1u);
    // A copy, since the next offer may move the vector's elements and leave a reference dangling.
    const auto picture = downloads->offers[0];
    EXPECT_EQ(picture.name, "slate-progress-" + day + ".png") << "no name of a child in a file name";
    EXPECT_EQ(picture.type, "image/png");
    ASSERT_EQ(picture.files.size(), 1u);
    // Only the owner may read and write, 0600; the mask drops the special bits before comparing.
    EXPECT_EQ(fs::status(picture.files[0]).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    {
        // The title's pill as the screen shows it now, not dimmed under the gate.
        SDL_Surface* shot = IMG_Load(picture.files[0].string().c_str());
        ASSERT_NE(shot, nullptr);
        // Whatever format the PNG was loaded in, RGBA32 puts the bytes in memory as red, green,
        // blue, alpha. So p[0] is red, p[2] is blue and a pixel is 4 bytes wide.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
        const int x = f.width() / 2, y = 60;
        const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + 4 * x;
        const slate::Color live = f.pixel(x, y);
        EXPECT_EQ(shot->w, f.width());
        // The screen's colour runs from 0 to 1 and is scaled to a byte; 2 steps are allowed for
        // rounding.
        EXPECT_NEAR(p[0], live.r * 255, 2) << "the picture is not of the page as shown";
        EXPECT_NEAR(p[2], live.b * 255, 2);
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(shot);
    }
    EXPECT_EQ(labelText(f, status),
              "A picture of this page was saved as the download slate-progress-" + day + ".png");

    // Called on the view itself and not through its button, so there is no gate to answer.
    view->ExportRecords();
    ASSERT_TRUE(settle(f));
    ASSERT_EQ(downloads->offers.size(), 2u);
    const auto archive = downloads->offers[1];
    EXPECT_EQ(archive.name, "slate-record-" + day + ".zip");
    std::vector<std::string> names;
    for (const auto& file : archive.files)
        names.push_back(file.filename().string());
    // The order matters as well as the names: further down the event file is taken from this list
    // as files[2].
    EXPECT_EQ(names, (std::vector<std::string>{"Child.csv", "DailySummary.csv", "LearningEvent.csv",
                                               "PlaySession.csv"}));
    EXPECT_EQ(labelText(f, status),
              "1 children and 0 events saved as CSV files in the download slate-record-" + day + ".zip");

    // A browser that refuses the download: the page says so instead of claiming it was saved.
    downloads->takes = false;
    view->ExportRecords();
    ASSERT_TRUE(settle(f));
    EXPECT_EQ(labelText(f, status),
              "The records could not be exported: the browser did not take the download");

    // Importing: nothing chosen says what to choose; the export's files chosen come in.
    view->ImportRecords();
    ASSERT_TRUE(settle(f));
    EXPECT_EQ(labelText(f, status), slate::tr(f.engine(), "progress.import_none"));
    // Part of an export: the page has no folder to point the parent at, so it says what to choose.
    downloads->chosen = {downloads->offers[1].files[2]}; // LearningEvent.csv alone
    view->ImportRecords();
    ASSERT_TRUE(settle(f));
    EXPECT_EQ(labelText(f, status), slate::tr(f.engine(), "progress.import_chosen_missing"));
    // The hint about the import folder, which the other way of importing gives, must not appear
    // here.
    EXPECT_EQ(labelText(f, status).find("import/"), std::string::npos);
    downloads->chosen = downloads->offers[1].files; // the export above
    view->ImportRecords();
    ASSERT_TRUE(settle(f));
    ASSERT_TRUE(settle(f));
    // rfind with position 0 matches only at the start of the text, so whatever follows the counts
    // is left open. Asha is recognised as the child already here and not added a second time.
    EXPECT_EQ(labelText(f, status).rfind("Imported: 0 children added, 1 found here already", 0), 0u)
        << labelText(f, status);
}
