// The report's drawing is a module: a device where nobody asked for a report maps none of
// cairo (nor pixman, fontconfig or the module), however long its screens are used; the first
// report opens it. A program of its own, since the report's own test reads pictures with cairo.
#include "progress/ChildrenEditor.h"
#include "progress/ProgressView.h"
#include "progress_support.h"

#include "engine/core/module.h"
#include "engine/render/renderer.h"

using namespace progress_test;
using slate::modules::mapped;

TEST(ReportModule, StartAndTheProgressPageMapNoCairoUntilAReportIsAsked) {
    SceneFixture f; // drawn in software, as on a phone
    ASSERT_TRUE(f.load("Start"));
    ASSERT_TRUE(settle(f));
    auto asha = addChild(f, "Asha", 0, "LKG");
    ChildrenEditor::shownChild = asha.id;
    ASSERT_TRUE(f.load("Progress"));
    ASSERT_TRUE(settle(f));
    ASSERT_GT(f.engine().get<slate::render::Renderer>()->framesDrawn(), 0);
    for (const char* lib : {"libcairo", "libpixman", "libfontconfig", "libslate_report"})
        EXPECT_FALSE(mapped(lib)) << lib << " is mapped before any report was asked for";

    auto* view = f.engine().findObjectOfType<ProgressView>();
    ASSERT_NE(view, nullptr);
    view->SaveReport();
    ASSERT_TRUE(settle(f));
    ASSERT_TRUE(settle(f));
    EXPECT_FALSE(view->savedReport().empty()) << labelText(f, "Canvas/Page/Viewport/Content/ReportStatus");
    EXPECT_TRUE(mapped("libslate_report"));
    EXPECT_TRUE(mapped("libcairo"));
}
