// The record as CSV: a device's export imported on another gives back every child, event,
// session and summary (names and data with commas, quotes and Hindi letters included), a second
// import adds nothing, a child of the same name and picture is merged, and a file that is not an
// export's is refused with its file and line while the device keeps exactly what it had.
#include "engine/record/record_csv.h"
#include "support/local_time.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace slate::record;
using slate::storage::Value;

namespace {

using slate::testing::localMs;

// A scratch directory for one device or one export, removed with its contents when the object
// goes. The tests declare their Folders before the RecordStore that uses them, so the store is
// destroyed first and the directory is not deleted from under an open database.
struct Folder {
    fs::path dir;
    Folder() {
        static int n = 0;
        // The process id keeps test programs running side by side apart, and the counter separates
        // the Folders within one process. Neither prevents a process id from being reused, so
        // whatever a run that died left under the same name is cleared before the directory is
        // made.
        dir = fs::temp_directory_path() /
              ("slate-csv-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() { fs::remove_all(dir); }
};

using Rows = std::vector<std::vector<Value>>;
// Everything a device holds, by child name rather than number (numbers differ between devices).
struct Contents {
    Rows children, events, sessions, summaries, totals;
    // Compares the five row lists member by member, in row order and by exact value. A Seconds
    // such as 10.25 must therefore come back from its CSV text as the same double.
    bool operator==(const Contents&) const = default;
};
// Reads through SQL joins on Child and Word, so the numbers behind names, activities and items
// never enter the comparison. Every query has an ORDER BY because the rows are compared by
// position. The joins are inner ones: a row whose child has no Child row does not appear here.
Contents contents(RecordStore& s) {
    auto& d = s.db();
    Contents c;
    c.children = d.select("SELECT Name, Picture, Grade FROM Child ORDER BY Name, Picture");
    // Asha has three events at the same moment on 9 March, so At alone leaves their order open. Id
    // settles it, which means an import must also write such events in the order they were
    // exported.
    c.events =
        d.select("SELECT c.Name, e.At, e.Day, e.Activity, e.Kind, e.Item, e.Outcome, e.Seconds, e.Count, "
                 "e.Data FROM LearningEvent e JOIN Child c ON c.Id = e.Child ORDER BY c.Name, e.At, e.Id");
    c.sessions =
        d.select("SELECT c.Name, s.Start, s.End, s.Day FROM PlaySession s JOIN Child c ON c.Id = s.Child "
                 "ORDER BY c.Name, s.Start");
    c.summaries = d.select("SELECT c.Name, s.Day, s.Activity, s.Kind, s.Item, s.Outcome, s.Events, s.Clean, "
                           "s.Seconds, s.Count FROM DailySummary s JOIN Child c ON c.Id = s.Child "
                           "ORDER BY c.Name, s.Day, s.Activity, s.Kind, s.Item, s.Outcome");
    c.totals = d.select("SELECT c.Name, a.Text, i.Text, t.Played, t.Clean, t.Failed, t.Right, t.Seconds, "
                        "t.LastDay, t.CleanDay1, t.CleanDay2, t.LastFailDay FROM ItemTotal t "
                        "JOIN Child c ON c.Id = t.Child JOIN Word a ON a.Id = t.Activity "
                        "JOIN Word i ON i.Id = t.Item ORDER BY 1, 2, 3");
    return c;
}

// A device where two children played: old days rolled up, awkward names and data.
void fill(RecordStore& s) {
    // Seven events go in, five for Asha and two for रवि. The roll-up on 10 March 2026 takes only
    // the one from January 2025, leaving six events and one summary. The ASSERT at the end needs a
    // void function, and its failure leaves fill but not the test that called it.
    const auto asha = s.addChild("Asha \"Ashu\", jr", 0, "LKG").id;
    const auto ravi = s.addChild("रवि", 3, "UKG").id;
    std::vector<StampedEvent> e;
    e.push_back({tracingDone("capital:A", 0, 0, 10.25, 0.2, {{0, 0, true}, {1, 1.5f, true}}), asha,
                 localMs(2025, 1, 5)});
    e.push_back({tracingDone("capital:A", 0, 0, 9, 0.2), asha, localMs(2026, 3, 8)});
    e.push_back({strokeOutcome("capital:B", 1, outcome::SlidOff, 1, 2, 2, 0.9), asha, localMs(2026, 3, 9)});
    e.push_back({quizAnswer("EnglishQuiz", "Q", "line\nbreak, \"quoted\"", false, true, 2.5), asha,
                 localMs(2026, 3, 9)});
    e.push_back({matchThreeGame(1200, 30, 95.5), asha, localMs(2026, 3, 9)});
    e.push_back({pairMatched("LKGRealDilemma", "Lion / roar", 2, 7), ravi, localMs(2026, 3, 9)});
    e.push_back({modelViewed("Elephant"), ravi, localMs(2026, 3, 9)});
    s.append(e,
             std::vector<RecordStore::SessionSpan>{{asha, localMs(2026, 3, 9), localMs(2026, 3, 9) + 600000},
                                                   {ravi, localMs(2026, 3, 9, 11), localMs(2026, 3, 9, 12)}});
    ASSERT_EQ(s.rollUp(localMs(2026, 3, 10)), 1);
}

// Counts stored event rows without joining Child, so it also sees events of child 0 and rows left
// without a child, which contents would leave out.
std::size_t eventCount(RecordStore& s) {
    return static_cast<std::size_t>(
        std::get<std::int64_t>(s.db().select("SELECT count(*) FROM EventRow")[0][0]));
}

} // namespace

TEST(RecordCsv, AnExportImportedOnAFreshDeviceHoldsTheSameAndASecondImportAddsNothing) {
    Folder a, b, out;
    RecordStore from(a.dir / "UserDatabase.db");
    fill(from);
    // The export subdirectory does not exist yet, since Folder makes only its parent; the export
    // has to create it.
    auto ex = csv::exportTo(from, out.dir / "export");
    ASSERT_EQ(ex.error, "");
    EXPECT_EQ(ex.children, 2u);
    EXPECT_EQ(ex.events, 6u);
    EXPECT_EQ(ex.sessions, 2u);
    EXPECT_EQ(ex.summaries, 1u);
    // Masking with perms::all keeps just the nine read, write and execute bits, so the check
    // demands exactly 0600: nobody but the owner may open the exported files.
    for (const char* f : {"Child.csv", "LearningEvent.csv", "PlaySession.csv", "DailySummary.csv"})
        EXPECT_EQ(fs::status(out.dir / "export" / f).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << f;

    RecordStore to(b.dir / "UserDatabase.db");
    auto im = csv::importFrom(to, out.dir / "export");
    ASSERT_EQ(im.error, "");
    EXPECT_EQ(im.childrenAdded, 2u);
    EXPECT_EQ(im.events, 6u);
    EXPECT_EQ(im.summaries, 1u);
    const Contents before = contents(from);
    EXPECT_EQ(contents(to), before);
    // Seven events make six totals because the two for capital:A share one. The one from 2025 is
    // still counted there after its roll-up.
    ASSERT_EQ(before.totals.size(), 6u); // A, B, Q, the board, the pair, the model

    im = csv::importFrom(to, out.dir / "export");
    ASSERT_EQ(im.error, "");
    EXPECT_EQ(im.childrenMerged, 2u);
    // Counts cannot be negative, so a zero sum means all four are zero.
    EXPECT_EQ(im.childrenAdded + im.events + im.sessions + im.summaries, 0u);
    // Six events, two sessions and one summary were recognised as already held. Merged children
    // are counted apart and are not duplicates.
    EXPECT_EQ(im.duplicates, 6u + 2u + 1u);
    EXPECT_EQ(contents(to), before);
}

TEST(RecordCsv, AChildOfTheSameNameAndPictureIsMergedAndOnlyNewEventsJoin) {
    Folder a, b, out;
    RecordStore from(a.dir / "UserDatabase.db");
    fill(from);
    ASSERT_EQ(csv::exportTo(from, out.dir / "export").error, "");
    RecordStore to(b.dir / "UserDatabase.db");
    // The grade is empty here but LKG in the export, and the child must still merge: only name and
    // picture decide who it is.
    const auto asha = to.addChild("Asha \"Ashu\", jr", 0, "").id;
    const auto other = to.addChild("रवि", 5, "").id; // another picture: another child
    // The first event equals one from fill in child, time and arguments, so it is the single
    // duplicate expected below. The second exists only on this device and must outlive the import.
    to.append({{matchThreeGame(1200, 30, 95.5), asha, localMs(2026, 3, 9)},
               {matchThreeGame(50, 10, 20), asha, localMs(2026, 3, 11)}},
              RecordStore::SessionSpan{});
    auto im = csv::importFrom(to, out.dir / "export");
    ASSERT_EQ(im.error, "");
    EXPECT_EQ(im.childrenMerged, 1u);
    EXPECT_EQ(im.childrenAdded, 1u);
    EXPECT_EQ(im.duplicates, 1u);
    // Two events were here already, and five of the six exported ones are new.
    EXPECT_EQ(eventCount(to), 2u + 5u);
    auto kids = to.children();
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0].id, asha);
    EXPECT_EQ(kids[1].id, other);
    EXPECT_EQ(kids[2].picture, 3);
    auto best = to.db().select("SELECT max(Best) FROM ItemTotal WHERE Child = ?", {asha});
    // The best of 1200 and 50 stays 1200: the repeated game is not added up to 2400, and the
    // later, lower one does not replace it.
    EXPECT_EQ(std::get<std::int64_t>(best[0][0]), 1200);
}

TEST(RecordCsv, FieldsQuotedAsWrittenAreReadBack) {
    csv::Table t;
    // The byte order mark is a literal of its own because a hex escape takes every hex digit that
    // follows, and the a of the header would be read as part of it.
    ASSERT_EQ(csv::parse("\xEF\xBB\xBF"
                         "a,b,c\r\n"
                         "1,\"x, y\",\"he said \"\"hi\"\"\"\r\n"
                         "\n"
                         "2,\"two\nlines\",\n"
                         "3, spaced ,last",
                         t),
              "");
    EXPECT_EQ(t.header, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[0], (std::vector<std::string>{"1", "x, y", "he said \"hi\""}));
    EXPECT_EQ(t.rows[1], (std::vector<std::string>{"2", "two\nlines", ""}));
    EXPECT_EQ(t.rows[2], (std::vector<std::string>{"3", " spaced ", "last"}));
    EXPECT_EQ(t.lines, (std::vector<std::size_t>{2, 4, 6}));
    // The second column keeps the line from being blank when the value is empty. The same table is
    // used for each parse, so one row afterwards also shows that parse replaces the old rows.
    for (std::string v : {"plain", "a,b", "say \"x\"", "two\r\nlines", " edge", ""}) {
        ASSERT_EQ(csv::parse("h,g\n" + csv::field(v) + ",z\n", t), "") << v;
        ASSERT_EQ(t.rows.size(), 1u);
        EXPECT_EQ(t.rows[0][0], v);
    }
}

struct BadCase {
    const char* name;
    std::string table;    // the file changed
    std::string contents; // its text
    const char* says;     // part of the error
};

class BadCsv : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCsv, IsRefusedWithWhereAndTheDeviceKeepsWhatItHad) {
    const BadCase& c = GetParam();
    Folder a, b;
    RecordStore to(b.dir / "UserDatabase.db");
    fill(to);
    const Contents before = contents(to);
    // Mira is not among the children fill adds, so a child kept from a refused import would show
    // in the comparison.
    const std::string children = "Id,Name,Picture,Grade,Created\r\n1,Mira,2,LKG,0\r\n";
    std::vector<std::pair<std::string, std::string>> files{{"Child", children}};
    // A good event first, so a refusal must undo what was already written.
    const std::string events = "Child,At,Day,Activity,Kind,Item,Outcome,Seconds,Count,Data\r\n"
                               "1,1773050000000,20260309,quiz,answer,Q,wrong,2,0,\r\n";
    if (c.table == "Child")
        files[0].second = c.contents;
    else
        files.push_back({"LearningEvent", events + c.contents});
    // Low enough for short inputs to cross: one case has a field of 400 characters, another sends
    // 61 rows counting the good one.
    csv::Limits small;
    small.maxField = 300;
    small.maxRows = 50;
    auto im = csv::importTexts(to, files, small);
    // An import that wrongly succeeds fails here too, since no expected message can be found in an
    // empty error.
    EXPECT_NE(im.error.find(c.says), std::string::npos) << im.error;
    EXPECT_EQ(contents(to), before);
    // The store goes on: a good event after the refusal is written whole.
    to.append({{modelViewed("Lion"), 0, localMs(2026, 3, 10)}}, RecordStore::SessionSpan{});
    EXPECT_EQ(eventCount(to), before.events.size() + 1);
}

// Its length comes from the array: the NUL inside stops strlen, and a hand count read past the end.
constexpr char kNulRow[] = "1,1773050000000,20260309,quiz,answer,Q\0,wrong,2,0,\r\n";

// The item runs from Q0 to Q59, so no two rows are the same event and the row limit is what they
// meet.
std::string manyRows() {
    std::string s;
    for (int i = 0; i < 60; ++i)
        s += "1,1773050000000,20260309,quiz,answer,Q" + std::to_string(i) + ",wrong,2,0,\r\n";
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadCsv,
    ::testing::Values(
        BadCase{"Empty", "Child", "", "Child.csv the file is empty"},
        BadCase{"OnlyAByteOrderMark", "Child", "\xEF\xBB\xBF", "the file is empty"},
        BadCase{"NoIdColumn", "Child", "Name,Picture,Grade,Created\r\nMira,2,LKG,0\r\n", "has no column Id"},
        BadCase{"ChildListedTwice", "Child", "Id,Name,Picture,Grade,Created\r\n1,A,2,,0\r\n1,B,3,,0\r\n",
                "Child.csv line 3: child 1 is listed twice"},
        BadCase{"PictureOutOfRange", "Child", "Id,Name,Picture,Grade,Created\r\n1,Mira,12,LKG,0\r\n",
                "line 2: Picture is out of range"},
        BadCase{"UnclosedQuote", "LearningEvent", "1,1773050000000,20260309,quiz,answer,\"Q,wrong,2,0,\r\n",
                "line 3: a quoted field is not closed"},
        BadCase{"QuoteInsideAField", "LearningEvent",
                "1,17730\"50000000,20260309,quiz,answer,Q,wrong,2,0,\r\n", "a quote inside a field"},
        BadCase{"TooFewFields", "LearningEvent", "1,1773050000000,20260309\r\n",
                "3 fields where the header has 10"},
        BadCase{"TimeNotANumber", "LearningEvent", "1,soon,20260309,quiz,answer,Q,wrong,2,0,\r\n",
                "LearningEvent.csv line 3: At is not a whole number"},
        BadCase{"NotADay", "LearningEvent", "1,1773050000000,20261340,quiz,answer,Q,wrong,2,0,\r\n",
                "Day is not a day"},
        BadCase{"SecondsNotFinite", "LearningEvent",
                "1,1773050000000,20260309,quiz,answer,Q,wrong,inf,0,\r\n", "Seconds is not a number"},
        BadCase{"UnknownChild", "LearningEvent", "7,1773050000000,20260309,quiz,answer,Q,wrong,2,0,\r\n",
                "child 7 is not in Child.csv"},
        BadCase{"DataNotJson", "LearningEvent", "1,1773050000000,20260309,quiz,answer,Q,wrong,2,0,{oops\r\n",
                "Data is not JSON"},
        BadCase{"NoActivity", "LearningEvent", "1,1773050000000,20260309,,answer,Q,wrong,2,0,\r\n",
                "Activity is empty"},
        BadCase{"NotUtf8", "LearningEvent", "1,1773050000000,20260309,quiz,answer,\xC3\x28,wrong,2,0,\r\n",
                "not UTF-8"},
        BadCase{"NulByte", "LearningEvent", std::string(kNulRow, sizeof kNulRow - 1), "a NUL byte"},
        BadCase{"FieldOverTheLimit", "LearningEvent",
                "1,1773050000000,20260309,quiz,answer," + std::string(400, 'x') + ",wrong,2,0,\r\n",
                "longer than the limit"},
        BadCase{"RowsOverTheLimit", "LearningEvent", manyRows(), "more than 50 rows"}),
    [](const auto& info) { return std::string(info.param.name); });
