// A frame record replays exactly what was asked for: every argument survives the trip, and two
// frames differing in any of them are told apart.
#include "engine/render/frame_record.h"
#include "engine/render/null_painter.h"

#include <gtest/gtest.h>

namespace {

using namespace slate;
using namespace slate::render;

// Keeps the last text and masked draw it was given.
class Capture : public NullPainter {
  public:
    Capture() : NullPainter(100, 100) {}
    std::string text;
    TextStyle style;
    Rect box;
    std::vector<MaskShape> masks;
    bool inside = false;
    using NullPainter::execute;
    void execute(const draw::Text& c) override { text = c.text, style = c.style, box = c.box; }
    void execute(const draw::ImageMasked& c) override { masks = c.masks, inside = c.visibleInside; }
};

// The three colours differ from each other, and the shadow offset has a different x and y, so
// fields swapped on the way would show up as well as lost ones.
TextStyle unusualStyle() {
    TextStyle s;
    s.font = "fonts/Other.ttf";
    s.size = 41.5f;
    s.color = {0.1f, 0.2f, 0.3f, 0.4f};
    s.halign = HAlign::Right;
    s.valign = VAlign::Bottom;
    s.wrap = true;
    s.devanagari = true;
    s.bold = true;
    s.italic = true;
    s.outlineWidth = 3;
    s.outlineColor = {0.5f, 0.6f, 0.7f, 0.8f};
    s.shadowOffset = {2, -3};
    s.shadowColor = {0.9f, 0.1f, 0.2f, 0.3f};
    return s;
}

TEST(FrameRecord, EveryTextAndMaskArgumentSurvivesTheReplay) {
    Capture target;
    FrameRecord rec(target);
    rec.begin(100, 100);
    const TextStyle s = unusualStyle();
    rec.drawText("नमस्ते", s, {1, 2, 3, 4});
    std::vector<MaskShape> masks = {{"pictures/stamp.png", {Vec2{1, 2}, Vec2{3, 4}, Vec2{5, 6}, Vec2{7, 8}}},
                                    {"", {}}};
    rec.drawImageQuadMasked("p.png", {}, {}, Color::white(), masks, true);
    Capture out;
    rec.replay(out);
    EXPECT_EQ(out.text, "नमस्ते");
    const TextStyle& r = out.style;
    EXPECT_EQ(r.font, s.font);
    EXPECT_EQ(r.size, s.size);
    EXPECT_EQ(r.color, s.color);
    EXPECT_EQ(r.halign, s.halign);
    EXPECT_EQ(r.valign, s.valign);
    EXPECT_EQ(r.wrap, s.wrap);
    EXPECT_EQ(r.devanagari, s.devanagari);
    EXPECT_EQ(r.bold, s.bold);
    EXPECT_EQ(r.italic, s.italic);
    EXPECT_EQ(r.outlineWidth, s.outlineWidth);
    EXPECT_EQ(r.outlineColor, s.outlineColor);
    EXPECT_EQ(r.shadowOffset.x, s.shadowOffset.x);
    EXPECT_EQ(r.shadowOffset.y, s.shadowOffset.y);
    EXPECT_EQ(r.shadowColor, s.shadowColor);
    EXPECT_EQ(out.box.h, 4);
    ASSERT_EQ(out.masks.size(), 2u);
    EXPECT_EQ(out.masks[0].picture, "pictures/stamp.png");
    EXPECT_EQ(out.masks[0].corners[3].y, 8);
    EXPECT_TRUE(out.inside);
}

TEST(FrameRecord, TheWholeTextStyleIsKeptAndComparedIncludingEditing) {
    NullPainter target(100, 100);
    TextStyle typing = unusualStyle();
    typing.editing = true;
    FrameRecord a(target), b(target);
    a.begin(100, 100);
    b.begin(100, 100);
    a.drawText("ab", typing, {1, 2, 3, 4});
    b.drawText("ab", unusualStyle(), {1, 2, 3, 4});
    EXPECT_FALSE(a.sameAs(b));
    Capture out;
    a.replay(out);
    EXPECT_EQ(out.style, typing);
}

// Drawing calls fill a command kept by the painter; a painter that draws a command through
// another call of the same kind (a picture drawn as pieces of itself) must still see every
// outer command whole, and a later call sees only its own arguments.
TEST(PainterCalls, ACallFromInsideAnExecuteNeverWritesOverTheCommandBeingRun) {
    class Nesting : public NullPainter {
      public:
        Nesting() : NullPainter(100, 100) {}
        std::vector<std::string> seen;
        using NullPainter::execute;
        void execute(const draw::Image& c) override {
            const std::string before = c.picture;
            if (c.picture == "pictures/whole-picture.png")
                drawImage("pictures/a-piece-of-the-whole.png", c.src, c.dst, c.tint);
            seen.push_back(before == c.picture ? c.picture : "overwritten: " + c.picture);
        }
        void execute(const draw::Text& c) override { seen.push_back(c.text + "|" + c.style.font); }
    } p;
    p.drawImage("pictures/whole-picture.png", {}, {0, 0, 10, 10}, Color::white());
    TextStyle serif;
    serif.font = "fonts/a-font-with-a-long-name.ttf";
    p.drawText("a text longer than a short string", serif, {});
    p.drawText("b", TextStyle{}, {});
    EXPECT_EQ(p.seen,
              (std::vector<std::string>{"pictures/a-piece-of-the-whole.png", "pictures/whole-picture.png",
                                        "a text longer than a short string|fonts/a-font-with-a-long-name.ttf",
                                        "b|" + TextStyle{}.font}));
}

TEST(FrameRecord, FramesDifferingInOneArgumentAreToldApart) {
    NullPainter target(100, 100);
    // Records live on the heap and refer to the one shared target, which outlives them. The
    // temporaries passed to sameAs below last until the end of their full expression.
    auto record = [&](const std::function<void(Painter&)>& draw) {
        auto r = std::make_unique<FrameRecord>(target);
        r->begin(100, 100);
        draw(*r);
        return r;
    };
    // x feeds both the rounded box and the line's end, so changing it alters two commands while
    // the clear and the text stay equal.
    auto base = [](Painter& p, TextStyle s, float x) {
        p.clear(Color::black());
        p.fillRoundRect({x, 0, 10, 10}, 3, Color::white());
        p.drawText("a", s, {0, 0, 10, 10});
        p.drawLine({{0, 0}, {x, 5}}, 2, Color::white());
    };
    auto a = record([&](Painter& p) { base(p, TextStyle{}, 1); });
    EXPECT_TRUE(a->sameAs(*record([&](Painter& p) { base(p, TextStyle{}, 1); })));
    // A hundredth of a pixel must count as a difference, so positions cannot be compared after
    // rounding to whole pixels.
    EXPECT_FALSE(a->sameAs(*record([&](Painter& p) { base(p, TextStyle{}, 1.01f); })));
    TextStyle bold;
    bold.bold = true;
    EXPECT_FALSE(a->sameAs(*record([&](Painter& p) { base(p, bold, 1); })));
    // The first four commands are identical and only a trailing one is added, so comparing just
    // the shared beginning would wrongly call the frames equal.
    EXPECT_FALSE(a->sameAs(*record([&](Painter& p) {
        base(p, TextStyle{}, 1);
        p.popClip();
    })));
}

TEST(FrameRecord, CallsThatCannotTouchTheScreenAreLeftOutSoMotionOffItLeavesTheFrameAsItWas) {
    NullPainter target(100, 100);
    auto frame = [&](float squareX) {
        auto r = std::make_unique<FrameRecord>(target);
        r->begin(100, 200);
        r->clear(Color::black());
        r->fillRect({squareX, 0, 100, 200}, Color::white()); // a square sliding off to the left
        r->drawImage("pictures/star.png", {}, {squareX + 20, 70, 60, 60}, Color::white());
        return r;
    };
    // Still on screen by a pixel (and by the margin kept for soft edges): every step is drawn.
    EXPECT_FALSE(frame(-98)->sameAs(*frame(-99)));
    EXPECT_EQ(frame(-98)->size(), 2u);
    // Wholly off, in any direction: only the clear is left, and the frames are the same.
    EXPECT_EQ(frame(-110)->size(), 1u);
    EXPECT_TRUE(frame(-110)->sameAs(*frame(-250)));
    struct Off {
        Rect r;
    };
    for (Off o :
         {Off{{105, 0, 10, 10}}, Off{{0, 205, 10, 10}}, Off{{0, -20, 10, 10}}, Off{{-20, 50, 10, 10}}}) {
        FrameRecord r(target);
        r.begin(100, 200);
        r.fillRect(o.r, Color::white());
        EXPECT_EQ(r.size(), 0u) << o.r.x << "," << o.r.y;
    }
    // A rectangle given with a negative size is the same rectangle, and reaching in it is drawn.
    FrameRecord flipped(target);
    flipped.begin(100, 200);
    flipped.fillRect({110, 10, -20, 10}, Color::white());
    EXPECT_EQ(flipped.size(), 1u);
    // Clips and clears reach the whole screen wherever they are.
    FrameRecord clip(target);
    clip.begin(100, 200);
    clip.pushClip({500, 500, 10, 10});
    clip.popClip();
    EXPECT_EQ(clip.size(), 2u);
}

} // namespace
