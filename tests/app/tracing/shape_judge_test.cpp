// Letters written from memory judged by shape against the shipped strokes, and the measures of
// a traced stroke.
#include "tracing/StrokeShape.h"
#include "tracing_rig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

using slate::Vec2;
using Strokes = std::vector<StrokePoints>;
using Reason = ShapeVerdict::Reason;

namespace {

Strokes transformed(Strokes s, float scale, Vec2 shift = {0, 0}, bool mirror = false) {
    for (auto& st : s)
        for (auto& p : st)
            p = Vec2{mirror ? -p.x : p.x, p.y} * scale + shift;
    return s;
}

// A hand that wobbles: every point pushed across by up to `amount`, the same way each time.
Strokes wobbled(Strokes s, float amount) {
    int i = 0;
    for (auto& st : s)
        for (auto& p : st) {
            p = p + Vec2{std::sin(i * 0.7f) * amount, std::cos(i * 1.3f) * amount};
            ++i;
        }
    return s;
}

StrokePoints reversed(StrokePoints s) {
    std::reverse(s.begin(), s.end());
    return s;
}

// A child's scribble over the letter's area: a zigzag filling its box.
Strokes scribble() {
    StrokePoints z;
    for (int i = 0; i <= 12; ++i)
        z.push_back({i % 2 ? 1.6f : -1.6f, 2.5f - i * (5.0f / 12)});
    return {z};
}

TEST(ShapeJudge, ShapesOfBAgainstTheShippedB) {
    Strokes b = tracingtest::shippedStrokes("capital", "B");
    ASSERT_EQ(b.size(), 2u); // stem, then both bumps
    struct Case {
        const char* name;
        Strokes written;
        Reason expected;
    } cases[] = {
        {"as taught", b, Reason::Matches},
        {"wobbly hand, a little off to the side", wobbled(transformed(b, 1, {0.4f, -0.3f}), 0.25f),
         Reason::Matches},
        {"bumps first, drawn upwards, then the stem upwards",
         {reversed(b[1]), reversed(b[0])},
         Reason::Matches},
        {"a little larger", transformed(b, 1.2f), Reason::Matches},
        {"mirrored", transformed(b, 1, {0, 0}, true), Reason::EndsAndCorners},
        {"too small", transformed(b, 0.5f), Reason::TooSmall},
        {"too big", transformed(b, 1.7f), Reason::TooBig},
        {"stem only", {b[0]}, Reason::PartMissing},
        {"an 8 (close to B everywhere, but round where B has corners)",
         tracingtest::shippedStrokes("numbers", "8"), Reason::EndsAndCorners},
        {"scribble", scribble(), Reason::StrayInk},
        {"nothing", {}, Reason::NoInk},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeVerdict v = judgeShape(b, c.written);
        EXPECT_EQ(v.reason, c.expected) << reasonText(v.reason) << ", size " << v.sizeRatio << ", coverage "
                                        << v.worstCoverage << ", precision " << v.worstPrecision;
    }
}

TEST(ShapeJudge, BInThreeStrokesIsMatchedStrokeByStrokeWithDirections) {
    Strokes b = tracingtest::shippedStrokes("capital", "B");
    // The bumps apart (split where the second stroke comes back to the stem), then the stem upwards.
    const StrokePoints& bumps = b[1];
    size_t middle = 1;
    for (size_t i = 1; i + 1 < bumps.size(); ++i)
        if (std::fabs(bumps[i].y) < std::fabs(bumps[middle].y)) middle = i;
    StrokePoints top(bumps.begin(), bumps.begin() + static_cast<long>(middle) + 1);
    StrokePoints bottom(bumps.begin() + static_cast<long>(middle), bumps.end());
    ShapeVerdict v = judgeShape(b, {top, bottom, reversed(b[0])});
    ASSERT_TRUE(v.accepted()) << reasonText(v.reason);
    ASSERT_EQ(v.strokes.size(), 3u);
    EXPECT_EQ(v.strokes[0].stroke, 1);
    EXPECT_EQ(v.strokes[1].stroke, 1);
    EXPECT_EQ(v.strokes[2].stroke, 0);
    EXPECT_TRUE(v.strokes[2].reversed); // the stem written upwards is worth counting
    EXPECT_FALSE(v.strokes[0].reversed);
}

TEST(ShapeJudge, EveryShippedLetterAndDigitWrittenBackwardsAndShakilyIsAccepted) {
    // Any order and direction: each item's strokes reversed and in reverse order, by a hand
    // that wobbles a quarter of a unit.
    std::ifstream in(std::string(SLATE_CONTENT_DIR) + "/tracing/strokes.json");
    auto j = nlohmann::json::parse(in);
    for (const char* group : {"capital", "small", "numbers"})
        for (auto& it : j["items"][group]) {
            std::string name = it["name"];
            if (name.size() > 1) continue; // 10-100 are single digits side by side
            Strokes item = tracingtest::shippedStrokes(group, name), backwards;
            for (auto s = item.rbegin(); s != item.rend(); ++s)
                backwards.push_back(reversed(*s));
            ShapeVerdict v = judgeShape(item, wobbled(backwards, 0.25f));
            EXPECT_TRUE(v.accepted()) << group << " " << name << ": " << reasonText(v.reason);
        }
}

TEST(ShapeJudge, TheToleranceDecidesHowWobblyAHandMayBe) {
    Strokes seven = tracingtest::shippedStrokes("numbers", "7");
    Strokes shaky = wobbled(seven, 0.45f);
    ShapeJudgeSettings strict, gentle;
    strict.tolerance = 0.3f;
    gentle.tolerance = 0.9f;
    EXPECT_FALSE(judgeShape(seven, shaky, strict).accepted());
    EXPECT_TRUE(judgeShape(seven, shaky, gentle).accepted());
}

TEST(ShapeJudge, ADotIsAPartThatMustBeThere) {
    Strokes i = tracingtest::shippedStrokes("small", "i");
    ASSERT_EQ(i.size(), 2u);
    EXPECT_TRUE(judgeShape(i, {i[0], {i[1][0]}}).accepted()); // a tap is enough for the dot
    EXPECT_FALSE(judgeShape(i, {i[0]}).accepted());
}

TEST(ShapeJudge, BrokenPointsAreDroppedNotJudged) {
    Strokes seven = tracingtest::shippedStrokes("numbers", "7");
    Strokes written = seven;
    written[0].insert(written[0].begin() + 3, Vec2{NAN, INFINITY});
    EXPECT_TRUE(judgeShape(seven, written).accepted());
    EXPECT_EQ(judgeShape(seven, {{Vec2{NAN, NAN}}}).reason, Reason::NoInk);
}

TEST(StrokeMeasures, MeanAndWorstDistanceOfTheWay) {
    StrokePoints stroke{{0, 0}, {2, 0}};
    StrokeMeasure m;
    measureWay({{0, 0.1f}, {1, 0.3f}, {2, -0.2f}, {2.4f, 0}}, stroke, m);
    EXPECT_NEAR(m.worstDistance, 0.4f, 1e-5); // past the end counts from the end
    EXPECT_NEAR(m.meanDistance, (0.1f + 0.3f + 0.2f + 0.4f) / 4, 1e-5);
    measureWay({}, stroke, m);
    EXPECT_EQ(m.meanDistance, 0);
}

TEST(StrokeMeasures, ResampleKeepsEndsAndSpacing) {
    StrokePoints r = resample({{0, 0}, {0.25f, 0}, {0.25f, 0.3f}}, 0.1f);
    EXPECT_EQ(r.front(), Vec2(0, 0));
    EXPECT_EQ(r.back(), Vec2(0.25f, 0.3f));
    for (size_t i = 0; i + 2 < r.size(); ++i) // every gap but the last is one step along the way
        EXPECT_LE(Vec2::distance(r[i], r[i + 1]), 0.1f + 1e-4f);
    EXPECT_EQ(r.size(), 7u); // 0.55 long: samples at 0, 0.1 … 0.5 and the end
    EXPECT_EQ(resample({{1, 1}}, 0.1f).size(), 1u);
}

} // namespace
