// Model selection, pinch zoom and the zoom band, on small scenes built in code.
#include "ar/ARModelController.h"
#include "ar/MarkerDetection.h"
#include "ar/ZoomLimit.h"
#include "engine/gesture/pinch_scale.h"
#include "engine/physics/physics3d.h"
#include "engine/vision/frame_source.h"
#include "engine/vision/marker_detector.h"
#include "engine/vision/marker_observer.h"
#include "engine/vision/tracking.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

using namespace slate;
using slate::testing::SceneFixture;

namespace {

using slate::testing::nullRender;

// A perspective camera at the origin and three cube models in a row, 6 units ahead.
struct ArWorld {
    SceneFixture f{nullRender()};
    ARModelController* controller = nullptr;
    std::vector<GameObject*> models;

    explicit ArWorld(int count = 3) {
        Scene& s = f.emptyScene("AR");
        auto* cam = s.createObject("Main Camera");
        auto* c = cam->addComponent<render::Camera>();
        c->perspective = true;
        c->fieldOfView = 60;
        auto* ctl = s.createObject("AR");
        controller = ctl->addComponent<ARModelController>();
        for (int i = 0; i < count; ++i) {
            auto* m = s.createObject(std::string(1, char('A' + i)));
            m->transform().setLocalPosition({(i - 1) * 1.5f, 0, 6});
            m->addComponent<BoxCollider3D>();
            models.push_back(m);
            controller->models.emplace_back(m);
        }
        f.step();
    }
    // Screen point (bottom-left origin) of a world point.
    Vec2 screenOf(Vec3 w) {
        Vec3 p = render::Camera::main(f.engine())->worldToScreenPoint(w);
        return {p.x, p.y};
    }
    void touchTap(Vec2 p) {
        f.input().touchDown(0, p);
        f.step();
        f.input().touchUp(0, p);
        f.step();
    }
    // Two fingers `before` px apart, then `after` px apart one frame later (about the middle).
    void pinch(float before, float after, int fingers = 2) {
        Vec2 mid{540, 960};
        for (int k = 0; k < fingers; ++k)
            f.input().touchDown(k, mid + Vec2{k == 0 ? -before / 2 : before / 2, k * 3.f});
        f.step();
        for (int k = 0; k < fingers; ++k)
            f.input().touchMove(k, mid + Vec2{k == 0 ? -after / 2 : after / 2, k * 3.f});
        f.step();
        for (int k = 0; k < fingers; ++k)
            f.input().touchUp(k, mid + Vec2{k == 0 ? -after / 2 : after / 2, k * 3.f});
        f.step();
    }
};

} // namespace

TEST(ARModelController, SelectModelTakesOnlyIndicesInsideTheModels) {
    struct Case {
        int index;
        const char* expected; // selected model afterwards (none: nullptr)
    };
    // With three models the valid indices are 0 to 2, so -1 and 3 are the nearest values outside
    // on either side.
    for (Case c : {Case{0, "A"}, Case{2, "C"}, Case{-1, nullptr}, Case{3, nullptr}, Case{1000, nullptr}}) {
        // Each case gets a new world, so a refused index is judged with no earlier selection and
        // no earlier log line to confuse it.
        ArWorld w;
        w.controller->SelectModel(c.index);
        GameObject* sel = w.controller->selectedModel.get();
        if (c.expected) {
            ASSERT_NE(sel, nullptr) << c.index;
            EXPECT_EQ(sel->name(), c.expected);
            EXPECT_TRUE(w.f.logs.contains(std::string("Selected model: ") + c.expected));
        } else {
            EXPECT_EQ(sel, nullptr) << c.index;
            EXPECT_FALSE(w.f.logs.containsSubstring("Selected model")) << c.index;
        }
    }
}

TEST(ARModelController, PinchResizesTheSelectedModelBySpreadingAndClosingTheFingers) {
    struct Case {
        float before, after;
        int fingers;
        bool select;
        Vec3 start, expected;
    };
    const float lo = ARModelController::MINIMUM_SCALE;
    // The change is added to each component, not multiplied: closing by 100 px takes 1 from each,
    // so {1.5, 2, 3} becomes {0.5, 1, 2}. Closing from 600 to 100 px would give 2 - 5 = -3, which
    // is held at the minimum.
    for (Case c : {
             // Spreading grows by 0.01 per pixel, closing shrinks by the same.
             Case{200, 300, 2, true, {2, 2, 2}, {3, 3, 3}},
             Case{300, 200, 2, true, {2, 2, 2}, {1, 1, 1}},
             Case{300, 200, 2, true, {1.5f, 2, 3}, {0.5f, 1, 2}},
             // Nothing selected, or not exactly two fingers: nothing changes.
             Case{200, 300, 2, false, {2, 2, 2}, {2, 2, 2}},
             Case{200, 300, 3, true, {2, 2, 2}, {2, 2, 2}},
             // Closing far past zero stops at the smallest size, never at zero or below.
             Case{600, 100, 2, true, {2, 2, 2}, {lo, lo, lo}},
             Case{300, 200, 2, true, {1, 1, 1}, {lo, lo, lo}},
         }) {
        ArWorld w;
        GameObject* m = w.models[1];
        m->transform().setLocalScale(c.start);
        // Selecting by call keeps the tap out of this test. In the case without a selection, the
        // landing fingers must not select a model themselves, or the size would change.
        if (c.select) w.controller->SelectModel(1);
        w.pinch(c.before, c.after, c.fingers);
        Vec3 s = m->transform().localScale();
        EXPECT_NEAR(s.x, c.expected.x, 1e-3f) << c.before << " -> " << c.after;
        EXPECT_NEAR(s.y, c.expected.y, 1e-3f) << c.before << " -> " << c.after;
        EXPECT_NEAR(s.z, c.expected.z, 1e-3f) << c.before << " -> " << c.after;
    }
}

TEST(ARModelController, ZoomModelAddsToEachComponentButNeverReachesZero) {
    ArWorld w;
    w.controller->ZoomModel(1); // nothing selected: nothing to do
    EXPECT_EQ(w.models[0]->transform().localScale(), Vec3(1, 1, 1));
    w.controller->SelectModel(0);
    w.controller->ZoomModel(0.5f);
    EXPECT_EQ(w.models[0]->transform().localScale(), Vec3(1.5f, 1.5f, 1.5f));
    // 1.5 - 10 would be -8.5, a mirrored model, so every component must stop at the minimum
    // instead.
    w.controller->ZoomModel(-10);
    Vec3 s = w.models[0]->transform().localScale();
    EXPECT_GT(s.x, 0);
    EXPECT_EQ(s, Vec3(ARModelController::MINIMUM_SCALE, ARModelController::MINIMUM_SCALE,
                      ARModelController::MINIMUM_SCALE));
    // Comparisons with NaN are false, so a simple clamp could let it through into the scale. The
    // size has to stay as the previous call left it.
    w.controller->ZoomModel(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(w.models[0]->transform().localScale(), s);
}

TEST(ARModelController, ATapSelectsOnlyTheModelWhoseOwnColliderIsHit) {
    ArWorld w;
    // B gets a part of its own with a collider, sticking out above it.
    GameObject* part = w.f.scene().createObject("Hat", w.models[1]);
    part->transform().setLocalPosition({0, 1.2f, 0});
    part->addComponent<BoxCollider3D>();
    w.f.step();

    w.touchTap(w.screenOf({1.5f, 0, 6})); // on C
    ASSERT_TRUE(w.controller->selectedModel);
    EXPECT_EQ(w.controller->selectedModel->name(), "C");
    w.touchTap(w.screenOf({0, 1.2f, 6})); // on B's part: not B itself
    EXPECT_EQ(w.controller->selectedModel->name(), "C");
    w.touchTap(w.screenOf({0, -3, 6})); // on nothing
    EXPECT_EQ(w.controller->selectedModel->name(), "C");
    w.touchTap(w.screenOf({-1.5f, 0, 6})); // on A
    EXPECT_EQ(w.controller->selectedModel->name(), "A");
    EXPECT_EQ(w.f.logs.count("Selected model: C"), 1);
    EXPECT_EQ(w.f.logs.count("Selected model: A"), 1);
}

TEST(ARModelController, OnlyAFingerThatJustCameDownSelects) {
    ArWorld w;
    Vec2 onA = w.screenOf({-1.5f, 0, 6});
    // A finger that lands beside the models and slides onto one selects nothing.
    w.f.input().touchDown(0, {540, 100});
    w.f.step();
    w.f.input().touchMove(0, onA);
    // The finger rests on A for two frames while held, so neither arriving there nor staying
    // counts as a tap.
    w.f.steps(2);
    w.f.input().touchUp(0, onA);
    w.f.step();
    EXPECT_FALSE(w.controller->selectedModel);
    // Two fingers landing together are a pinch, not a tap.
    w.f.input().touchDown(0, onA);
    // Both touches are queued before the next step, so the controller meets them in the same
    // frame. Either finger is close enough to A's middle that only their number speaks against a
    // selection.
    w.f.input().touchDown(1, onA + Vec2{5, 5});
    w.f.step();
    EXPECT_FALSE(w.controller->selectedModel);
}

TEST(ZoomLimit, KeepsTheModelUniformAndInsideItsBand) {
    struct Case {
        Vec3 initial, current;
        float expected;
    };
    for (Case c :
         {Case{{2, 2, 2}, {5, 1, 1}, 4}, Case{{2, 2, 2}, {0.2f, 3, 3}, 1}, Case{{2, 2, 2}, {3, 1, 7}, 3},
          Case{{2, 3, 4}, {2, 3, 4}, 2}, Case{{1, 1, 1}, {-3, -3, -3}, 0.5f}}) {
        ArWorld w(1);
        GameObject* m = w.models[0];
        m->transform().setLocalScale(c.initial);
        auto* z = m->addComponent<ZoomLimit>();
        w.f.step(); // start: remembers the initial scale
        m->transform().setLocalScale(c.current);
        w.f.step();
        EXPECT_EQ(m->transform().localScale(), Vec3(c.expected, c.expected, c.expected))
            << c.current.x << " " << c.current.y << " " << c.current.z;
        EXPECT_EQ(z->initialScale, c.initial);
    }
}

TEST(ZoomLimit, HandsItsSensitivityToThePinchGestureEveryFrame) {
    ArWorld w(1);
    GameObject* m = w.models[0];
    auto* pinch = m->addComponent<PinchScale>();
    auto* z = m->addComponent<ZoomLimit>();
    z->sensitivity = 0.25f;
    w.f.step();
    EXPECT_FLOAT_EQ(pinch->sensitivity, 0.25f);
    // A value written straight to the gesture lasts only until the next frame; lasting changes go
    // through `ZoomLimit`.
    pinch->sensitivity = 3;
    w.f.step();
    EXPECT_FLOAT_EQ(pinch->sensitivity, 0.25f);
}

TEST(ZoomLimit, AZeroStartingSizeNeverFlattensTheModel) {
    ArWorld w(1);
    GameObject* m = w.models[0];
    // Half and twice zero are both zero, so a band taken directly from this start would hold the
    // model flat for good.
    m->transform().setLocalScale({0, 0, 0});
    m->addComponent<ZoomLimit>();
    w.f.steps(2);
    EXPECT_GT(m->transform().localScale().x, 0);
}

TEST(MarkerDetection, FoundCardsSelectTheirModelAndLosingOneKeepsTheSelection) {
    ArWorld w(2);
    std::vector<vision::MarkerObserver*> observers;
    for (int i = 0; i < 2; ++i) {
        GameObject* marker = w.f.scene().createObject("Marker" + std::to_string(i));
        auto* o = marker->addComponent<vision::MarkerObserver>();
        o->markerId = 10 + i;
        o->extendedTrackingTime = 0.5f;
        marker->addComponent<MarkerDetection>()->modelIndex = i;
        observers.push_back(o);
    }
    w.f.step();
    auto picture = [&](double t, std::vector<std::pair<int, float>> seen) {
        vision::TrackedFrame fr;
        fr.time = t;
        for (auto [id, side] : seen) {
            vision::MarkerSighting s;
            s.id = id;
            s.sidePixels = side;
            s.position = {0, 0, 5};
            fr.markers.push_back(s);
        }
        for (auto* o : observers)
            o->onPicture(fr);
    };
    using vision::TrackingStatus;
    struct Step {
        double t;
        std::vector<std::pair<int, float>> seen;
        TrackingStatus first;
        const char* selected;
    };
    const std::vector<Step> steps = {
        {0.0, {}, TrackingStatus::NoPose, nullptr},
        {0.1, {{10, 80}}, TrackingStatus::Tracked, "A"},           // found: selects A
        {0.2, {{10, 10}}, TrackingStatus::Limited, "A"},           // small: limited, keeps A
        {0.3, {{10, 80}, {11, 80}}, TrackingStatus::Tracked, "B"}, // B found later: B
        {0.4, {{11, 80}}, TrackingStatus::ExtendedTracked, "A"},   // A lost for a moment: extended selects A
        {1.2, {{11, 80}}, TrackingStatus::NoPose, "A"},            // A gone: no pose, A stays selected
    };
    for (const auto& s : steps) {
        picture(s.t, s.seen);
        EXPECT_EQ(observers[0]->status(), s.first) << s.t;
        GameObject* sel = w.controller->selectedModel.get();
        if (s.selected) {
            ASSERT_NE(sel, nullptr) << s.t;
            EXPECT_EQ(sel->name(), s.selected) << s.t;
        } else {
            EXPECT_EQ(sel, nullptr) << s.t;
        }
    }
}

namespace {

// A recording of blank pictures in which the detector always sees one card, as when a card lies
// in view from the camera's first picture.
class BlankRecording : public vision::FrameSource {
  public:
    bool open(std::string&) override { return true; }
    bool read(vision::Image& out) override {
        out.width = 64;
        out.height = 48;
        out.rgba.assign(size_t(64) * 48 * 4, 255);
        return true;
    }
    double framesPerSecond() const override { return 15; }
    bool rewind() override { return true; }
    std::string describe() const override { return "a card in view"; }
};

class CardInView : public vision::MarkerDetector {
  public:
    std::vector<vision::MarkerSighting> detect(const vision::Image&, const vision::CameraModel&) override {
        vision::MarkerSighting s;
        s.id = 0; // the first card of the scene
        s.sidePixels = 40;
        s.position = {0, 0, 5};
        return {s};
    }
};

// The scene opened (or opened again) this many frames after a camera picture: at 60 frames a
// second and 15 pictures, each of the four places a scene can start in a picture's time.
class CardInViewAtStart : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(CardInViewAtStart, IsSelectedWhenTheSceneOpensAndWhenItOpensAgain) {
    SceneFixture f(nullRender());
    vision::Tracking::of(f.engine())
        .setFactories([](Engine&) { return std::make_unique<BlankRecording>(); },
                      [] { return std::make_unique<CardInView>(); });
    auto selected = [&] {
        auto* c = f.engine().findObjectOfType<ARModelController>();
        return c && c->selectedModel ? c->selectedModel->name() : std::string();
    };
    ASSERT_TRUE(f.load("NurseryAR"));
    f.steps(GetParam());
    f.steps(8);
    EXPECT_EQ(selected(), "Duck") << "opened";
    EXPECT_EQ(f.logs.count("Selected model: Duck"), 1);

    f.steps(GetParam());
    ASSERT_TRUE(f.load("NurseryAR"));
    f.steps(8);
    EXPECT_EQ(selected(), "Duck") << "opened again";
    EXPECT_EQ(f.logs.count("Selected model: Duck"), 2);
}

INSTANTIATE_TEST_SUITE_P(FixedStepOffsets, CardInViewAtStart, ::testing::Values(0, 1, 2, 3));
