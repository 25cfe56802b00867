// The progress report: one PDF page per child with its name, the grid's legend, the chart's
// days and the practise-next items as real text (read back with poppler's pdftotext), Hindi
// shaped; a PNG of the first page that shows the grid's colours; both files private.
#include "progress/ChildrenEditor.h"
#include "progress/ProgressView.h"
#include "progress/Report.h"
#include "progress_support.h"

#include <cairo.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace progress_test;
using namespace slate::record;
namespace fs = std::filesystem;

namespace {

// Output of a command line of our own (quoted paths under the test's temp folder).
std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buf;
        std::size_t n;
        // fread may return less than a full buffer, so only the n bytes read are appended; 0 ends
        // the loop at the end of the output.
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
            out.append(buf.data(), n);
        ::pclose(p);
    }
    return out;
}

bool havePoppler() {
    return !run("command -v pdftotext && command -v pdfinfo").empty();
}

int mode(const fs::path& p) {
    struct stat st {};
    // The mask leaves the permission bits and drops the file type. A file that cannot be read
    // gives -1, which equals no expected mode.
    return ::stat(p.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// How many pixels of the picture are close to a colour.
int pixelsNear(cairo_surface_t* s, unsigned rgb) {
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The stride counts bytes and may be wider than the row's pixels, so the row is found
            // on the byte pointer and only then x is added in 32-bit pixels.
            const auto* px = reinterpret_cast<const std::uint32_t*>(d + y * stride) + x;
            const int r = (*px >> 16) & 255, g = (*px >> 8) & 255, b = *px & 255;
            // Each channel may be off by at most 7: for a wanted blue of 0x5C, which is 92, the
            // values 85 to 99 count. This takes in slight differences from drawing but not another
            // colour of the grid.
            if (std::abs(r - static_cast<int>((rgb >> 16) & 255)) < 8 &&
                std::abs(g - static_cast<int>((rgb >> 8) & 255)) < 8 &&
                std::abs(b - static_cast<int>(rgb & 255)) < 8)
                ++n;
        }
    return n;
}

} // namespace

TEST(ProgressReport, OnePagePerChildWithItsNameGridChartAndPractiseNextAndAPictureOfThePage) {
    ASSERT_TRUE(havePoppler()) << "poppler-utils (pdftotext, pdfinfo) is missing: run tools/install-deps.sh";
    // The report is drawn apart from the screen, so a device that renders nothing is enough.
    SceneFixture f(slate::testing::nullRender());
    ASSERT_TRUE(settle(f));
    auto asha = addChild(f, "Asha", 0, "LKG");
    // A Devanagari name checks that shaped text can still be read back from the PDF as the same
    // characters.
    auto ravi = addChild(f, "रवि", 1, "UKG");
    record(f).run<bool>(
        [&](RecordStore& s) {
            const std::int64_t now = record(f).wallClock();
            std::vector<StampedEvent> e;
            e.push_back({tracingDone("capital:A", 0, 0, 10, 0.2), asha.id, now - 86400000});
            e.push_back({tracingDone("capital:A", 0, 0, 9, 0.2), asha.id, now});
            // This one slide-off is what the report later lists as "B: 1 restarts", and the wrong
            // quiz answer below as "Q (1 times)". A change to these events changes the expected
            // words.
            e.push_back({strokeOutcome("capital:B", 1, outcome::SlidOff, 1, 0, 2, 0.9), asha.id, now});
            e.push_back({tracingDone("capital:B", 1, 0, 15, 0.4), asha.id, now});
            e.push_back({quizAnswer("EnglishQuiz", "Q", "O", false, true, 2), asha.id, now});
            // Traced on one day only, so the 7 counts as practised and not as learnt, which the
            // colours of the picture rest on at the end.
            e.push_back({tracingDone("number:7", 0, 0, 9, 0.2), ravi.id, now});
            s.append(e, RecordStore::SessionSpan{asha.id, now - 25 * 60000, now});
            return true;
        },
        [](const auto&) {});
    ASSERT_TRUE(settle(f));
    ChildrenEditor::shownChild = ravi.id; // the child shown comes first
    ASSERT_TRUE(f.load("Progress"));
    ASSERT_TRUE(settle(f));
    auto* view = f.engine().findObjectOfType<ProgressView>();
    ASSERT_NE(view, nullptr);
    view->SaveReport();
    ASSERT_TRUE(settle(f));
    ASSERT_TRUE(settle(f));
    ASSERT_FALSE(view->savedReport().empty()) << labelText(f, "Canvas/Page/Viewport/Content/ReportStatus");
    const fs::path pdf = view->savedReport();
    fs::path png = pdf;
    // The picture lies beside the PDF under the same name, so its path is derived from the one the
    // view reports.
    png.replace_extension(".png");
    EXPECT_EQ(pdf.parent_path(), f.engine().dataDir() / "reports");
    EXPECT_EQ(pdf.filename().string().find("Asha"), std::string::npos) << "no name in the file's name";
    EXPECT_EQ(mode(pdf), 0600);
    EXPECT_EQ(mode(png), 0600);
    EXPECT_EQ(mode(pdf.parent_path()), 0700);
    EXPECT_NE(labelText(f, "Canvas/Page/Viewport/Content/ReportStatus").find(pdf.filename().string()),
              std::string::npos);

    // run() hands its text to a shell, and the quotes keep the path one argument.
    const std::string quoted = "'" + pdf.string() + "'";
    const std::string info = run("pdfinfo " + quoted);
    const auto pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // "Pages:" is 6 characters long, and atoi skips the blanks after it, so the number itself is
    // read. Two children make two pages.
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 2) << info;
    // Each page is read by itself (-f and -l name the same page, "-" prints to the output), which
    // shows that one child's name does not turn up on the other's page.
    const std::string first = run("pdftotext -layout -f 1 -l 1 " + quoted + " -");
    const std::string second = run("pdftotext -layout -f 2 -l 2 " + quoted + " -");
    EXPECT_NE(first.find("रवि"), std::string::npos) << first;
    EXPECT_EQ(first.find("Asha"), std::string::npos);
    EXPECT_NE(second.find("Asha"), std::string::npos) << second;
    for (const char* words :
         {"Letters and numbers", "Practising", "Can do it", "Minutes played, last 14 days", "Practise next",
          "Difficult", "Q (1 times)", "B: 1 restarts", "All activities"})
        EXPECT_NE(second.find(words), std::string::npos) << words << " in\n" << second;
    const int today = RecordStore::dayOf(record(f).wallClock());
    char dayLabel[8];
    // The day is a number ending in month and day: for one ending in 0309, % 100 gives 9 and / 100
    // % 100 gives 3, so the label is "09/03". Its 5 characters and the closing zero fit the
    // buffer.
    std::snprintf(dayLabel, sizeof dayLabel, "%02d/%02d", today % 100, today / 100 % 100);
    EXPECT_NE(second.find(dayLabel), std::string::npos) << "the chart's last day";

    // The picture is the first page, Ravi's: 7 practised (yellow), nothing learnt (blue only in
    // the legend), the other items grey.
    cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
    // cairo returns an error surface and not null when the file cannot be read, so the status has
    // to be checked before the size and the pixels.
    ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(picture), 1191);
    EXPECT_EQ(cairo_image_surface_get_height(picture), 1684);
    EXPECT_GT(pixelsNear(picture, 0xFFD45C), 500) << "7 is practised";
    // The limit leaves room for the legend's swatch, while the yellow above has to cover more than
    // this whole allowance.
    EXPECT_LT(pixelsNear(picture, 0x5B9BF0), 400) << "nothing learnt: only the legend's swatch is blue";
    EXPECT_GT(pixelsNear(picture, 0xE4E4EA), 20000) << "the items not tried";
    cairo_surface_destroy(picture);
}
