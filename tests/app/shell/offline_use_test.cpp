// The grown-ups' "Offline use" screen: reached from the Children screen through the adult gate;
// on the desktop it says everything is on the device; in the page it follows what the page
// reports as packages are kept and the browser answers, and its setting is a preference that
// holds after a restart and is handed to the page when changed.
#include "tests/support/shipped_content.h"

#include "engine/core/messages.h"
#include "engine/platform/offline.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

using slate::platform::OfflineKeeper;
using slate::platform::OfflineState;
using slate::testing::FixtureOptions;
using slate::testing::SceneFixture;

const std::string kPage = "Canvas/Page/Viewport/Content/";

// Stands in for the page: answers what a test sets and notes what it was told.
struct PageKeeper : OfflineKeeper {
    OfflineState now;
    std::vector<bool> told;
    OfflineState state() const override { return now; }
    void keepEverythingChanged(bool on) override { told.push_back(on); }
};

std::string shown(SceneFixture& f, const std::string& path) {
    auto* o = f.scene().find(path);
    auto* l = o ? o->getComponent<slate::ui::Label>() : nullptr;
    return l ? l->shownText() : "<no label at " + path + ">";
}

bool active(SceneFixture& f, const std::string& path) {
    auto* o = f.scene().find(path);
    return o && o->activeInHierarchy();
}

// Which pill of the setting shows the tick (-1: none, -2: both).
int ticked(SceneFixture& f) {
    int found = -1;
    for (int i = 0; i < 2; ++i)
        if (active(f, kPage + "KeepSetting/Choices/Choice" + std::to_string(i) + "/Icon"))
            found = found == -1 ? i : -2;
    return found;
}

void click(SceneFixture& f, const std::string& path) {
    auto* o = f.scene().find(path);
    auto* b = o ? o->getComponent<slate::ui::Button>() : nullptr;
    ASSERT_NE(b, nullptr) << path;
    b->click();
    f.steps(2);
}

PageKeeper* inThePage(SceneFixture& f) {
    return f.engine().add(std::make_unique<PageKeeper>());
}

OfflineState comingIn() {
    OfflineState s;
    s.kept = OfflineState::Kept::MayBeCleared;
    s.packagesLeft = 3;
    s.packagesTotal = 20;
    s.bytesLeft = 12'340'000;
    s.metered = true;
    return s;
}

} // namespace

TEST(OfflineUseScreen, TheChildrenScreenOpensItThroughTheGateAndOnTheDesktopEverythingIsHere) {
    SceneFixture f;
    ASSERT_TRUE(f.load("Children"));
    f.steps(20);
    click(f, "Canvas/OfflineUse");
    f.steps(20);
    EXPECT_EQ(f.engine().activeSceneName(), "Children") << "opened without the gate";
    ASSERT_TRUE(f.answerAdultGate());
    f.steps(40);
    ASSERT_EQ(f.engine().activeSceneName(), "OfflineUse");
    EXPECT_EQ(shown(f, kPage + "Storage"), slate::tr(f.engine(), "offline.desktop_storage"));
    EXPECT_EQ(shown(f, kPage + "Content"), slate::tr(f.engine(), "offline.desktop_content"));
    // Nothing is fetched on the desktop: the setting would change nothing.
    EXPECT_FALSE(active(f, kPage + "KeepSetting"));
}

TEST(OfflineUseScreen, InThePageItFollowsWhatIsKeptAndTheSettingHoldsAfterARestart) {
    FixtureOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / ("slate-offline-use-" + std::to_string(::getpid()));
    std::filesystem::remove_all(o.dataDir);
    {
        SceneFixture f(o);
        auto* page = inThePage(f);
        page->now = comingIn();
        ASSERT_TRUE(f.load("OfflineUse"));
        f.steps(5);
        EXPECT_TRUE(active(f, kPage + "KeepSetting"));
        EXPECT_EQ(shown(f, kPage + "Storage"), slate::tr(f.engine(), "offline.may_clear"));
        EXPECT_EQ(shown(f, kPage + "Content"),
                  "Not ready offline yet: 3 of 20 parts (12.3 MB) still to fetch.\n" +
                      slate::tr(f.engine(), "offline.metered"));
        EXPECT_EQ(ticked(f), 0) << "off until the grown-ups turn it on";

        // A browser that cannot say is not taken for one that keeps the data.
        page->now.kept = OfflineState::Kept::Unknown;
        page->changed();
        f.steps(1);
        EXPECT_EQ(shown(f, kPage + "Storage"), slate::tr(f.engine(), "offline.kept_unknown"));

        // The page says what changed; the screen reads it on its next frame.
        page->now.kept = OfflineState::Kept::ForGood;
        page->now.packagesLeft = 1;
        page->now.bytesLeft = 20'000;
        page->changed();
        f.steps(1);
        EXPECT_EQ(shown(f, kPage + "Storage"), slate::tr(f.engine(), "offline.kept_for_good"));
        EXPECT_EQ(shown(f, kPage + "Content"),
                  "Not ready offline yet: 1 of 20 parts (0.1 MB) still to fetch.\n" +
                      slate::tr(f.engine(), "offline.metered"))
            << "what is left never reads as nothing";

        // On: the page is told at once, and mobile data no longer holds anything back.
        click(f, kPage + "KeepSetting/Choices/Choice1");
        EXPECT_EQ(page->told, std::vector<bool>{true});
        EXPECT_EQ(ticked(f), 1);
        EXPECT_EQ(shown(f, kPage + "Content"),
                  "Not ready offline yet: 1 of 20 parts (0.1 MB) still to fetch.");

        page->now.ready = true;
        page->now.packagesLeft = 0;
        page->changed();
        f.steps(1);
        EXPECT_EQ(shown(f, kPage + "Content"), slate::tr(f.engine(), "offline.ready"));
    }
    // Saved when chosen (the page reads the file before it fetches anything at its next start).
    std::ifstream in(o.dataDir / "prefs.json");
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("\"KeepEverythingOffline\": 1"), std::string::npos) << saved;
    {
        SceneFixture f(o);
        auto* page = inThePage(f);
        page->now = comingIn();
        ASSERT_TRUE(f.load("OfflineUse"));
        f.steps(5);
        EXPECT_EQ(ticked(f), 1);
        click(f, kPage + "KeepSetting/Choices/Choice0");
        EXPECT_EQ(page->told, std::vector<bool>{false});
        EXPECT_EQ(ticked(f), 0);
        EXPECT_NE(shown(f, kPage + "Content").find(slate::tr(f.engine(), "offline.metered")),
                  std::string::npos);
    }
    std::filesystem::remove_all(o.dataDir);
}
