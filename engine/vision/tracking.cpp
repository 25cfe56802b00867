/*
 * Runs one worker thread per feed and carries its results to the main thread once per frame.
 * beginFrame starts or stops the feed as observers and viewers come and go; start hands source and
 * detector to the worker, which loops in readPictures until stopped, out of pictures or failing.
 * Pictures, flags and warnings cross under mutex_, and changed_ signals both ways: room or a stop
 * to the worker, results to a waiting frame. state_, current_ and the registration lists are
 * touched by the main thread alone, so they take no lock.
 */
#include "engine/vision/tracking.h"

#include "engine/core/log.h"
#include "engine/vision/marker_observer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

namespace slate::vision {
namespace {

constexpr size_t kQueueAhead = 4; // recordings: pictures decoded ahead of the clock

// Takes the value only when the whole text is a finite number: "15" passes, while "15fps" leaves
// characters over and "abc" throws, so both warn and give the fallback. An empty setting gives it
// silently.
float settingFloat(Engine& e, const std::string& name, float fallback) {
    std::string v = e.setting(name);
    if (v.empty()) return fallback;
    try {
        size_t used = 0;
        float f = std::stof(v, &used);
        if (used == v.size() && std::isfinite(f)) return f;
    } catch (...) {
    }
    log::warn("Setting " + name + " = '" + v + "' is not a number; using " + log::detail::toText(fallback) +
              ".");
    return fallback;
}

} // namespace

const char* cameraStateName(CameraState s) {
    switch (s) {
    case CameraState::Off:
        return "off";
    case CameraState::None:
        return "none";
    case CameraState::Starting:
        return "starting";
    case CameraState::Live:
        return "live";
    case CameraState::Ended:
        return "ended";
    case CameraState::Failed:
        return "failed";
    }
    return "?";
}

Tracking::Tracking() {
    // The settings are read when the factory runs, so a changed camera setting takes effect at the
    // next start.
    sourceFactory_ = [](Engine& e) {
        return createFrameSource(parseCameraSource(e.setting("camera"), e.config().headless),
                                 settingFloat(e, "cameraFolderFps", 15));
    };
    detectorFactory_ = [] { return createArucoDetector(); };
}

// Destroying a std::thread that is still joinable ends the program, so the worker is joined first.
Tracking::~Tracking() {
    stop();
}

Tracking& Tracking::of(Engine& engine) {
    if (auto* t = engine.get<Tracking>()) return *t;
    return *engine.add(std::make_unique<Tracking>());
}

// An empty function leaves the present factory in place.
void Tracking::setFactories(SourceFactory source, DetectorFactory detector) {
    stop();
    if (source) sourceFactory_ = std::move(source);
    if (detector) detectorFactory_ = std::move(detector);
}

// A second registration is ignored, so one removal is enough. The pointer is not owned: an
// observer must be removed before it dies.
void Tracking::addObserver(MarkerObserver* o) {
    if (std::find(observers_.begin(), observers_.end(), o) == observers_.end()) observers_.push_back(o);
}
void Tracking::removeObserver(MarkerObserver* o) {
    std::erase(observers_, o);
}
// Viewers only keep the feed wanted; the pointer is compared and never followed.
void Tracking::addViewer(const void* v) {
    if (std::find(viewers_.begin(), viewers_.end(), v) == viewers_.end()) viewers_.push_back(v);
}
void Tracking::removeViewer(const void* v) {
    std::erase(viewers_, v);
}

void Tracking::start(Engine& engine) {
    stop();
    auto source = sourceFactory_ ? sourceFactory_(engine) : nullptr;
    if (!source) {
        state_ = CameraState::None;
        description_.clear();
        log::info("No camera: the 3D scenes show their models without one.");
        return;
    }
    description_ = source->describe();
    std::optional<CameraModel> calibration;
    if (std::string file = engine.setting("cameraCalibration"); !file.empty()) {
        std::string err;
        calibration = loadCalibration(file, err);
        if (!calibration) log::warn("Camera calibration " + file + " not used: " + err + ".");
    }
    float fov = std::clamp(settingFloat(engine, "cameraFieldOfView", 60), 10.f, 170.f);
    // Only these three exact spellings turn looping off; "False" still loops.
    std::string loopSetting = engine.setting("cameraLoop", "true");
    bool loop = loopSetting != "false" && loopSetting != "0" && loopSetting != "no";
    auto detector = detectorFactory_ ? detectorFactory_() : createNullDetector();
    state_ = CameraState::Starting;
    // Reset without the lock: stop() above has joined the previous worker and the new one does not
    // exist yet.
    stopping_ = workerDone_ = workerFailed_ = workerOpened_ = false;
    workerError_.clear();
    told_.clear();
    warnings_.clear();
    startTime_ = -1;
    delivered_ = 0;
    fps_ = 0;
    log::info("Camera: reading pictures from " + description_ + ".");
    // The worker owns source and detector from here and destroys them when it finishes. The lambda
    // is mutable because it moves its captures on into work().
    worker_ = std::thread([this, s = std::move(source), d = std::move(detector), calibration, fov,
                           loop]() mutable { work(std::move(s), std::move(d), calibration, fov, loop); });
}

void Tracking::stop() {
    if (worker_.joinable()) {
        {
            // Set under the mutex so that a worker between checking its condition and going to
            // sleep cannot miss the wake-up.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }
    queue_.clear();
    current_ = {};
    // The picture has gone, which is a change too for whoever compares versions.
    ++version_;
    if (state_ != CameraState::None) state_ = CameraState::Off;
}

void Tracking::work(std::unique_ptr<FrameSource> source, std::unique_ptr<MarkerDetector> detector,
                    std::optional<CameraModel> calibration, float fov, bool loop) {
    // Nothing a source or the detector throws may leave the thread (that would end the app):
    // the camera fails with the reason instead.
    try {
        readPictures(*source, *detector, calibration, fov, loop);
    } catch (const std::exception& e) {
        std::lock_guard lock(mutex_);
        workerDone_ = workerFailed_ = true;
        workerError_ = std::string("reading it failed (") + e.what() + ")";
    }
    // Wakes a fixed-step frame that waits for workerDone_; otherwise it would sit out its time
    // limit.
    changed_.notify_all();
}

void Tracking::tell(const std::string& problem) {
    if (problem.empty()) return;
    std::lock_guard lock(mutex_);
    // told_ lasts for the whole run of the feed while warnings_ is emptied by each frame that
    // reads it, so a fault met again on every loop is logged once.
    if (std::find(told_.begin(), told_.end(), problem) != told_.end()) return;
    told_.push_back(problem);
    warnings_.push_back(problem);
}

void Tracking::readPictures(FrameSource& source, MarkerDetector& detector,
                            const std::optional<CameraModel>& calibration, float fov, bool loop) {
    std::string error;
    bool opened = source.open(error);
    {
        std::lock_guard lock(mutex_);
        workerOpened_ = opened;
        workerFps_ = opened ? source.framesPerSecond() : 0;
        if (!opened) {
            workerFailed_ = workerDone_ = true;
            workerError_ = error;
        }
    }
    changed_.notify_all();
    if (!opened) return;
    const bool recording = source.framesPerSecond() > 0;
    const double fps = source.framesPerSecond();
    const auto t0 = std::chrono::steady_clock::now();
    long long index = 0;
    int emptyReads = 0;
    std::vector<std::shared_ptr<Image>> spare;
    while (true) {
        {
            std::unique_lock lock(mutex_);
            // Only recordings wait for room. A live source keeps reading, since put() replaces the
            // picture not yet taken.
            if (recording) changed_.wait(lock, [&] { return stopping_ || queue_.size() < kQueueAhead; });
            if (stopping_) return;
        }
        // Pictures come back to the worker once nothing shows them any more: their buffers are
        // reused instead of a new one each picture (allocated here and freed on the main thread,
        // fresh buffers of megabytes left the heap of each thread fragmented: 450 MB for
        // 2048 x 2048 pictures).
        std::shared_ptr<Image> image;
        // A count of 1 means only this list still holds the picture; queued and shown ones count
        // higher.
        for (auto& kept : spare)
            if (kept.use_count() == 1) {
                // The main thread's last reads of it happen before it is written again.
                std::atomic_thread_fence(std::memory_order_acquire);
                image = kept;
                break;
            }
        if (!image) {
            image = std::make_shared<Image>();
            // At most 8 are kept: 4 queued, one shown, one being filled and two to spare. Beyond
            // that a picture is simply freed by its last holder.
            if (spare.size() < kQueueAhead + 4) spare.push_back(image);
        }
        if (!source.read(*image)) {
            std::string why = source.problem();
            // Before the first picture the reason goes into workerError_ instead, so it is not
            // logged twice.
            if (index > 0) tell(why);
            // Two rewinds in a row may yield nothing; the third failed read ends the feed instead
            // of spinning. index is not reset, so after 10 pictures the second round begins at 10
            // and keeps falling due in order.
            bool again = recording && loop && index > 0 && emptyReads++ < 2 && source.rewind();
            if (again) continue;
            std::lock_guard lock(mutex_);
            workerDone_ = true;
            // Running out is a normal end for a recording that gave pictures, but a failure for a
            // live camera.
            workerFailed_ = !recording || index == 0;
            if (workerFailed_)
                workerError_ =
                    index == 0 ? (why.empty() ? "it gave no picture" : why) : "it stopped giving pictures";
            changed_.notify_all();
            return;
        }
        tell(source.problem());
        emptyReads = 0;
        TrackedFrame f;
        f.index = index;
        // Picture 30 of a 15 fps recording is at 2 s, however fast it was decoded; a live one is
        // stamped when its read returns.
        f.time = recording ? double(index) / fps
                           : std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++index;
        // Detection is slow, so it runs before the lock is taken and the main thread waits for no
        // more than the put.
        f.camera = cameraModelFor(calibration, image->width, image->height, fov);
        f.markers = detector.detect(*image, f.camera);
        f.image = std::move(image);
        {
            std::lock_guard lock(mutex_);
            queue_.put(std::move(f), !recording);
        }
        changed_.notify_all();
    }
}

void Tracking::deliver(TrackedFrame&& f) {
    current_ = std::move(f);
    ++version_;
    ++delivered_;
    state_ = CameraState::Live;
    // An observer may add or remove observers while it is called. The copy keeps the loop valid,
    // and the lookup skips those removed meanwhile; new ones begin with the next picture.
    for (MarkerObserver* o : std::vector<MarkerObserver*>(observers_))
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) o->onPicture(current_);
}

double Tracking::secondsUntilDue(const Engine&) const {
    bool wanted = !observers_.empty() || !viewers_.empty();
    // Asked even when nobody wants the feed any more: beginFrame needs one more frame to stop it.
    if (state_ == CameraState::Starting || state_ == CameraState::Live) return 0;
    if (wanted && state_ == CameraState::Off) return 0;
    return kNotDue;
}

void Tracking::beginFrame(Engine& engine) {
    bool wanted = !observers_.empty() || !viewers_.empty();
    if (!wanted) {
        if (state_ != CameraState::Off && state_ != CameraState::None) {
            stop();
            log::info("Camera stopped.");
        }
        // None, like Ended and Failed, lasts while the feed is wanted, so a missing camera is not
        // looked for every frame. Back at Off, the next need tries again.
        if (state_ == CameraState::None) state_ = CameraState::Off;
        return;
    }
    if (state_ == CameraState::Off) start(engine);
    if (state_ == CameraState::None || state_ == CameraState::Failed || state_ == CameraState::Ended ||
        !worker_.joinable())
        return;

    std::vector<TrackedFrame> ready;
    std::vector<std::string> warnings;
    bool done = false, failed = false;
    std::string error;
    {
        std::unique_lock lock(mutex_);
        // Recordings replay exactly under a fixed step: wait for the worker to open the source
        // and to decode the picture this frame shows.
        const bool fixed = engine.clock().isFixed();
        // Waiting releases the mutex, so the worker can get on. On a free-running clock this does
        // nothing and the frame takes what is there.
        auto waitFor = [&](auto pred) {
            if (fixed) changed_.wait_for(lock, std::chrono::seconds(5), pred);
        };
        waitFor([&] { return workerOpened_ || workerDone_; });
        fps_ = workerFps_;
        if (fps_ > 0) {
            double now = engine.clock().time();
            if (startTime_ < 0) startTime_ = now;
            // Half a second into a 15 fps recording gives 7.5, so pictures up to 7 are due. The
            // small addition keeps a rounded 2.9999999 from counting as 2.
            long long due = static_cast<long long>(std::floor((now - startTime_) * fps_ + 1e-6));
            waitFor([&] { return workerDone_ || (!queue_.empty() && queue_.newest().index >= due); });
            ready = queue_.takeDue(due);
        } else {
            // Only the first live picture is waited for; later frames take whatever has come.
            if (delivered_ == 0) waitFor([&] { return workerDone_ || !queue_.empty(); });
            ready = queue_.takeNewest();
        }
        // Pictures decoded before the end are still shown when due; the feed is over once the
        // queue is empty.
        done = workerDone_ && queue_.empty();
        failed = workerFailed_;
        error = workerError_;
        warnings.swap(warnings_);
    }
    for (const std::string& w : warnings)
        log::warn("Camera " + description_ + ": " + w + ".");
    // Taking pictures may have made room for a worker waiting on a full queue.
    changed_.notify_all();
    for (auto& f : ready)
        deliver(std::move(f));
    // Comes after the deliveries, since deliver() sets Live and would overwrite the final state.
    // current_ is kept, so the last picture stays up.
    if (done) {
        worker_.join();
        if (failed) {
            state_ = CameraState::Failed;
            log::warn("Camera " + description_ + " could not be used: " + error + ".");
        } else {
            state_ = CameraState::Ended;
            log::info("Camera recording " + description_ + " ended.");
        }
    }
}

} // namespace slate::vision
