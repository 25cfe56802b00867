#include "ui_rig.h"

#include <cmath>

using namespace uitest;

namespace {

// A vertical list: an 800 high viewport over 3000 of content, content top at the view top.
struct List {
    Rig rig;
    RectTransform* view;
    RectTransform* content;
    ScrollRect* scroll;
    std::vector<Vec2> changes;

    explicit List(ScrollMovement movement) {
        view = rig.rect("View", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 800});
        view->gameObject().addComponent<Image>();
        scroll = view->gameObject().addComponent<ScrollRect>();
        scroll->horizontal = false;
        scroll->movementType = movement;
        content = rig.rect("Content", &view->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 3000});
        scroll->content = content;
        scroll->onValueChanged.addListener([this](Vec2 v) { changes.push_back(v); });
        rig.step();
    }
    float y() const { return content->anchoredPosition.y; }
};

} // namespace

TEST(Scroll, ClampedStopsAtBothEnds) {
    List l(ScrollMovement::Clamped);
    l.scroll->inertia = false;
    l.rig.drag({540, 900}, {540, 700}, 4); // pull the content down past its top
    EXPECT_FLOAT_EQ(l.y(), 0);
    l.rig.drag({540, 600}, {540, 3600}, 10); // far past the bottom end
    EXPECT_FLOAT_EQ(l.y(), 2200);            // 3000 - 800
    EXPECT_NEAR(l.scroll->verticalNormalizedPosition(), 0, 1e-4f);
    l.scroll->setVerticalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(l.y(), 0);
    l.scroll->setVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(l.y(), 1100);
    l.rig.step();
    ASSERT_FALSE(l.changes.empty());
    EXPECT_NEAR(l.changes.back().y, 0.5f, 1e-4f);
}

TEST(Scroll, InertiaDecaysByTheDecelerationRatePerSecond) {
    List l(ScrollMovement::Clamped);
    l.content->anchoredPosition = {0, 1000};
    l.rig.step();
    l.scroll->setVelocity({0, 600});
    const float dt = 1.f / 60;
    float v = 600, y = 1000;
    for (int i = 0; i < 30; ++i) {
        l.rig.step();
        v *= std::pow(0.135f, dt);
        y += v * dt;
        ASSERT_NEAR(l.scroll->velocity().y, v, 0.01f) << "frame " << i;
        ASSERT_NEAR(l.y(), y, 0.05f) << "frame " << i;
    }
    // After about 1 s at 60 frames it has slowed to 13.5 %.
    l.rig.step(30);
    EXPECT_NEAR(l.scroll->velocity().y, 600 * 0.135f, 0.5f);
    // It comes to rest (below one unit per second it stops).
    l.rig.step(60 * 4);
    EXPECT_EQ(l.scroll->velocity().y, 0);
    float rest = l.y();
    l.rig.step(5);
    EXPECT_EQ(l.y(), rest);
}

TEST(Scroll, InertiaRunsIntoTheEndAndStops) {
    List l(ScrollMovement::Clamped);
    l.content->anchoredPosition = {0, 2100};
    l.rig.step();
    l.scroll->setVelocity({0, 2000});
    l.rig.step(10);
    EXPECT_FLOAT_EQ(l.y(), 2200);
    EXPECT_EQ(l.scroll->velocity().y, 0);
}

TEST(Scroll, FlickKeepsMovingAfterReleaseWithoutOvershootWhenClamped) {
    List l(ScrollMovement::Clamped);
    l.rig.drag({540, 700}, {540, 1000}, 5); // fast upward flick
    float afterRelease = l.y();
    EXPECT_GT(l.scroll->velocity().y, 0);
    l.rig.step(20);
    EXPECT_GT(l.y(), afterRelease);
    EXPECT_LE(l.y(), 2200);
}

TEST(Scroll, ElasticOvershootSpringsBack) {
    List l(ScrollMovement::Elastic);
    l.scroll->inertia = false;
    l.rig.down({540, 900});
    for (int i = 1; i <= 6; ++i)
        l.rig.moveTo({540, 900 - 60.f * i});
    float pulled = l.y();
    EXPECT_LT(pulled, 0);    // shows a bit past the top
    EXPECT_GT(pulled, -340); // but less than the finger moved (rubber band)
    l.rig.up({540, 540});
    l.rig.step(60);
    EXPECT_NEAR(l.y(), 0, 0.5f);
    EXPECT_EQ(l.scroll->velocity().y, 0);
}

TEST(Scroll, SmallContentSitsByItsPivotAndCannotMove) {
    List l(ScrollMovement::Clamped);
    l.content->sizeDelta = {0, 300};
    l.rig.step();
    l.rig.drag({540, 900}, {540, 1200}, 4);
    EXPECT_FLOAT_EQ(l.y(), 0);
    EXPECT_EQ(l.scroll->verticalNormalizedPosition(), 0);
}

// A control that takes drags itself and passes them on only once it has moved far enough
// may never pass the begin: the view starts dragging at the first drag it gets, without a
// jump.
TEST(Scroll, ForwardedDragWithoutABeginStillScrolls) {
    List l(ScrollMovement::Clamped);
    l.scroll->inertia = false;
    PointerEventData e;
    e.position = {540, 900};
    l.scroll->onDrag(e);
    EXPECT_TRUE(l.scroll->isDragging());
    EXPECT_FLOAT_EQ(l.y(), 0);
    e.position = {540, 1000};
    l.scroll->onDrag(e);
    EXPECT_FLOAT_EQ(l.y(), 100);
    l.scroll->onEndDrag(e);
    EXPECT_FALSE(l.scroll->isDragging());
}
