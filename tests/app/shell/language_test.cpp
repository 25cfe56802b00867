// The grown-ups' language: the switch on the first screen and the class choice changes every
// catalogue text at once and is remembered across a relaunch.
#include "support/scene_fixture.h"

#include "engine/core/messages.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

namespace {

using slate::testing::SceneFixture;

bool tapObject(SceneFixture& f, slate::GameObject* obj) {
    if (!obj) return false;
    auto* rt = obj->getComponent<slate::ui::RectTransform>();
    if (!rt) return false;
    slate::Rect r = rt->worldRect(); // pixels, origin bottom-left
    f.tap(r.x + r.w / 2, static_cast<float>(f.height()) - (r.y + r.h / 2));
    return true;
}

std::string shown(SceneFixture& f, const std::string& path) {
    auto* obj = f.scene().find(path);
    auto* l = obj ? obj->getComponent<slate::ui::Label>() : nullptr;
    return l ? l->shownText() : "<no label at " + path + ">";
}

bool ticked(SceneFixture& f, const std::string& pill) {
    return f.scene().find("Canvas/Language/" + pill + "/Mark")->activeSelf();
}

TEST(LanguageSwitch, ATapOnHindiChangesTheScreenAtOnceAndARelaunchKeepsIt) {
    for (const char* sceneName : {"Start", "ClassSelection"}) {
        SCOPED_TRACE(sceneName);
        SceneFixture f;
        f.prefs().setInt("RegistrationCompleted", 0);
        ASSERT_TRUE(f.load(sceneName));
        f.steps(3);
        const std::string heading =
            std::string(sceneName) == "Start" ? "Canvas/Layout/Welcome/Hello" : "Canvas/Title/Text";
        const std::string english = shown(f, heading);
        EXPECT_TRUE(ticked(f, "EN"));
        EXPECT_FALSE(ticked(f, "HI"));

        ASSERT_TRUE(tapObject(f, f.scene().find("Canvas/Language/HI")));
        f.steps(2);
        EXPECT_EQ(slate::messages(f.engine()).language(), "hi");
        EXPECT_NE(shown(f, heading), english);
        EXPECT_EQ(shown(f, heading),
                  slate::tr(f.engine(), std::string(sceneName) == "Start" ? "start.hello" : "classes.title"));
        EXPECT_TRUE(ticked(f, "HI"));
        EXPECT_FALSE(ticked(f, "EN"));

        f.relaunch();
        ASSERT_TRUE(f.load(sceneName));
        f.steps(3);
        EXPECT_EQ(slate::messages(f.engine()).language(), "hi");
        EXPECT_TRUE(ticked(f, "HI"));

        ASSERT_TRUE(tapObject(f, f.scene().find("Canvas/Language/EN")));
        f.steps(2);
        EXPECT_EQ(shown(f, heading), english);
    }
}

} // namespace
