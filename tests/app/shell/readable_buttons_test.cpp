// Pill buttons of every shipped screen: the white caption reads on its fill. White on a light
// pastel looks greyed out, so a grown-up takes a ready "Save and start" for a disabled one.
#include "tests/support/shipped_content.h"

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using slate::testing::sceneTestName;
using slate::testing::shippedSceneList;

double luminance(const slate::Color& c) {
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(const slate::Color& a, const slate::Color& b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void collect(slate::GameObject& o, const std::string& path, std::vector<std::string>& pale, int& pills) {
    const std::string here = path + "/" + o.name();
    auto* fill = o.getComponent<slate::ui::RoundedRect>();
    if (fill && fill->fill && o.getComponent<slate::ui::Button>()) {
        if (auto* caption = o.transform().find("Caption"))
            if (auto* label = caption->getComponent<slate::ui::Label>()) {
                ++pills;
                // Large bold captions: 3:1 is the floor for text of that size.
                double c = contrast(fill->color, label->color);
                if (c < 3.0) pale.push_back(here + " (" + std::to_string(c).substr(0, 4) + ":1)");
            }
    }
    for (auto* child : o.transform().children())
        collect(*child, here, pale, pills);
}

class EveryScreensPills : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryScreensPills, CaptionsReadOnTheirFill) {
    slate::testing::SceneFixture f(slate::testing::nullRender());
    ASSERT_TRUE(f.load(GetParam()));
    std::vector<std::string> pale;
    int pills = 0;
    for (auto* root : f.scene().roots())
        collect(*root, "", pale, pills);
    std::string list;
    for (auto& p : pale)
        list += "\n  " + p;
    EXPECT_TRUE(pale.empty()) << pale.size() << " of " << pills << " pills are pale:" << list;
}

INSTANTIATE_TEST_SUITE_P(App, EveryScreensPills, ::testing::ValuesIn(shippedSceneList()), sceneTestName);

} // namespace
