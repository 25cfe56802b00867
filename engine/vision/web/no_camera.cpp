// The page's vision backend: a browser tab has no camera device, video files or picture
// folders to read (OpenCV's capture and ArUco are not built for it), so every camera setting
// comes to "no camera" and the 3D scenes take the same path as a computer without one.
#include "engine/vision/frame_source.h"
#include "engine/vision/marker_detector.h"

namespace slate::vision {

std::unique_ptr<FrameSource> createFrameSource(const CameraSource&, double) {
    return nullptr;
}

std::unique_ptr<MarkerDetector> createArucoDetector() {
    return createNullDetector();
}

std::optional<CameraModel> loadCalibration(const std::filesystem::path&, std::string& error) {
    error = "the page reads no calibration files";
    return std::nullopt;
}

} // namespace slate::vision
