// The three AR scenes as a child meets them on a machine without a camera.
#include "ar/ARModelController.h"
#include "engine/render/camera.h"
#include "engine/render/model_renderer.h"
#include "engine/vision/marker_observer.h"
#include "engine/vision/tracking.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

using namespace slate;
using slate::testing::SceneFixture;

namespace {

// Loads an AR scene by name on a machine without a camera, finds its controller and steps 40
// frames before handing over, so that both tests start on a settled picture. One test projects the
// models to pixels, compares what is drawn there with the sky and taps those pixels; the other
// drives two touches and reads the scale of the selected model. The controller can stay null when
// a load fails, because a constructor can record that failure but cannot abort the test.
struct ArScene {
    SceneFixture f;
    ARModelController* controller = nullptr;

    explicit ArScene(const std::string& name) {
        EXPECT_TRUE(f.load(name)) << name;
        controller = f.engine().findObjectOfType<ARModelController>();
        f.steps(40); // the opening transition slides away
    }
    // Pixel (top-left origin) over the middle of a model.
    Vec2 pixelOf(GameObject* model) {
        // The camera's screen y grows upwards while taps and pixel reads count from the top, hence
        // the flip against the height.
        auto* cam = render::Camera::main(f.engine());
        // The point lies 0.35 above the origin in the model's own space, so it follows the model's
        // position, rotation and scale.
        Vec3 mid = model->transform().transformPoint({0, 0.35f, 0});
        Vec3 s = cam->worldToScreenPoint(mid);
        return {s.x, float(f.height()) - s.y};
    }
};

} // namespace

class ArSceneTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ArSceneTest, ShowsItsModelsSideBySideWithANoteAndATapSelects) {
    ArScene s(GetParam());
    ASSERT_NE(s.controller, nullptr);
    ASSERT_GE(s.controller->models.size(), 3u);
    EXPECT_EQ(s.f.logs.countLevel(log::Level::Error), 0);
    EXPECT_EQ(vision::Tracking::of(s.f.engine()).state(), vision::CameraState::None);
    GameObject* note = s.f.engine().find("Canvas/Note");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->activeInHierarchy());
    EXPECT_FALSE(s.f.engine().find("Canvas/Tip")->activeInHierarchy());

    // Every model is on screen, apart from the others, and drawn (not the sky behind it).
    std::vector<Vec2> spots;
    for (auto& m : s.controller->models) {
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->activeInHierarchy()) << m->name();
        Vec2 p = s.pixelOf(m.get());
        EXPECT_GT(p.x, 0);
        EXPECT_LT(p.x, s.f.width());
        EXPECT_GT(p.y, 200);
        EXPECT_LT(p.y, s.f.height() - 300) << m->name() << " hides under the note";
        // Comparing with the spots gathered so far covers each pair once; the first model has
        // nothing to compare with.
        for (Vec2 q : spots)
            EXPECT_GT(Vec2::distance(p, q), 150) << m->name();
        spots.push_back(p);
    }
    for (size_t i = 0; i < spots.size(); ++i) {
        Color c = s.f.pixel(int(spots[i].x), int(spots[i].y));
        // The reference comes from the same column at row 330, so a sky that changes from left to
        // right does not count as a difference.
        Color sky = s.f.pixel(int(spots[i].x), 330);
        float diff = std::abs(c.r - sky.r) + std::abs(c.g - sky.g) + std::abs(c.b - sky.b);
        EXPECT_GT(diff, 0.15f) << s.controller->models[i]->name() << " is not drawn";
    }

    // A tap on the last model selects it; the first one after that.
    GameObject* last = s.controller->models.back().get();
    Vec2 p = s.pixelOf(last);
    s.f.tap(p.x, p.y);
    s.f.steps(2);
    ASSERT_TRUE(s.controller->selectedModel);
    EXPECT_EQ(s.controller->selectedModel.get(), last);
    EXPECT_TRUE(s.f.logs.contains("Selected model: " + last->name()));
    GameObject* first = s.controller->models.front().get();
    p = s.pixelOf(first);
    s.f.play("down " + std::to_string(p.x) + " " + std::to_string(p.y) + "\nup " + std::to_string(p.x) + " " +
             std::to_string(p.y));
    s.f.steps(2);
    EXPECT_EQ(s.controller->selectedModel.get(), first);
}

TEST_P(ArSceneTest, SpreadingTwoFingersGrowsTheSelectedModelUpToItsLimit) {
    ArScene s(GetParam());
    GameObject* model = s.controller->models[1].get();
    s.controller->SelectModel(1);
    // This scale also stands for models[0] in the last check, so a scene has to start both models
    // at the same size.
    Vec3 start = model->transform().localScale();
    Input& in = s.f.input();
    Vec2 mid{540, 900};
    in.touchDown(0, mid - Vec2{60, 0});
    in.touchDown(1, mid + Vec2{60, 0});
    s.f.step();
    float grownAfterFirstMove = 0;
    // The fingers start 120 apart. The first move makes it 144, the last 600, which is five times
    // the start and well past the doubling where the scale must stop.
    for (int i = 1; i <= 20; ++i) {
        in.touchMove(0, mid - Vec2{60.f + 12 * i, 0});
        in.touchMove(1, mid + Vec2{60.f + 12 * i, 0});
        s.f.step();
        if (i == 1) grownAfterFirstMove = model->transform().localScale().x;
    }
    EXPECT_GT(grownAfterFirstMove, start.x);
    Vec3 end = model->transform().localScale();
    EXPECT_FLOAT_EQ(end.x, start.x * 2) << "held at the band's top";
    EXPECT_EQ(end.x, end.y);
    EXPECT_EQ(end.x, end.z);
    // Closing the fingers again shrinks it, down to half its size and no further.
    for (int i = 19; i >= -4; --i) {
        // At i = -4 the offset is 60 - 48 = 12, so the fingers end 24 apart, a fifth of the
        // opening spread and beyond the halving limit.
        in.touchMove(0, mid - Vec2{std::max(5.f, 60.f + 12 * i), 0});
        in.touchMove(1, mid + Vec2{std::max(5.f, 60.f + 12 * i), 0});
        s.f.step();
    }
    EXPECT_FLOAT_EQ(model->transform().localScale().x, start.x * 0.5f);
    // The other models kept their size.
    EXPECT_EQ(s.controller->models[0]->transform().localScale(), start);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ArSceneTest, ::testing::Values("NurseryAR", "LKGAR", "UKGAR"));
