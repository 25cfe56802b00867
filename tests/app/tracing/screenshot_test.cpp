// What the child sees, in a portrait phone and a landscape window: the letter's body, the
// guide of the current stroke and the travelling hand are all on screen. Each is checked by
// drawing the frame with and without it and finding where the pixels change, so the test
// does not depend on colours or on a golden picture. The screenshots are kept for people.
#include "support/shipped_content.h"

#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "tracing/PathDrawer.h"
#include "tracing/PathGenerateHandler.h"
#include "tracing_menu/MenuNavigationState.h"

#include <gtest/gtest.h>

#include <functional>

using slate::Color;
using slate::GameObject;
using slate::Rect;
using slate::Vec2;

namespace {

const char* kScene = "Alphabet Tracing MainGame";

struct Shot {
    int width, height;
    const char* name;
    const char* menu;
    int index;
    const char* item; // path of the item under "Item_Trace"
};

void PrintTo(const Shot& s, std::ostream* os) {
    *os << s.name;
}

float difference(Color a, Color b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

class TracingScreen : public ::testing::TestWithParam<Shot> {
  protected:
    void SetUp() override {
        slate::testing::FixtureOptions o;
        o.width = GetParam().width;
        o.height = GetParam().height;
        f = std::make_unique<slate::testing::SceneFixture>(o);
        ASSERT_TRUE(f->renderer());
        MenuNavigationState::PreviousMenu(GetParam().menu);
        f->prefs().setInt(std::string(GetParam().menu) == "numbers" ? "SelectedNumberIndex"
                                                                    : "SelectedLetterIndex",
                          GetParam().index);
        ASSERT_TRUE(f->load(kScene));
        f->seconds(0.6); // the hand is on its way down the first stroke
    }

    // Pixel rectangle (top-left origin) of a world rectangle, clipped to the screen.
    Rect pixels(Rect world) {
        Vec2 a = f->worldToPixel({world.x, world.y + world.h});
        Vec2 b = f->worldToPixel({world.x + world.w, world.y});
        float x0 = std::max(0.f, a.x), y0 = std::max(0.f, a.y);
        float x1 = std::min<float>(f->width(), b.x), y1 = std::min<float>(f->height(), b.y);
        return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }

    // Pixels of `area` (sampled every `stride`) that change when `hide` is applied.
    int changedPixels(Rect area, const std::function<void(bool)>& hide, int stride = 3) {
        auto* r = f->renderer();
        r->drawFrame(f->engine());
        std::vector<Color> with;
        for (int y = static_cast<int>(area.y); y < area.y + area.h; y += stride)
            for (int x = static_cast<int>(area.x); x < area.x + area.w; x += stride)
                with.push_back(r->readPixel(x, y));
        hide(true);
        r->drawFrame(f->engine());
        int changed = 0;
        size_t k = 0;
        for (int y = static_cast<int>(area.y); y < area.y + area.h; y += stride)
            for (int x = static_cast<int>(area.x); x < area.x + area.w; x += stride)
                changed += difference(with[k++], r->readPixel(x, y)) > 0.15f ? 1 : 0;
        hide(false);
        r->drawFrame(f->engine());
        return changed;
    }

    slate::render::SpriteRenderer* spriteOf(const std::string& path) {
        GameObject* o = f->scene().find(path);
        return o ? o->getComponent<slate::render::SpriteRenderer>() : nullptr;
    }

    std::unique_ptr<slate::testing::SceneFixture> f;
};

TEST_P(TracingScreen, LetterGuideAndHandAreOnScreen) {
    const Shot& shot = GetParam();
    std::string file = slate::testing::screenshotFile(std::string("tracing_") + shot.name + ".png");
    ASSERT_TRUE(f->screenshot(file)) << file;

    std::string item = std::string("Item_Trace/") + shot.item;
    auto* fill = spriteOf(item + "/Tracing Fill (15)");
    auto* guide = spriteOf(item + "/Guides/Guide 1");
    auto* hand = spriteOf("Hand Guide");
    ASSERT_TRUE(fill && guide && hand);
    ASSERT_TRUE(hand->gameObject().activeSelf());

    // The whole item fits on screen, and is large: at least 30 % of the short side tall
    // (small letters are half as tall as capitals, as on a handwriting line).
    Rect letter = fill->bounds();
    Rect onScreen = pixels(letter);
    Vec2 full = f->worldToPixel({letter.x, letter.y + letter.h});
    Vec2 fullEnd = f->worldToPixel({letter.x + letter.w, letter.y});
    EXPECT_GE(full.x, 0);
    EXPECT_GE(full.y, 0);
    EXPECT_LE(fullEnd.x, shot.width);
    EXPECT_LE(fullEnd.y, shot.height);
    EXPECT_GT(onScreen.h, 0.3f * std::min(shot.width, shot.height));

    int area = static_cast<int>(onScreen.w * onScreen.h / 9);
    int body = changedPixels(onScreen, [&](bool h) { fill->setEnabled(!h); });
    EXPECT_GT(body, area / 20) << "the letter's body";

    int dashes = changedPixels(pixels(guide->bounds()), [&](bool h) { guide->setEnabled(!h); });
    EXPECT_GT(dashes, 150) << "the first stroke's guide";

    Rect handArea = pixels(hand->bounds());
    EXPECT_GT(handArea.w * handArea.h, 0) << "the hand is inside the screen";
    int handPixels = changedPixels(handArea, [&](bool h) { hand->setEnabled(!h); });
    EXPECT_GT(handPixels, 200) << "the hand";

    // The hand's fingertip is on the first stroke.
    auto* first = PathGenerateHandler::Instance->pathAt(0)->getComponent<PathDrawer>();
    Vec2 tip = hand->transform().position().xy();
    float nearest = 1e9f;
    for (auto& p : first->path.points)
        nearest = std::min(nearest, Vec2::distance(p, tip));
    EXPECT_LT(nearest, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(
    Orientations, TracingScreen,
    ::testing::Values(Shot{1080, 1920, "portrait", "capital", 0, "Item_Sprite/A"},
                      Shot{1920, 1080, "landscape", "capital", 0, "Item_Sprite/A"},
                      Shot{1080, 1920, "portrait_small_g", "small", 6, "Item_Sprite_Small/g"},
                      Shot{1920, 1080, "landscape_number_42", "numbers", 42, "Item_Sprite_Number/42"},
                      Shot{1080, 1920, "portrait_small_i", "small", 8, "Item_Sprite_Small/i"},
                      Shot{1920, 1080, "landscape_small_g", "small", 6, "Item_Sprite_Small/g"},
                      Shot{1920, 1080, "landscape_E", "capital", 4, "Item_Sprite/E"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
