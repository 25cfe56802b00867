// Text: shaping (Devanagari), fonts, alignment, wrapping, effects and the caches.
#include "render_test_support.h"

#include "engine/render/painter_sdl.h"

namespace rendertest {
namespace {

const std::string kLatinFont = "fonts/Andika-Bold.ttf";
const std::string kDevaFont = "fonts/NotoSansDevanagari-Regular.ttf";

class TextDraw : public RenderTest {
  protected:
    void SetUp() override {
        if (!fs::exists(contentDir() / kLatinFont) || !fs::exists(contentDir() / kDevaFont))
            GTEST_SKIP() << "fonts are not installed";
    }
    TextStyle style(const std::string& font, float size = 48, Color c = kWhite) {
        TextStyle s;
        s.font = font;
        s.size = size;
        s.color = c;
        s.halign = HAlign::Left;
        s.valign = VAlign::Top;
        return s;
    }
    void draw(std::function<void(Painter&)> fn) {
        sketch([fn](DrawContext& ctx) { fn(ctx.painter); });
        frame();
    }
    // Which pixels of a screen area differ from the background.
    std::vector<bool> ink(Rect r) {
        std::vector<bool> out;
        for (int y = static_cast<int>(r.y); y < r.y + r.h; ++y)
            for (int x = static_cast<int>(r.x); x < r.x + r.w; ++x)
                out.push_back(!near(renderer().readPixel(x, y), kBackground, 40));
        return out;
    }
    static int count(const std::vector<bool>& v) {
        return static_cast<int>(std::count(v.begin(), v.end(), true));
    }
    static int differences(const std::vector<bool>& a, const std::vector<bool>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i];
        return n;
    }
};

TEST_F(TextDraw, MixedScriptTextShowsBothScripts) {
    // Neither Andika nor Noto Sans Devanagari has both scripts; a missing glyph is drawn as the
    // same empty box whatever the letter, so "M" and "W" after a Hindi word would look alike.
    draw([&](Painter& p) {
        p.drawText("मीरा M", style(kLatinFont), {10, 10, 380, 80});
        p.drawText("मीरा W", style(kLatinFont), {10, 110, 380, 80});
    });
    float hindiWidth = renderer().painter().measureText("मीरा ", style(kLatinFont)).x;
    Rect m{10 + hindiWidth, 10, 60, 80}, w{10 + hindiWidth, 110, 60, 80};
    auto inkM = ink(m), inkW = ink(w);
    EXPECT_GT(count(inkM), 50);
    EXPECT_GT(differences(inkM, inkW), count(inkM) / 4);
}

TEST_F(TextDraw, DevanagariIsShaped) {
    Painter& p = renderer().painter();
    // A conjunct becomes one glyph: far narrower than its two letters side by side.
    float ksha = p.measureText("क्ष", style(kDevaFont)).x;
    float apart = p.measureText("क", style(kDevaFont)).x + p.measureText("ष", style(kDevaFont)).x;
    EXPECT_GT(ksha, 0);
    EXPECT_LT(ksha, 0.8f * apart);

    // The vowel sign of "कि" is written before its consonant: the left part of "कि" must
    // not look like a plain "क" (which is what unshaped text shows).
    draw([&](Painter& p) {
        p.drawText("क", style(kDevaFont), {10, 10, 380, 80});
        p.drawText("कि", style(kDevaFont), {10, 110, 380, 80});
    });
    f.screenshot((outputDir() / "devanagari.png").string());
    float kaWidth = p.measureText("क", style(kDevaFont)).x;
    auto ka = ink({10, 10, kaWidth, 80});
    auto ki = ink({10, 110, kaWidth, 80});
    ASSERT_GT(count(ka), 100);
    ASSERT_GT(count(ki), 100);
    EXPECT_GT(differences(ka, ki), count(ka) / 4);
}

TEST_F(TextDraw, DevanagariInALatinFontFallsBackToTheDevanagariFont) {
    draw([&](Painter& p) {
        p.drawText("कि", style(kLatinFont), {10, 10, 380, 80});
        p.drawText("कि", style(kDevaFont), {10, 110, 380, 80});
    });
    auto viaLatin = ink({10, 10, 200, 80});
    auto direct = ink({10, 110, 200, 80});
    EXPECT_GT(count(direct), 100);
    EXPECT_EQ(differences(viaLatin, direct), 0);
}

TEST_F(TextDraw, AlignmentPlacesTheTextInItsBox) {
    TextStyle left = style(kLatinFont, 40, kRed);
    TextStyle right = left;
    right.halign = HAlign::Right;
    right.valign = VAlign::Bottom;
    draw([&](Painter& p) {
        p.drawText("Hello", left, {0, 0, 400, 150});
        p.drawText("Hello", right, {0, 150, 400, 150});
    });
    f.screenshot((outputDir() / "text-align.png").string());
    EXPECT_GT(count(ink({0, 0, 150, 60})), 100);
    EXPECT_EQ(count(ink({200, 0, 200, 150})), 0);
    EXPECT_EQ(count(ink({0, 150, 200, 150})), 0);
    EXPECT_GT(count(ink({250, 240, 150, 60})), 100);
    // The ink has the text's colour.
    bool red = false;
    for (int x = 0; x < 150 && !red; ++x)
        for (int y = 0; y < 60 && !red; ++y)
            red = near(renderer().readPixel(x, y), kRed, 10);
    EXPECT_TRUE(red);
}

TEST_F(TextDraw, MeasuringAndWrapping) {
    Painter& p = renderer().painter();
    TextStyle s = style(kLatinFont, 32);
    Vec2 one = p.measureText("Cat", s);
    Vec2 more = p.measureText("Cat and dog", s);
    EXPECT_GT(one.x, 0);
    EXPECT_GT(more.x, one.x);
    EXPECT_NEAR(one.y, more.y, 1);
    Vec2 wrapped = p.measureText("Cat and dog and bird", s, 120);
    EXPECT_LE(wrapped.x, 120);
    EXPECT_GE(wrapped.y, 2.5f * one.y);
    EXPECT_EQ(p.measureText("", s).x, 0);
}

TEST_F(TextDraw, OutlineAndShadowDrawUnderTheText) {
    TextStyle s = style(kLatinFont, 60, kWhite);
    s.outlineWidth = 3;
    s.outlineColor = kGreen;
    s.shadowOffset = {6, 6};
    s.shadowColor = kRed;
    draw([&](Painter& p) { p.drawText("O", s, {100, 100, 200, 100}); });
    f.screenshot((outputDir() / "text-effects.png").string());
    bool white = false, green = false, red = false;
    for (int y = 90; y < 210; ++y)
        for (int x = 90; x < 310; ++x) {
            Color c = renderer().readPixel(x, y);
            white |= near(c, kWhite, 10);
            green |= near(c, kGreen, 10);
            red |= near(c, kRed, 10);
        }
    EXPECT_TRUE(white);
    EXPECT_TRUE(green);
    EXPECT_TRUE(red);
}

TEST_F(TextDraw, MissingFontIsReportedOnceAndDrawsNothing) {
    draw([&](Painter& p) {
        p.drawText("Hello", style("fonts/NoSuchFont.ttf"), {0, 0, 400, 300});
        p.drawText("Hello again", style("fonts/NoSuchFont.ttf"), {0, 0, 400, 300});
    });
    EXPECT_EQ(f.logs.count("Font not found: fonts/NoSuchFont.ttf"), 1);
    EXPECT_EQ(count(ink({0, 0, 400, 100})), 0);
}

TEST_F(TextDraw, RenderedTextsAreCachedWithinABound) {
    auto* painter = dynamic_cast<SdlPainter*>(&renderer().painter());
    ASSERT_NE(painter, nullptr);
    TextStyle s = style(kLatinFont, 20);
    painter->drawText("same", s, {0, 0, 400, 300});
    painter->drawText("same", s, {0, 0, 400, 300});
    EXPECT_EQ(painter->cachedTexts(), 1);
    for (int i = 0; i < 600; ++i)
        painter->drawText("label " + std::to_string(i), s, {0, 0, 400, 300});
    EXPECT_EQ(painter->cachedTexts(), static_cast<int>(SdlPainter::kTextCacheLimit));
    // The most recent ones survive; drawing still works after evictions.
    draw([&](Painter& p) { p.drawText("label 599", s, {0, 0, 400, 300}); });
    EXPECT_GT(count(ink({0, 0, 200, 40})), 20);
}

TEST_F(TextDraw, ATextBeingTypedKeepsOnlyItsLatestStatesThroughTheFrameRecord) {
    // Every keystroke is a new text that will not be drawn again; the renderer draws frames
    // from its record, so the record must carry that the text is being typed.
    auto* painter = dynamic_cast<SdlPainter*>(&renderer().painter());
    ASSERT_NE(painter, nullptr);
    TextStyle label = style(kLatinFont, 20), field = label;
    field.editing = true;
    std::string typed;
    sketch([&](DrawContext& ctx) {
        ctx.painter.drawText("Name", label, {0, 0, 400, 40});
        ctx.painter.drawText(typed, field, {0, 100, 400, 40});
    });
    for (int i = 0; i < 60; ++i) {
        typed += static_cast<char>('a' + i % 26);
        frame();
    }
    EXPECT_LE(painter->cachedTexts(), 1 + static_cast<int>(SdlPainter::kEditingTexts));
    EXPECT_GT(count(ink({0, 0, 200, 40})), 20) << "the label is still drawn";
    EXPECT_GT(count(ink({0, 100, 400, 40})), 20) << "the newest state is drawn";
}

TEST_F(TextDraw, TheTextCacheIsBoundedByBytesAndHugeTextsAreRefused) {
    auto* painter = dynamic_cast<SdlPainter*>(&renderer().painter());
    ASSERT_NE(painter, nullptr);
    TextStyle s = style(kLatinFont, 56);
    // Each edit of a long line is a new text of ~1 MB; far fewer than the count bound fit.
    std::string line;
    for (int i = 0; i < 300; ++i) {
        line += static_cast<char>('a' + i % 26);
        painter->drawText(line, s, {0, 0, 400, 100});
        EXPECT_LE(painter->cachedTextBytes(), SdlPainter::kTextCacheBytes + (8u << 20)) << i;
    }
    EXPECT_LT(painter->cachedTexts(), 300);
    // Measuring one line draws nothing.
    int before = painter->cachedTexts();
    Vec2 size = painter->measureText(line + "!", s);
    EXPECT_GT(size.x, 1000);
    EXPECT_EQ(painter->cachedTexts(), before);
    // A text that would need a picture of many megabytes is refused with one line.
    std::string book(20000, 'm');
    draw([&](Painter& p) {
        p.drawText(book, s, {0, 0, 400, 100});
        p.drawText(book + "m", s, {0, 0, 400, 100});
    });
    EXPECT_EQ(f.logs.countLevel(slate::log::Level::Error), 1);
    EXPECT_TRUE(f.logs.containsSubstring("is too large to draw"));
    EXPECT_GT(painter->measureText(book, s).x, 20000);
}

} // namespace
} // namespace rendertest
