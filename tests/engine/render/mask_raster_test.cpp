// The CPU side of masked pictures: incremental stamping must give exactly what a full
// rebuild gives, touch only what changed, and map stamps through any sprite placement.
#include "engine/render/mask_raster_impl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace slate;
using namespace slate::render;
using namespace slate::render::detail;

std::array<Vec2, 4> box(float x, float y, float w, float h) {
    return {Vec2{x, y}, Vec2{x + w, y}, Vec2{x + w, y + h}, Vec2{x, y + h}};
}

MaskShape disc(Vec2 c, float r) {
    return {"", box(c.x - r, c.y - r, 2 * r, 2 * r)};
}

MaskedImage opaque(int w, int h) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0xff808080u);
    MaskedImage m;
    m.setPixels(reinterpret_cast<const uint8_t*>(px.data()), w * 4, w, h);
    return m;
}

int alphaAt(const MaskedImage& m, int x, int y) {
    return static_cast<int>(m.outputPixel(x, y) >> 24);
}

TEST(MaskRaster, IncrementalStampsMatchAFullRebuild) {
    auto placement = box(10, 20, 200, 100); // picture 100x50 drawn at twice its size
    std::vector<MaskShape> stamps;
    MaskedImage stepwise = opaque(100, 50);
    for (int i = 0; i < 30; ++i) {
        stamps.push_back(disc({20 + 6.3f * i, 60 + 15 * std::sin(i * 0.4f)}, 9.5f));
        IRect dirty = stepwise.sync(placement, false, stamps, nullptr);
        if (i > 0) {
            // Only the new stamp's neighbourhood is touched (about 10x10 picture pixels).
            EXPECT_LE(dirty.w, 14);
            EXPECT_LE(dirty.h, 14);
        }
    }
    EXPECT_EQ(stepwise.rebuilds(), 1);
    MaskedImage once = opaque(100, 50);
    once.sync(placement, false, stamps, nullptr);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(stepwise.outputPixel(x, y), once.outputPixel(x, y)) << x << "," << y;
}

TEST(MaskRaster, RemovalsMovesAndModeChangesRebuild) {
    auto placement = box(0, 0, 100, 100);
    MaskedImage m = opaque(100, 100);
    std::vector<MaskShape> stamps{disc({20, 20}, 10), disc({70, 70}, 10)};
    m.sync(placement, false, stamps, nullptr);
    EXPECT_EQ(alphaAt(m, 20, 20), 0);
    EXPECT_EQ(alphaAt(m, 70, 70), 0);
    EXPECT_EQ(alphaAt(m, 45, 45), 255);

    // Unchanged: nothing to do.
    EXPECT_TRUE(m.sync(placement, false, stamps, nullptr).empty());
    EXPECT_EQ(m.rebuilds(), 1);

    // The first stamp went away: everything is redone from the untouched picture.
    stamps.erase(stamps.begin());
    IRect d = m.sync(placement, false, stamps, nullptr);
    EXPECT_EQ(m.rebuilds(), 2);
    EXPECT_EQ(d.w, 100);
    EXPECT_EQ(alphaAt(m, 20, 20), 255);
    EXPECT_EQ(alphaAt(m, 70, 70), 0);

    // The sprite moved 10 px right: the stamp now covers picture x 60.
    m.sync(box(10, 0, 100, 100), false, stamps, nullptr);
    EXPECT_EQ(alphaAt(m, 60, 70), 0);
    EXPECT_EQ(alphaAt(m, 75, 70), 255);

    // Visible inside: the opposite coverage.
    m.sync(box(10, 0, 100, 100), true, stamps, nullptr);
    EXPECT_EQ(alphaAt(m, 60, 70), 255);
    EXPECT_EQ(alphaAt(m, 20, 20), 0);

    // All gone at once.
    m.sync(box(10, 0, 100, 100), false, {}, nullptr);
    EXPECT_EQ(alphaAt(m, 60, 70), 255);
    EXPECT_EQ(m.appliedMasks(), 0);
}

TEST(MaskRaster, StampsMapThroughRotatedAndFlippedPlacements) {
    // Picture 100x100 turned a quarter clockwise on screen: its top-left corner is drawn at
    // the screen's top-right (200, 0), its top edge runs down the right side.
    std::array<Vec2, 4> turned{Vec2{200, 0}, Vec2{200, 200}, Vec2{0, 200}, Vec2{0, 0}};
    MaskedImage m = opaque(100, 100);
    m.sync(turned, false, {disc({180, 20}, 12)}, nullptr); // near the picture's top-left
    EXPECT_EQ(alphaAt(m, 10, 10), 0);
    EXPECT_EQ(alphaAt(m, 90, 10), 255);
    EXPECT_EQ(alphaAt(m, 10, 90), 255);

    std::array<Vec2, 4> mirrored{Vec2{100, 0}, Vec2{0, 0}, Vec2{0, 100}, Vec2{100, 100}};
    MaskedImage n = opaque(100, 100);
    n.sync(mirrored, false, {disc({10, 50}, 8)}, nullptr); // screen left = picture right
    EXPECT_EQ(alphaAt(n, 90, 50), 0);
    EXPECT_EQ(alphaAt(n, 10, 50), 255);
}

TEST(MaskRaster, EdgesAreSoftAndPictureMasksUseAlpha) {
    MaskedImage m = opaque(100, 100);
    m.sync(box(0, 0, 100, 100), false, {disc({50, 50}, 20)}, nullptr);
    int edge = alphaAt(m, 63, 64); // pixel centre 63.5, 64.5: 19.8 px out, on the rim
    EXPECT_GT(edge, 40);
    EXPECT_LT(edge, 215);

    AlphaImage half{2, 1, {255, 0}}; // opaque left half
    MaskedImage p = opaque(100, 100);
    p.sync(box(0, 0, 100, 100), false, {MaskShape{"half.png", box(0, 0, 100, 100)}},
           [&](const std::string& name) { return name == "half.png" ? &half : nullptr; });
    EXPECT_EQ(alphaAt(p, 25, 50), 0);
    EXPECT_EQ(alphaAt(p, 75, 50), 255);

    // A mask whose picture cannot be found hides nothing.
    MaskedImage q = opaque(10, 10);
    q.sync(box(0, 0, 10, 10), false, {MaskShape{"gone.png", box(0, 0, 10, 10)}},
           [](const std::string&) { return static_cast<const AlphaImage*>(nullptr); });
    EXPECT_EQ(alphaAt(q, 5, 5), 255);
}

} // namespace
