// The AR scenes driven by the real tracking: synthetic camera videos of the printed cards
// (tools/ar/gen_videos.py) play through the camera feed, ArUco finds the markers, and the
// statuses and the selected model follow what the video shows.
#include "ar/ARModelController.h"
#include "engine/render/camera.h"
#include "engine/vision/camera_background.h"
#include "engine/vision/marker_observer.h"
#include "engine/vision/tracking.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace slate;
using namespace slate::vision;
using slate::testing::SceneFixture;

namespace {

std::string video(const std::string& name) {
    return std::string(SLATE_AR_VIDEOS) + "/" + name + ".avi";
}

struct VideoRun {
    SceneFixture f;
    ARModelController* controller = nullptr;
    std::map<std::string, std::vector<TrackingStatus>> statuses; // per model
    std::string firstFailure;

    VideoRun(const std::string& scene, const std::string& clip) {
        f.engine().setSetting("camera", video(clip));
        f.engine().setSetting("cameraLoop", "false");
        EXPECT_TRUE(f.load(scene));
        controller = f.engine().findObjectOfType<ARModelController>();
        for (auto* o : f.scene().findObjectsOfType<MarkerObserver>(true)) {
            std::string model = o->transform().child(0)->name();
            o->OnTargetStatusChanged.addListener(
                [this, model](MarkerObserver&, TrackingStatus s) { statuses[model].push_back(s); });
        }
    }
    Tracking& tracking() { return Tracking::of(f.engine()); }
    // Runs until the recording ends (or `seconds` of play).
    void play(double seconds = 7) {
        for (int i = 0; i < int(seconds * 60) && tracking().state() != CameraState::Ended; ++i)
            f.step();
    }
    std::vector<std::string> selections() const {
        std::vector<std::string> out;
        for (auto& l : f.logs.lines())
            if (l.text.rfind("Selected model: ", 0) == 0) out.push_back(l.text.substr(16));
        return out;
    }
};

using S = TrackingStatus;

} // namespace

TEST(ArVideo, CardsComingAndGoingGiveTheirStatusesAndSelectionsInOrder) {
    VideoRun r("NurseryAR", "nursery");
    r.play();
    ASSERT_EQ(r.tracking().state(), CameraState::Ended) << cameraStateName(r.tracking().state());
    EXPECT_EQ(r.f.logs.countLevel(log::Level::Error), 0);
    // The duck card slides in (tracked), a thumb covers it for a moment (extended), the camera
    // shakes, the pig arrives, the duck leaves the picture (extended, then no pose) and comes
    // back, and the pig goes far away (limited).
    EXPECT_EQ(r.statuses["Duck"], (std::vector<S>{S::Tracked, S::ExtendedTracked, S::Tracked,
                                                  S::ExtendedTracked, S::NoPose, S::Tracked}));
    EXPECT_EQ(r.statuses["Pig"], (std::vector<S>{S::Tracked, S::Limited}));
    EXPECT_TRUE(r.statuses["Elephant"].empty());
    EXPECT_TRUE(r.statuses["Frog"].empty());
    // Found and extended-tracked cards select; no pose and limited leave the selection alone.
    EXPECT_EQ(r.selections(), (std::vector<std::string>{"Duck", "Duck", "Duck", "Pig", "Duck", "Duck"}));
    ASSERT_TRUE(r.controller->selectedModel);
    EXPECT_EQ(r.controller->selectedModel->name(), "Duck");
}

TEST(ArVideo, TheModelStandsOnItsMarkerInThePicture) {
    VideoRun r("NurseryAR", "nursery");
    // 1.3 s in: the duck card lies still in the picture.
    for (int i = 0; i < 78; ++i)
        r.f.step();
    ASSERT_EQ(r.tracking().state(), CameraState::Live);
    const TrackedFrame& fr = r.tracking().current();
    const MarkerSighting* duck = nullptr;
    for (auto& m : fr.markers)
        if (m.id == 0) duck = &m;
    ASSERT_NE(duck, nullptr);
    // Where the marker's middle is on screen, through the background's placement of the picture.
    auto* bg = r.f.engine().findObjectOfType<CameraBackground>();
    Rect dst;
    float fov;
    ASSERT_TRUE(bg->placement(r.f.width(), r.f.height(), dst, fov));
    Vec2 mid{0, 0};
    for (Vec2 c : duck->corners)
        mid = mid + c * 0.25f;
    Vec2 onScreen{dst.x + mid.x * dst.w / fr.image->width, dst.y + mid.y * dst.h / fr.image->height};
    // Where the duck model's feet are drawn.
    GameObject* model = r.f.engine().find("Cards/Card Duck/Duck");
    ASSERT_TRUE(model->activeInHierarchy());
    Vec3 s = render::Camera::main(r.f.engine())->worldToScreenPoint(model->transform().position());
    Vec2 feet{s.x, float(r.f.height()) - s.y};
    EXPECT_LT(Vec2::distance(feet, onScreen), 12)
        << feet.x << "," << feet.y << " vs " << onScreen.x << "," << onScreen.y;
    // The camera picture is drawn, the no-camera note is gone and the tip shows.
    EXPECT_FALSE(r.f.engine().find("Canvas/Note")->activeInHierarchy());
    EXPECT_TRUE(r.f.engine().find("Canvas/Tip")->activeInHierarchy());
    EXPECT_FALSE(r.f.engine().find("Cards/Card Frog/Frog")->activeInHierarchy())
        << "its card is not in the picture";
}

TEST(ArVideo, EveryScenePutsItsModelsOnItsCards) {
    for (auto [scene, clip, first, second] :
         {std::tuple{"LKGAR", "lkg", "Apple", "Car"}, std::tuple{"UKGAR", "ukg", "Earth", "Cube"}}) {
        VideoRun r(scene, clip);
        r.play();
        EXPECT_EQ(r.statuses[first].front(), S::Tracked) << scene;
        EXPECT_EQ(r.statuses[second].front(), S::Tracked) << scene;
        auto sel = r.selections();
        ASSERT_GE(sel.size(), 2u) << scene;
        EXPECT_EQ(sel.front(), first) << scene;
        EXPECT_NE(std::find(sel.begin(), sel.end(), second), sel.end()) << scene;
    }
}
