// The camera feed, marker detection with poses, and the observers' statuses, on pictures made
// here: a marker drawn into a grey picture, fed through a stand-in source.
#include "engine/render/camera.h"
#include "engine/vision/frame_source.h"
#include "engine/vision/marker_detector.h"
#include "engine/vision/marker_observer.h"
#include "engine/vision/picture_queue.h"
#include "engine/vision/tracking.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

using namespace slate;
using namespace slate::vision;
using slate::testing::SceneFixture;

namespace {

using slate::testing::nullRender;

// A grey picture with marker `id` (side `side` px, top-left at x, y), or none for id < 0.
std::shared_ptr<Image> picture(int id, int x = 120, int y = 80, int side = 96, int w = 320, int h = 240) {
    auto img = std::make_shared<Image>();
    img->width = w;
    img->height = h;
    img->rgba.assign(size_t(w) * h * 4, 200);
    if (id >= 0) {
        int quiet = side / 4;
        for (int yy = y - quiet; yy < y + side + quiet; ++yy)
            for (int xx = x - quiet; xx < x + side + quiet; ++xx)
                if (xx >= 0 && yy >= 0 && xx < w && yy < h)
                    for (int c = 0; c < 3; ++c)
                        img->rgba[(size_t(yy) * w + xx) * 4 + c] = 255;
        auto bits = markerBitmap(id, side);
        for (int yy = 0; yy < side; ++yy)
            for (int xx = 0; xx < side; ++xx)
                if (x + xx < w && y + yy < h)
                    for (int c = 0; c < 3; ++c)
                        img->rgba[(size_t(y + yy) * w + x + xx) * 4 + c] = bits[yy * side + xx];
    }
    return img;
}

// Plays a list of pictures as a recording (fps > 0) or a live camera (fps 0).
class ListSource : public FrameSource {
  public:
    ListSource(std::vector<std::shared_ptr<Image>> pics, double fps, bool opens = true)
        : pics_(std::move(pics)), fps_(fps), opens_(opens) {}
    bool open(std::string& error) override {
        if (!opens_) error = "the test says no";
        return opens_;
    }
    bool read(Image& out) override {
        if (next_ >= pics_.size()) return false;
        out = *pics_[next_++];
        return true;
    }
    double framesPerSecond() const override { return fps_; }
    bool rewind() override {
        next_ = 0;
        return true;
    }
    std::string describe() const override { return "test pictures"; }

  private:
    std::vector<std::shared_ptr<Image>> pics_;
    size_t next_ = 0;
    double fps_;
    bool opens_;
};

struct TrackWorld {
    SceneFixture f{nullRender()};
    MarkerObserver* observer = nullptr;
    std::vector<TrackingStatus> changes;
    std::vector<double> changeTimes;

    TrackWorld(std::vector<std::shared_ptr<Image>> pics, double fps, bool loop = false, bool opens = true) {
        f.engine().setSetting("cameraLoop", loop ? "true" : "false");
        Tracking::of(f.engine())
            .setFactories([=](Engine&) { return std::make_unique<ListSource>(pics, fps, opens); },
                          [] { return createArucoDetector(); });
        Scene& s = f.emptyScene();
        s.createObject("Main Camera")->addComponent<render::Camera>()->perspective = true;
        GameObject* marker = s.createObject("Marker");
        s.createObject("Model", marker);
        observer = marker->addComponent<MarkerObserver>();
        observer->markerId = 7;
        observer->minTrackedPixels = 40;
        observer->extendedTrackingTime = 0.25f;
        observer->OnTargetStatusChanged.addListener([this](MarkerObserver&, TrackingStatus st) {
            changes.push_back(st);
            changeTimes.push_back(f.engine().clock().time());
        });
    }
    Tracking& tracking() { return Tracking::of(f.engine()); }
};

void expectNear(Vec3 a, Vec3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

// Whether a shared library whose file name holds `part` is mapped into this process.
bool mapped(const std::string& part) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

TEST(MarkerDetector, OpenCvIsMappedOnlyOnceMarkersAreAskedFor) {
    // ctest runs each test in a process of its own, where nothing has asked for markers yet.
    // An engine with a scene stepped and drawn needs none of OpenCV.
    if (mapped("libslate_markers")) GTEST_SKIP() << "an earlier test of this process made a detector";
    SceneFixture f(nullRender());
    f.emptyScene();
    f.step();
    EXPECT_FALSE(mapped("libopencv_")) << "the engine maps OpenCV at its start";
    EXPECT_FALSE(mapped("libslate_markers"));
    auto det = createArucoDetector();
    EXPECT_TRUE(mapped("libslate_markers"));
    EXPECT_TRUE(mapped("libopencv_aruco"));
    // The detector is the module's, not the stand-in that sees nothing.
    EXPECT_EQ(det->detect(*picture(3), CameraModel::fromFieldOfView(320, 240, 60)).size(), 1u);
}

TEST(MarkerDetector, FindsTheMarkerAndItsPoseFromTheCorners) {
    auto det = createArucoDetector();
    CameraModel cam = CameraModel::fromFieldOfView(320, 240, 60);
    // Head-on, centred at the middle of the picture: 96 px wide.
    auto seen = det->detect(*picture(7, 112, 72, 96), cam);
    ASSERT_EQ(seen.size(), 1u);
    const MarkerSighting& s = seen[0];
    EXPECT_EQ(s.id, 7);
    EXPECT_NEAR(s.sidePixels, 96, 2);
    EXPECT_NEAR(s.corners[0].x, 112, 1.5);
    EXPECT_NEAR(s.corners[0].y, 72, 1.5);
    // One side at fx pixels per unit at depth 1: depth = fx / side.
    expectNear(s.position, {0, 0, cam.fx / 96}, 0.05f);
    EXPECT_GT(s.facing, 0.98f);
    // The marker's up (out of its face) points back at the camera, its top edge up.
    expectNear(s.orientation.rotate({0, 1, 0}), {0, 0, -1}, 0.05f);
    expectNear(s.orientation.rotate({0, 0, 1}), {0, 1, 0}, 0.05f);
    expectNear(s.orientation.rotate({1, 0, 0}), {1, 0, 0}, 0.05f);
    // Off to the left and up in the picture: left and up in our frame (y up).
    auto off = det->detect(*picture(7, 20, 10, 60), cam);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_LT(off[0].position.x, 0);
    EXPECT_GT(off[0].position.y, 0);
    // Nothing in an empty picture or an empty image.
    EXPECT_TRUE(det->detect(*picture(-1), cam).empty());
    EXPECT_TRUE(det->detect(Image{}, cam).empty());
}

TEST(Tracking, ARecordingPlaysAtItsRateAndTheStatusesFollowTheMarker) {
    // 10 pictures a second: marker, marker, gone (0.1 s: extended), back, small (limited),
    // then gone for good (no pose once 0.25 s have passed).
    std::vector<std::shared_ptr<Image>> pics = {
        picture(7),  picture(7),  picture(-1), picture(7), picture(7, 150, 100, 30),
        picture(-1), picture(-1), picture(-1), picture(-1)};
    TrackWorld w(pics, 10);
    w.f.steps(70);
    using S = TrackingStatus;
    EXPECT_EQ(w.changes, (std::vector<S>{S::Tracked, S::ExtendedTracked, S::Tracked, S::Limited,
                                         S::ExtendedTracked, S::NoPose}));
    // Picture i arrives at frame 6 i (engine time 0.1 i), the first one on the first frame.
    ASSERT_EQ(w.changeTimes.size(), 6u);
    EXPECT_NEAR(w.changeTimes[0], 1.0 / 60, 1e-6);
    EXPECT_NEAR(w.changeTimes[1], 0.2 + 1.0 / 60, 1e-6);
    EXPECT_EQ(w.tracking().state(), CameraState::Ended);
    EXPECT_TRUE(w.f.logs.contains("Camera recording test pictures ended."));
    EXPECT_TRUE(w.tracking().hasPicture()) << "the last picture stays on screen";
    // No pose hides the marker's content; it was shown while tracked.
    EXPECT_FALSE(w.f.engine().find("Marker/Model")->activeSelf());
}

TEST(Tracking, APlacedMarkerCarriesItsContentToThePose) {
    TrackWorld w({picture(7, 112, 72, 96)}, 10);
    w.observer->smoothing = 0;
    w.f.step();
    ASSERT_EQ(w.observer->status(), TrackingStatus::Tracked);
    GameObject* marker = &w.observer->gameObject();
    EXPECT_TRUE(w.f.engine().find("Marker/Model")->activeSelf());
    float depth = CameraModel::fromFieldOfView(320, 240, 60).fx / 96;
    expectNear(marker->transform().position(), {0, 0, depth}, 0.06f);
    expectNear(marker->transform().orientation().rotate({0, 1, 0}), {0, 0, -1}, 0.05f);
    // A twice larger marker size puts the same picture twice as far away.
    w.observer->markerSize = 2;
    w.observer->onPicture(w.tracking().current());
    expectNear(marker->transform().position(), {0, 0, 2 * depth}, 0.12f);
}

TEST(Tracking, NoCameraOrABrokenOneLeavesTheSceneWithoutPictures) {
    {
        SceneFixture f(nullRender()); // headless default: no camera
        Scene& s = f.emptyScene();
        s.createObject("Marker")->addComponent<MarkerObserver>();
        f.steps(3);
        EXPECT_EQ(Tracking::of(f.engine()).state(), CameraState::None);
        EXPECT_FALSE(Tracking::of(f.engine()).hasPicture());
        EXPECT_EQ(f.logs.count("No camera: the 3D scenes show their models without one."), 1);
    }
    {
        TrackWorld w({picture(7)}, 10, false, false);
        w.f.steps(3);
        EXPECT_EQ(w.tracking().state(), CameraState::Failed);
        EXPECT_TRUE(w.f.logs.contains(log::Level::Warning,
                                      "Camera test pictures could not be used: the test says no."));
        EXPECT_TRUE(w.changes.empty());
    }
    {
        // A file that is no video at all, named by the setting as a user would.
        SceneFixture f(nullRender());
        auto bad = f.dataDir() / "not-a-video.avi";
        std::filesystem::create_directories(f.dataDir());
        std::ofstream(bad) << "hello";
        f.engine().setSetting("camera", bad.string());
        f.emptyScene().createObject("Marker")->addComponent<MarkerObserver>();
        f.steps(3);
        EXPECT_EQ(Tracking::of(f.engine()).state(), CameraState::Failed);
        EXPECT_EQ(f.logs.countLevel(log::Level::Warning), 1);
    }
}

TEST(Tracking, TheFeedStopsWhenNoSceneNeedsItAndStartsAgainWhenOneDoes) {
    TrackWorld w({picture(7), picture(7)}, 10, true);
    w.f.steps(5);
    EXPECT_EQ(w.tracking().state(), CameraState::Live);
    w.f.emptyScene("Other");
    w.f.steps(2);
    EXPECT_EQ(w.tracking().state(), CameraState::Off);
    EXPECT_FALSE(w.tracking().hasPicture());
    w.f.emptyScene("Again").createObject("M")->addComponent<MarkerObserver>()->markerId = 7;
    w.f.steps(3);
    EXPECT_EQ(w.tracking().state(), CameraState::Live);
}

TEST(Tracking, ALiveCameraHandsOverOnlyItsNewestPicture) {
    // A camera that gives a picture only when the test lets it, so no timing is involved.
    struct Gate {
        std::atomic<int> allowed{1}, asked{0};
    } gate;
    struct Live : FrameSource {
        Gate* g;
        explicit Live(Gate* gate) : g(gate) {}
        bool open(std::string&) override { return true; }
        bool read(Image& out) override {
            int n = ++g->asked; // the n-th read: the worker handed over every earlier picture
            while (g->allowed.load() < n)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            out = *picture(n % 2 ? 7 : -1);
            return true;
        }
        double framesPerSecond() const override { return 0; }
        bool rewind() override { return false; }
        std::string describe() const override { return "live"; }
    };
    auto waitAsked = [&](int n) {
        for (int i = 0; i < 5000 && gate.asked.load() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GE(gate.asked.load(), n);
    };
    {
        SceneFixture f(nullRender());
        Tracking::of(f.engine())
            .setFactories([&](Engine&) { return std::make_unique<Live>(&gate); }, nullptr);
        f.emptyScene().createObject("Marker")->addComponent<MarkerObserver>();
        f.step();
        auto& t = Tracking::of(f.engine());
        EXPECT_EQ(t.state(), CameraState::Live);
        EXPECT_EQ(t.current().index, 0);
        long long v = t.pictureVersion();
        // Three more pictures arrive between two frames; the worker then waits in its fifth read.
        gate.allowed = 4;
        waitAsked(5);
        f.step();
        EXPECT_EQ(t.pictureVersion(), v + 1) << "one picture reached the scene";
        EXPECT_EQ(t.current().index, 3) << "the newest one";
        gate.allowed = 1 << 30; // let the worker run to its end
    }
}

// Each side of the newest-picture rule on its own: either one alone keeps an old live picture
// from the scene, so the end-to-end test above cannot tell when one of them is lost.
namespace {
TrackedFrame pictureNumber(long long i) {
    TrackedFrame f;
    f.index = i;
    return f;
}
std::vector<long long> indices(const std::vector<TrackedFrame>& frames) {
    std::vector<long long> out;
    for (const auto& f : frames)
        out.push_back(f.index);
    return out;
}
} // namespace

TEST(PictureQueue, TheWorkerKeepsOnlyALiveCamerasNewestPicture) {
    PictureQueue live, recording;
    for (long long i = 0; i < 3; ++i) {
        live.put(pictureNumber(i), true);
        recording.put(pictureNumber(i), false);
    }
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live.newest().index, 2);
    EXPECT_EQ(indices(recording.takeDue(1)), (std::vector<long long>{0, 1}));
    EXPECT_EQ(indices(recording.takeDue(5)), (std::vector<long long>{2}));
}

TEST(PictureQueue, AFrameTakesOnlyTheNewestOfThePicturesWaiting) {
    PictureQueue q;
    EXPECT_TRUE(q.takeNewest().empty());
    // Pictures that queued up (put as a recording's would be) still give a frame one picture.
    for (long long i = 0; i < 3; ++i)
        q.put(pictureNumber(i), false);
    EXPECT_EQ(indices(q.takeNewest()), (std::vector<long long>{2}));
    EXPECT_TRUE(q.empty());
}

TEST(FrameSource, TheCameraSettingNamesTheSource) {
    auto folder = std::filesystem::temp_directory_path();
    struct Case {
        std::string setting;
        bool headless;
        CameraSource::Kind kind;
        int device;
    };
    for (const Case& c :
         {Case{"", true, CameraSource::Kind::None, -1}, Case{"none", false, CameraSource::Kind::None, -1},
          Case{"off", false, CameraSource::Kind::None, -1}, Case{"2", true, CameraSource::Kind::Device, 2},
          Case{"/dev/video3", true, CameraSource::Kind::Device, 3},
          Case{folder.string(), true, CameraSource::Kind::Folder, -1},
          Case{"cards.avi", true, CameraSource::Kind::File, -1},
          Case{"-1", true, CameraSource::Kind::File, -1}}) {
        CameraSource s = parseCameraSource(c.setting, c.headless);
        EXPECT_EQ(s.kind, c.kind) << c.setting;
        EXPECT_EQ(s.device, c.device) << c.setting;
    }
}

TEST(Calibration, AFileGivesTheCameraModelAndBadOnesAreRefused) {
    auto dir = std::filesystem::temp_directory_path() / ("slate-calib-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    };
    auto good =
        write("good.yml", "%YAML:1.0\n---\nimage_width: 640\nimage_height: 480\n"
                          "camera_matrix: !!opencv-matrix\n   rows: 3\n   cols: 3\n   dt: d\n"
                          "   data: [ 500., 0., 330., 0., 510., 235., 0., 0., 1. ]\n"
                          "distortion_coefficients: !!opencv-matrix\n   rows: 1\n   cols: 5\n   dt: d\n"
                          "   data: [ 0.1, -0.2, 0., 0., 0. ]\n");
    std::string err;
    auto m = loadCalibration(good, err);
    ASSERT_TRUE(m) << err;
    EXPECT_FLOAT_EQ(m->fx, 500);
    EXPECT_FLOAT_EQ(m->fy, 510);
    EXPECT_EQ(m->distortion.size(), 5u);
    // The same camera giving half-size pictures.
    CameraModel half = cameraModelFor(m, 320, 240, 60);
    EXPECT_FLOAT_EQ(half.fx, 250);
    EXPECT_FLOAT_EQ(half.cx, 165);
    // Without a calibration: the stand-in field of view.
    CameraModel plain = cameraModelFor(std::nullopt, 320, 240, 90);
    EXPECT_NEAR(plain.fx, 160, 1e-3);
    for (const auto& bad : {write("junk.yml", "not: [a calibration"),
                            write("nomatrix.yml", "%YAML:1.0\n---\na: 1\n"), dir / "missing.yml"}) {
        err.clear();
        EXPECT_FALSE(loadCalibration(bad, err)) << bad;
        EXPECT_FALSE(err.empty()) << bad;
    }
    std::filesystem::remove_all(dir);
}
