// Frames that ask for what is already on screen are not drawn again; what is shown must stay
// exactly what a full redraw gives, and every visible change must reach the screen.
#include "render_test_support.h"

#include "engine/core/routine.h"
#include "engine/render/line_renderer.h"
#include "engine/render/painter.h"
#include "engine/render/sprite_mask.h"
#include "engine/tween/tween.h"

#include <cstring>
#include <limits>
#include <vector>

namespace rendertest {
namespace {

// All pixels of the last frame, read through a screenshot.
std::vector<uint32_t> grab(slate::testing::SceneFixture& f, const std::string& name) {
    fs::path file = outputDir() / (name + ".png");
    EXPECT_TRUE(f.screenshot(file.string()));
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    std::vector<uint32_t> px(static_cast<size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&px[static_cast<size_t>(y) * s->w], static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                    s->w * 4u);
    SDL_FreeSurface(s);
    return px;
}

class Redraw : public RenderTest {
  protected:
    // Steps until a frame is kept, then checks that forcing a full redraw changes no pixel.
    void expectKeptFrameIsAFullRedraw(const std::string& label) {
        int guard = 0;
        do
            f.step();
        while (renderer().lastFrame().drew && ++guard < 10);
        ASSERT_FALSE(renderer().lastFrame().drew) << label << ": the picture never settled";
        auto kept = grab(f, "redraw-" + label + "-kept");
        renderer().invalidate();
        f.step();
        EXPECT_TRUE(renderer().lastFrame().drew);
        auto full = grab(f, "redraw-" + label + "-full");
        ASSERT_EQ(kept.size(), full.size());
        size_t differing = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            differing += kept[i] != full[i];
        EXPECT_EQ(differing, 0u) << label;
    }
};

TEST_F(Redraw, AKeptFrameIsExactlyWhatAFullRedrawShows) {
    struct Case {
        const char* label;
        std::function<void()> build;
    };
    const std::vector<Case> cases = {
        {"tinted-turned-sprites",
         [this] {
             sprite("A", "pictures/halves.png", {-1, 0, 0})->setColor({1, 0.8f, 0.6f, 0.7f});
             sprite("B", "pictures/big-stripes.png", {1, 0, 0})
                 ->gameObject()
                 .transform()
                 .setLocalRotation(25);
         }},
        {"masked-stamps",
         [this] {
             sprite("Letter", "pictures/white.png", {0, 0, 0})
                 ->setMaskInteraction(MaskInteraction::VisibleOutsideMask);
             GameObject* m = scene->createObject("Stamp");
             m->transform().setLocalPosition({0.2f, 0.1f, 0});
             m->addComponent<SpriteMask>()->size = {0.3f, 0.3f};
         }},
        {"shapes-text-lines",
         [this] {
             sketch([](DrawContext& c) {
                 c.painter.fillRoundRect({20, 20, 150, 80}, 18, Color{0.9f, 0.5f, 0.1f, 0.8f});
                 c.painter.strokeRoundRect({30, 120, 120, 60}, 12, 4, kWhite);
                 c.painter.fillCircle({300, 60}, 30.5f, Color{0.2f, 0.9f, 0.3f, 0.6f});
                 c.painter.drawLine({{200, 200}, {260, 240}, {330, 190}}, 9, Color{1, 1, 1, 0.5f});
                 TextStyle s;
                 s.size = 28;
                 s.color = Color{1, 1, 0.5f};
                 s.outlineWidth = 2;
                 c.painter.drawText("Ab कि", s, {150, 230, 240, 60});
             });
         }},
    };
    for (const Case& c : cases) {
        scene = &f.emptyScene();
        GameObject* cam = scene->createObject("Main Camera");
        cam->transform().setLocalPosition({0, 0, -10});
        camera = cam->addComponent<Camera>();
        camera->orthographicSize = 1.5f;
        camera->backgroundColor = kBackground;
        c.build();
        expectKeptFrameIsAFullRedraw(c.label);
    }
}

TEST_F(Redraw, AFrameDrawnInPartIsExactlyWhatAFullRedrawShows) {
    // A still screen under a moving hand, the way a tracing screen looks: only what the
    // changed calls covered (before and after) is drawn again, and the result must be the
    // full redraw's, pixel for pixel, however many such frames follow each other.
    sprite("Backdrop", "pictures/big-stripes.png", {0, 0, 0}, -5)->setSize({4, 3});
    auto* letter = sprite("Letter", "pictures/white.png", {0, 0, 0});
    letter->setColor({1, 0.9f, 0.7f, 0.9f});
    letter->setMaskInteraction(MaskInteraction::VisibleOutsideMask);
    auto* turned = sprite("Turned", "pictures/halves.png", {1.2f, 0.6f, 0}, 1);
    turned->gameObject().transform().setLocalRotation(25);
    auto* hand = sprite("Hand", "pictures/sides.png", {-1.5f, -1, 0}, 3);
    hand->setSize({0.5f, 0.5f});
    hand->setColor({1, 1, 1, 0.8f});
    std::string label = "1";
    std::vector<Vec2> trail{{40, 40}};
    sketch(
        [&](DrawContext& c) {
            TextStyle t;
            t.size = 30;
            t.outlineWidth = 2;
            t.halign = HAlign::Left;
            c.painter.drawText(label, t, {300, 10, 20, 40}); // grows out of its box
            c.painter.drawLine(trail, 6, Color{1, 0.2f, 0.2f, 0.7f});
            c.painter.fillCircle(trail.back(), 8, Color{0.2f, 1, 0.2f, 0.8f});
        },
        4);
    f.steps(3);
    const float screen = 400 * 300;
    for (int i = 1; i <= 24; ++i) {
        // One change at a time, each in its own corner.
        // (The trail and the hand change together too: calls far apart in the frame.)
        const bool handOnly = i % 4 == 0;
        if (handOnly || i % 4 == 2) {
            hand->gameObject().transform().setLocalPosition({-1.5f + 0.05f * i, -1 + 0.03f * i, 0});
            hand->gameObject().transform().setLocalRotation(i % 8 == 0 ? 5.f * i : 0.f);
        }
        if (i % 4 == 1) label += std::to_string(i);
        if (i % 4 == 2) trail.push_back({40 + 4.f * i, 40 + 5.f * (i % 3)});
        if (i % 4 == 3) {
            GameObject* m = scene->createObject("Stamp");
            m->transform().setLocalPosition({-0.4f + 0.04f * i, 0.1f, 0});
            m->addComponent<SpriteMask>()->size = {0.25f, 0.25f};
        }
        f.step();
        ASSERT_TRUE(renderer().lastFrame().drew) << i;
        const Rect r = renderer().lastFrame().redrawn;
        // A stamp changes the letter only where it lies.
        EXPECT_LT(r.w * r.h, handOnly || i % 4 == 3 ? screen / 10 : screen / 2) << i;
        if (i % 8 != 0) continue;
        auto part = grab(f, "redraw-part-" + std::to_string(i));
        renderer().invalidate();
        f.step();
        EXPECT_EQ(renderer().lastFrame().redrawn.w * renderer().lastFrame().redrawn.h, screen);
        auto full = grab(f, "redraw-part-full-" + std::to_string(i));
        ASSERT_EQ(part.size(), full.size());
        size_t differing = 0;
        int x0 = 9999, y0 = 9999, x1 = -1, y1 = -1;
        for (size_t k = 0; k < part.size(); ++k)
            if (part[k] != full[k]) {
                ++differing;
                int x = static_cast<int>(k % 400), y = static_cast<int>(k / 400);
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        EXPECT_EQ(differing, 0u) << "after frame " << i << ": in " << x0 << "," << y0 << " .. " << x1 << ","
                                 << y1;
    }
}

TEST_F(Redraw, APictureThatStoppedGrowingIsRedrawnFromItsSettledCopy) {
    // While a picture changes size every frame it is stretched on the fly; the first frame at
    // its final size still shows that stretch, so the next one must draw the resized copy.
    auto* s = sprite("Growing", "pictures/big-stripes.png", {0, 0, 0});
    for (float size : {0.9f, 1.1f, 1.3f, 1.37f}) {
        s->setSize({size, size});
        f.step();
        EXPECT_TRUE(renderer().lastFrame().drew);
    }
    f.step(); // same size again: drawn once more, now from the resized copy
    EXPECT_TRUE(renderer().lastFrame().drew);
    expectKeptFrameIsAFullRedraw("settled-size");
}

TEST_F(Redraw, ColoursThatStopFadingAreDrawnFromTheirBakedCopies) {
    // Fading colours are modulated while they change and baked into copies once they hold
    // still; the frame kept afterwards must match a full redraw exactly.
    auto* big = sprite("Panel", "pictures/big-stripes.png", {-1, 0, 0});
    big->setSize({1.7f, 1.7f});
    auto* turned = sprite("Turned", "pictures/halves.png", {1, 0.5f, 0});
    turned->gameObject().transform().setLocalRotation(30);
    float fade = 0;
    sketch([&fade](DrawContext& c) {
        Color warm{1, 0.6f + fade, 0.2f, 0.5f + fade};
        c.painter.fillRoundRect({230, 200, 140, 70}, 20, warm);
        c.painter.fillCircle({60, 250}, 25, warm);
        TextStyle s;
        s.color = warm;
        s.outlineWidth = 2;
        s.outlineColor = Color{0, 0, fade};
        s.shadowOffset = {3, 3};
        c.painter.drawText("Fade", s, {0, 0, 200, 60});
    });
    for (int i = 0; i < 6; ++i) {
        fade = 0.05f * static_cast<float>(i);
        big->setColor({1, 1 - fade, 0.8f, 1 - fade});
        turned->setColor({1 - fade, 1, 1, 1});
        f.step();
        EXPECT_TRUE(renderer().lastFrame().drew);
    }
    expectKeptFrameIsAFullRedraw("faded");
}

TEST_F(Redraw, EveryVisibleChangeDrawsTheNextFrame) {
    auto* red = sprite("Red", "pictures/white.png", {0, 0, 0});
    red->setColor(kRed);
    auto* text = sketch([](DrawContext&) {});
    std::string label = "one";
    text->fn = [&label](DrawContext& c) {
        TextStyle s;
        c.painter.drawText(label, s, {0, 0, 200, 60});
    };
    f.step();
    struct Change {
        const char* what;
        std::function<void()> apply;
        int x, y;
        Color expect;
    };
    const std::vector<Change> changes = {
        {"move",
         [&] {
             red->gameObject().transform().setLocalPosition({1, 0, 0});
         },
         300, 150, kRed},
        {"tint", [&] { red->setColor(kWhite); }, 300, 150, kWhite},
        {"picture", [&] { red->setSprite("pictures/blue.png"); }, 300, 150, kBlue},
        {"background", [&] { camera->backgroundColor = kYellow; }, 10, 290, kYellow},
        {"hide", [&] { red->setEnabled(false); }, 300, 150, kYellow},
        {"new object",
         [&] {
             sprite("Green", "pictures/white.png", {-1, 0, 0})->setColor(kGreen);
         },
         100, 150, kGreen},
        {"text", [&] { label = "two"; }, -1, -1, {}},
    };
    for (const Change& c : changes) {
        f.step();
        ASSERT_FALSE(renderer().lastFrame().drew) << "before " << c.what;
        c.apply();
        f.step();
        EXPECT_TRUE(renderer().lastFrame().drew) << c.what;
        if (c.x >= 0) {
            EXPECT_TRUE(pixelIs(renderer(), c.x, c.y, c.expect)) << c.what;
        }
    }
    EXPECT_GT(renderer().framesKept(), 0);
}

TEST_F(Redraw, AStillFrameIsKeptEvenWithNotANumberInIt) {
    // A layout that divided by zero (a missing picture's size, say) must not keep the screen
    // busy: the same frame asked for again is still the same frame.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    sketch([nan](DrawContext& ctx) {
        ctx.painter.fillRect({10, 10, 50, 50}, kRed);
        ctx.painter.fillRect({nan, 0, 10, 10}, kGreen);
        ctx.painter.drawImage("pictures/blue.png", {}, {0, nan, 20, 20}, kWhite);
        ctx.painter.fillCircle({100, 100}, nan, Color{1, 1, 1, nan});
        TextStyle t;
        t.size = nan;
        ctx.painter.drawText("x", t, {0, 0, 100, 40});
    });
    f.steps(3);
    EXPECT_FALSE(renderer().lastFrame().drew);
    EXPECT_TRUE(pixelIs(renderer(), 30, 30, kRed));
}

TEST_F(Redraw, ResizingAndInvalidatingDrawAgain) {
    sprite("Red", "pictures/red.png", {0, 0, 0});
    f.steps(2);
    ASSERT_FALSE(renderer().lastFrame().drew);
    renderer().handleResize(320, 240);
    f.step();
    EXPECT_TRUE(renderer().lastFrame().drew);
    EXPECT_TRUE(pixelIs(renderer(), 160, 120, kRed));
    f.step();
    EXPECT_FALSE(renderer().lastFrame().drew);
    renderer().invalidate();
    f.step();
    EXPECT_TRUE(renderer().lastFrame().drew);
}

// A component that changes nothing on screen until its timed routine runs.
class LateShow : public Component {
  public:
    SpriteRenderer* target = nullptr;
    void start() override { startRoutine(run()); }
    Routine run() {
        co_await WaitSeconds{2.0f};
        target->setEnabled(true);
    }
};

TEST_F(Redraw, TheEngineSaysWhenTheNextFrameIsDue) {
    auto* s = sprite("Red", "pictures/red.png", {0, 0, 0});
    s->setEnabled(false);
    f.steps(3);
    EXPECT_EQ(f.engine().secondsUntilDue(), kNotDue) << "a still picture and nothing waiting";

    scene->createObject("Timer")->addComponent<LateShow>()->target = s;
    f.steps(3);
    EXPECT_NEAR(f.engine().secondsUntilDue(), 2.0 - 2.0 / 60, 0.02) << "a routine waiting two seconds";

    f.engine().requestFrameAt(f.engine().clock().time() + 0.5);
    EXPECT_NEAR(f.engine().secondsUntilDue(), 0.5, 1e-6) << "a requested frame comes first";

    Tweens::of(f.engine()).moveX(s->gameObject(), 1, 1);
    EXPECT_EQ(f.engine().secondsUntilDue(), 0) << "a running tween";
    f.seconds(1.2);
    f.step();
    EXPECT_TRUE(f.engine().secondsUntilDue() > 0.5) << "the tween ended; the routine is left";

    f.input().mouseButtonDown({10, 10});
    EXPECT_EQ(f.engine().secondsUntilDue(), 0) << "a held pointer";
    f.input().mouseButtonUp({10, 10});
    f.steps(3);
    f.seconds(1);
    EXPECT_TRUE(s->enabled());
    EXPECT_EQ(f.engine().secondsUntilDue(), kNotDue);
}

} // namespace
} // namespace rendertest
