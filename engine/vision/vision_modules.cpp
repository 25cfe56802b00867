// The vision layer's two modules, loaded on first need: capture (devices, files, folders:
// capture/capture_module.cpp) and markers (ArUco detection with poses, calibration files,
// marker pictures: markers/markers_module.cpp). Only the modules see OpenCV; the app's start
// maps none of its libraries.
#include "engine/vision/frame_source.h"
#include "engine/vision/marker_detector.h"

#include "engine/core/log.h"
#include "engine/core/module.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace slate::vision {
namespace fs = std::filesystem;

namespace {

// Reading cameras, videos and pictures needs OpenCV's videoio and imgcodecs, which bring some
// 160 shared libraries (video codecs, GStreamer, GDAL...) that took 110 ms to load at every
// start. They live in a module loaded the first time a camera source opens, on the tracking
// worker thread.
using CreateCapture = FrameSource* (*)(const CameraSource*, double);

CreateCapture captureModule(std::string& error) {
    std::string why;
    auto create = reinterpret_cast<CreateCapture>(
        modules::entry(SLATE_CAPTURE_MODULE_NAME, SLATE_CAPTURE_MODULE_PATH, "slate_capture_create", why));
    if (!create) error = "camera support could not be loaded (" + why + ")";
    return create;
}

// Finding markers and reading calibrations needs OpenCV's core, imgproc, calib3d and aruco,
// which bring BLAS, LAPACK, gfortran and TBB: the module is loaded when a 3D scene first asks.
template <typename Fn> Fn markersEntry(const char* symbol, std::string& error) {
    std::string why;
    auto fn = reinterpret_cast<Fn>(
        modules::entry(SLATE_MARKERS_MODULE_NAME, SLATE_MARKERS_MODULE_PATH, symbol, why));
    if (!fn) error = "marker support could not be loaded (" + why + ")";
    return fn;
}

// Stands for the module's source until the worker opens it.
class ModuleSource : public FrameSource {
  public:
    ModuleSource(CameraSource source, double fps) : source_(std::move(source)), fps_(fps) {}
    bool open(std::string& error) override {
        CreateCapture create = captureModule(error);
        if (!create) return false;
        real_.reset(create(&source_, fps_));
        if (!real_) {
            error = "it could not be opened";
            return false;
        }
        return real_->open(error);
    }
    bool read(Image& out) override { return real_ && real_->read(out); }
    double framesPerSecond() const override { return real_ ? real_->framesPerSecond() : 0; }
    bool rewind() override { return real_ && real_->rewind(); }
    std::string describe() const override {
        return source_.kind == CameraSource::Kind::Device ? "device " + std::to_string(source_.device)
                                                          : source_.path;
    }
    std::string problem() const override { return real_ ? real_->problem() : std::string(); }

  private:
    CameraSource source_;
    double fps_;
    std::unique_ptr<FrameSource> real_;
};

} // namespace

std::unique_ptr<FrameSource> createFrameSource(const CameraSource& source, double folderFramesPerSecond) {
    if (source.kind == CameraSource::Kind::None) return nullptr;
    return std::make_unique<ModuleSource>(source, folderFramesPerSecond);
}

std::unique_ptr<MarkerDetector> createArucoDetector() {
    std::string error;
    if (auto create = markersEntry<MarkerDetector* (*)()>("slate_markers_detector", error))
        return std::unique_ptr<MarkerDetector>(create());
    static std::once_flag told;
    std::call_once(told, [&] { log::error("No markers can be found: " + error + "."); });
    return createNullDetector();
}

std::optional<CameraModel> loadCalibration(const fs::path& file, std::string& error) {
    using Read = bool (*)(const fs::path*, CameraModel*, std::string*);
    auto read = markersEntry<Read>("slate_markers_calibration", error);
    if (!read) return std::nullopt;
    CameraModel m;
    if (!read(&file, &m, &error)) return std::nullopt;
    return m;
}

std::vector<uint8_t> markerBitmap(int id, int pixels) {
    std::string error;
    std::vector<uint8_t> out;
    if (auto draw = markersEntry<void (*)(int, int, std::vector<uint8_t>*)>("slate_markers_bitmap", error))
        draw(id, pixels, &out);
    else
        log::error("No marker pictures can be drawn: " + error + ".");
    return out;
}

} // namespace slate::vision
