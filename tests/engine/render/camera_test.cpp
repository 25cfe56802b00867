// Camera mapping between screen pixels and the world, the main-camera rule, and the
// render components' scene-file settings.
#include "render_test_support.h"

#include "engine/render/line_renderer.h"
#include "engine/render/sprite_mask.h"

namespace rendertest {
namespace {

// The tolerance is absolute and applies to each axis, so it means pixels for screen points and
// units for world points.
void expectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The Null backend lets the mapping be tested without drawing. The fixture f must be declared
// first, and the scene owns the object and its camera: both pointers end with that scene or with
// an earlier destroy.
class CameraMapping : public ::testing::Test {
  protected:
    CameraMapping() : f(options(platform::RenderBackend::Null)) {
        f.emptyScene();
        obj = f.scene().createObject("Main Camera");
        cam = obj->addComponent<Camera>();
    }
    slate::testing::SceneFixture f;
    GameObject* obj;
    Camera* cam;
};

TEST_F(CameraMapping, RoundTripsAndEdges) {
    struct Case {
        int w, h;
        float ortho;
        Vec3 at;
    };
    // Covers landscape, portrait and an odd size whose centre falls on half pixels, each with the
    // camera off or on the origin.
    for (Case c : {Case{400, 300, 1.5f, {0, 0, -10}}, Case{1080, 1920, 5, {3, -2, -10}},
                   Case{1920, 1080, 5, {-7, 0.5f, -1}}, Case{301, 199, 2.25f, {0.1f, 0.2f, -3}}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        f.renderer()->handleResize(c.w, c.h);
        cam->orthographicSize = c.ortho;
        obj->transform().setLocalPosition(c.at);
        // The camera's own position is the screen centre; the top edge is ortho units up.
        expectNear(cam->worldToScreenPoint({c.at.x, c.at.y, 0}), {c.w / 2.f, c.h / 2.f, -c.at.z});
        // orthographicSize is half the visible height, so this point lands on the top row. The
        // screen point's z is the depth in front of the camera: a camera at z = -10 sees the plane
        // z = 0 at depth 10.
        expectNear(cam->worldToScreenPoint({c.at.x, c.at.y + c.ortho, 0}), {c.w / 2.f, float(c.h), -c.at.z});
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1.25f, -3.5f, 0}, Vec3{-4, 2, 5}}) {
            Vec3 s = cam->worldToScreenPoint(p);
            // The depth has to survive the trip, or the point at z = 5 would come back on another
            // plane.
            expectNear(cam->screenToWorldPoint(s), p);
        }
        // Screen corners: (0, 0) is the bottom-left of the view.
        Rect v = cam->viewportRect();
        expectNear(cam->screenToWorldPoint({0, 0, 10}), {v.x, v.y, c.at.z + 10});
        EXPECT_NEAR(cam->viewportSize().y, 2 * c.ortho, 1e-4);
        // The width follows from the window's shape: size 1.5 in 400 x 300 shows 3 units in height
        // and 4 across.
        EXPECT_NEAR(cam->viewportSize().x, 2 * c.ortho * c.w / c.h, 1e-3);
    }
}

TEST_F(CameraMapping, MinVisibleWidthWidensNarrowScreens) {
    cam->orthographicSize = 5;
    cam->minVisibleWidth = 10;
    f.renderer()->handleResize(1080, 1920); // portrait: 5.625 units across without the rule
    EXPECT_NEAR(cam->viewportSize().x, 10, 1e-4);
    // Ten units over 1080 px make 108 px per unit, so 1920 px show 17.78 units: the view grows
    // taller instead of being stretched.
    EXPECT_NEAR(cam->viewportSize().y, 10 * 1920 / 1080.f, 1e-3);
    // With ten units visible around x = 0, x = 5 is the right edge.
    EXPECT_NEAR(cam->worldToScreenPoint({5, 0, 0}).x, 1080, 1e-2);
    // Ten units of height at 16:9 already show 17.78 across, more than the minimum, and 1080 / 10
    // gives 108 px per unit.
    f.renderer()->handleResize(1920, 1080); // wide enough already: the height rules
    EXPECT_NEAR(cam->viewportSize().y, 10, 1e-4);
    EXPECT_NEAR(cam->pixelsPerUnit(), 108, 1e-3);
}

TEST_F(CameraMapping, RaysStartOnTheCameraPlaneAndRunAlongZ) {
    f.renderer()->handleResize(400, 300);
    cam->orthographicSize = 1.5f;
    obj->transform().setLocalPosition({1, 2, -10});
    Ray r = cam->screenPointToRay({300, 50});
    // Three units over 300 px make 100 px per unit. Pixel (300, 50) is 100 px right of the centre
    // (200, 150) and 100 px below it, so the ray starts one unit right of and one below the
    // camera.
    expectNear(r.origin, {2, 1, -10});
    expectNear(r.direction, {0, 0, 1});
    // Meeting the plane z = 0 gives the point the screen-to-world mapping gives at z 0.
    float t = -r.origin.z / r.direction.z;
    Vec3 hit = r.origin + r.direction * t;
    // Depth 10 from a camera at z = -10 is the plane z = 0, the same one the ray was run to.
    Vec3 w = cam->screenToWorldPoint({300, 50, 10});
    EXPECT_NEAR(hit.x, w.x, 1e-4);
    EXPECT_NEAR(hit.y, w.y, 1e-4);
}

TEST_F(CameraMapping, PerspectiveRaysSpreadFromTheCameraThroughTheirPixel) {
    f.renderer()->handleResize(400, 300);
    cam->perspective = true;
    cam->fieldOfView = 90; // half the height at one unit ahead spans 150 px
    obj->transform().setLocalPosition({1, 2, -10});
    // Half of 90 degrees has a tangent of 1, so the focal length equals half the window's height.
    EXPECT_NEAR(cam->focalPixels(), 150, 1e-3);
    struct Case {
        Vec2 screen;
        Vec3 direction; // before normalising
    };
    // The offsets from the centre (200, 150) are 0 or 150 px, equal to the focal length, so each
    // adds a slope of 0 or 1: pixel (350, 150) gives (1, 0, 1).
    for (Case c : {Case{{200, 150}, {0, 0, 1}}, Case{{350, 150}, {1, 0, 1}}, Case{{200, 0}, {0, -1, 1}},
                   Case{{50, 300}, {-1, 1, 1}}}) {
        Ray r = cam->screenPointToRay(c.screen);
        expectNear(r.origin, {1, 2, -10});
        // The ray comes back with unit length, so the expected direction is scaled the same way.
        expectNear(r.direction, c.direction * (1.f / c.direction.length()));
        // A point along the ray projects back onto the same pixel, at its depth.
        Vec3 p = r.origin + r.direction * 7;
        Vec3 sp = cam->worldToScreenPoint(p);
        EXPECT_NEAR(sp.x, c.screen.x, 1e-2);
        EXPECT_NEAR(sp.y, c.screen.y, 1e-2);
        expectNear(cam->screenToWorldPoint({c.screen.x, c.screen.y, sp.z}), p, 1e-3f);
    }
}

TEST_F(CameraMapping, SizeOverrideAndNoRenderer) {
    cam->setScreenSizeOverride(200, 100);
    cam->orthographicSize = 1;
    // The override replaces the window's size: 100 px over a height of 2 units is 50 px per unit.
    EXPECT_NEAR(cam->pixelsPerUnit(), 50, 1e-4);
    Engine bare(EngineConfig{});
    GameObject* o = bare.loadEmptyScene().createObject("Cam");
    auto* c = o->addComponent<Camera>();
    // Without a renderer to ask, the camera still reports a usable size rather than zero, which
    // the mapping would divide by.
    EXPECT_EQ(c->screenSize(), (Vec2{1280, 720}));
}

TEST_F(CameraMapping, MainIsTheFirstActiveEnabledCameraSceneBeforeSurvivors) {
    EXPECT_EQ(Camera::main(f.engine()), cam);
    GameObject* survivor = f.scene().createObject("Survivor");
    auto* kept = survivor->addComponent<Camera>();
    // The survivor now lives in the persistent scene, whose cameras are tried after those of the
    // current scene. That is why the camera created later on Second wins below.
    f.engine().dontDestroyOnLoad(survivor);
    GameObject* second = f.scene().createObject("Second");
    auto* other = second->addComponent<Camera>();
    EXPECT_EQ(Camera::main(f.engine()), cam);
    cam->setEnabled(false);
    EXPECT_EQ(Camera::main(f.engine()), other);
    second->setActive(false);
    EXPECT_EQ(Camera::main(f.engine()), kept);
    // An earlier sibling wins over a camera created before it.
    second->setActive(true);
    // Order among siblings decides, not age: Second now stands before Main Camera, so it stays the
    // main one even when the first camera is enabled again.
    second->transform().setSiblingIndex(0);
    cam->setEnabled(true);
    EXPECT_EQ(Camera::main(f.engine()), other);
    f.scene().destroyImmediate(second);
    EXPECT_EQ(Camera::main(f.engine()), cam);
    // Replacing the scene destroys the first camera with it, so cam must not be used from here on;
    // only the survivor is left.
    f.emptyScene("Next");
    EXPECT_EQ(Camera::main(f.engine()), kept);
    f.engine().persistentScene().destroyImmediate(survivor);
    // With no camera anywhere the answer is null, so callers have to be ready for it.
    EXPECT_EQ(Camera::main(f.engine()), nullptr);
}

TEST(RenderSceneFile, SettingsAreReadByName) {
    slate::testing::SceneFixture f(options(platform::RenderBackend::Null));
    const std::string text = R"({"objects": [
      {"name": "Main Camera", "position": [0, 0, -10], "components": [
        {"type": "Camera", "orthographicSize": 7, "minVisibleWidth": 9, "backgroundColor": "#102030"}]},
      {"name": "Guide", "components": [
        {"type": "SpriteRenderer", "sprite": "pictures/red.png", "rect": [0, 0, 50, 25], "color": [1, 0, 0, 0.5],
         "size": [2, 1], "pixelsPerUnit": 50, "flipX": true, "sortingOrder": 4,
         "maskInteraction": "VisibleOutsideMask"}]},
      {"name": "Stamp", "components": [{"type": "SpriteMask", "size": [0.3, 0.3]}]},
      {"name": "Line", "components": [
        {"type": "LineRenderer", "positions": [[0, 0, 0], [1, 2], [3, 4, 5]], "widthMultiplier": 0.2,
         "useWorldSpace": false, "sortingOrder": -2, "color": "#00FF00"}]}
    ]})";
    std::vector<std::string> errors;
    auto scene = buildScene(f.engine(), "RenderSettings", -1, text, "render-settings.json", errors);
    // The first error is printed only if there is one; indexing an empty list would crash the test
    // instead of failing it.
    ASSERT_TRUE(scene) << (errors.empty() ? "" : errors[0]);
    auto* cam = scene->find("Main Camera")->getComponent<Camera>();
    EXPECT_EQ(cam->orthographicSize, 7);
    EXPECT_EQ(cam->minVisibleWidth, 9);
    // The hex text is read in pairs: 10, 20 and 30 are the red, green and blue bytes in base 16.
    EXPECT_EQ(cam->backgroundColor, Color::rgb255(0x10, 0x20, 0x30));
    auto* s = scene->find("Guide")->getComponent<SpriteRenderer>();
    EXPECT_EQ(s->sprite(), "pictures/red.png");
    EXPECT_EQ(s->rect(), (Rect{0, 0, 50, 25}));
    EXPECT_EQ(s->color(), (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(s->size(), (Vec2{2, 1}));
    EXPECT_EQ(s->pixelsPerUnit(), 50);
    EXPECT_TRUE(s->flipX());
    // flipY is not in the text, so this checks that a setting left out keeps its default.
    EXPECT_FALSE(s->flipY());
    EXPECT_EQ(s->sortingOrder(), 4);
    EXPECT_EQ(s->maskInteraction(), MaskInteraction::VisibleOutsideMask);
    EXPECT_EQ(scene->find("Stamp")->getComponent<SpriteMask>()->size, (Vec2{0.3f, 0.3f}));
    auto* l = scene->find("Line")->getComponent<LineRenderer>();
    ASSERT_EQ(l->positionCount(), 3);
    // The second position gives only two numbers, and its z becomes 0.
    EXPECT_EQ(l->getPosition(1), (Vec3{1, 2, 0}));
    EXPECT_EQ(l->widthMultiplier(), 0.2f);
    EXPECT_FALSE(l->useWorldSpace());
    EXPECT_EQ(l->sortingOrder(), -2);
}

TEST(RenderSceneFile, BadMaskInteractionNamesTheValue) {
    slate::testing::SceneFixture f(options(platform::RenderBackend::Null));
    std::vector<std::string> errors;
    auto scene = buildScene(f.engine(), "Bad", -1,
                            R"({"objects": [{"name": "G", "components": [
                                 {"type": "SpriteRenderer", "maskInteraction": "Outside"}]}]})",
                            "bad.json", errors);
    // One bad setting rejects the whole scene instead of loading it with a default.
    EXPECT_FALSE(scene);
    // Must stop the test when the list is empty, since the next line reads its first entry.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("\"Outside\""), std::string::npos) << errors[0];
}

} // namespace
} // namespace rendertest
