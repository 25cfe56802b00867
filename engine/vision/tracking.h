#pragma once
// The camera feed and marker tracking as a service. A worker thread reads pictures from the
// source the "camera" setting names (a device, a video file, a folder of pictures; see
// frame_source.h) and finds the markers in each, so a slow camera never holds up a frame.
// The main thread picks the results up at the start of each frame and hands them to the
// scene's marker observers in order.
//
// The feed starts when a scene has a marker observer or a camera background and stops when
// no scene needs it. Recordings play at their own frame rate on the engine clock; with a
// fixed step (tests, --fixed-dt) the main thread waits for the worker, so a run replays the
// same statuses every time.
//
// Settings (content/settings.json, <data-dir>/settings.json, or --camera):
//   camera             "auto" (default in a window), "none" (default headless), a device
//                      number or /dev/videoN, a video file, a picture, a folder of pictures
//   cameraCalibration  an OpenCV calibration file; without one the field of view below is used
//   cameraFieldOfView  horizontal degrees of the stand-in camera model (default 60)
//   cameraLoop         "true" (default): recordings start over at their end
#include "engine/core/engine.h"
#include "engine/vision/frame_source.h"
#include "engine/vision/marker_detector.h"
#include "engine/vision/picture_queue.h"
#include "engine/vision/vision_types.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace slate::vision {

class MarkerObserver;

enum class CameraState {
    Off,      // nothing needs the camera
    None,     // no camera is configured or found
    Starting, // opening, no picture yet
    Live,     // pictures are coming
    Ended,    // a recording ended (no looping)
    Failed,   // the source could not be opened or stopped working
};
const char* cameraStateName(CameraState s);

class Tracking : public Service {
  public:
    Tracking();
    ~Tracking() override;
    static Tracking& of(Engine& engine);

    CameraState state() const { return state_; }
    // True while a camera picture is there to show (live, or the last one of an ended recording).
    bool hasPicture() const { return current_.image != nullptr; }
    // The newest picture handed to the observers, its camera model and markers.
    const TrackedFrame& current() const { return current_; }
    // Changes whenever a new picture arrives.
    long long pictureVersion() const { return version_; }
    const std::string& sourceDescription() const { return description_; }

    // Replaces how the source and the detector are made (tests).
    using SourceFactory = std::function<std::unique_ptr<FrameSource>(Engine&)>;
    using DetectorFactory = std::function<std::unique_ptr<MarkerDetector>()>;
    void setFactories(SourceFactory source, DetectorFactory detector);

    // Components that need the feed register here (observers get every result).
    void addObserver(MarkerObserver* o);
    void removeObserver(MarkerObserver* o);
    void addViewer(const void* v);
    void removeViewer(const void* v);

    void beginFrame(Engine& engine) override;
    // A running feed keeps frames coming (a new picture may arrive at any moment); a feed
    // that is wanted but not started yet needs the frame that starts it.
    double secondsUntilDue(const Engine&) const override;

    // Stops the worker (and the device) now.
    void stop();

  private:
    void start(Engine& engine);
    void work(std::unique_ptr<FrameSource> source, std::unique_ptr<MarkerDetector> detector,
              std::optional<CameraModel> calibration, float fov, bool loop);
    void readPictures(FrameSource& source, MarkerDetector& detector,
                      const std::optional<CameraModel>& calibration, float fov, bool loop);
    void tell(const std::string& problem); // from the worker: logged once, on the next frame
    void deliver(TrackedFrame&& f);

    SourceFactory sourceFactory_;
    DetectorFactory detectorFactory_;
    std::vector<MarkerObserver*> observers_;
    std::vector<const void*> viewers_;

    CameraState state_ = CameraState::Off;
    std::string description_;
    TrackedFrame current_;
    long long version_ = 0;
    double fps_ = 0;          // of the running source; 0 = live
    double startTime_ = -1;   // engine time of the first picture of a recording
    long long delivered_ = 0; // pictures handed over

    // Shared with the worker.
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    PictureQueue queue_;
    bool stopping_ = false;
    bool workerDone_ = false;
    bool workerFailed_ = false;
    bool workerOpened_ = false;
    double workerFps_ = 0;
    std::string workerError_;
    std::vector<std::string> told_, warnings_; // problems the source reported, and those not yet logged
};

} // namespace slate::vision
