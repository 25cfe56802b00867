// The parts of the vision layer that need no OpenCV: what the camera setting names, the
// stand-in camera model, and the detector that sees nothing. Every build has them, the
// browser's too (engine/vision/web).
#include "engine/vision/frame_source.h"
#include "engine/vision/marker_detector.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

namespace slate::vision {
namespace fs = std::filesystem;

namespace {

class NullDetector : public MarkerDetector {
  public:
    std::vector<MarkerSighting> detect(const Image&, const CameraModel&) override { return {}; }
};

} // namespace

CameraModel CameraModel::fromFieldOfView(int width, int height, float horizontalDegrees) {
    CameraModel m;
    m.width = width;
    m.height = height;
    // The clamp keeps the half angle between 5 and 85 degrees, where the tangent is positive and
    // finite.
    float h = deg2rad(std::clamp(horizontalDegrees, 10.f, 170.f));
    // Square pixels are assumed, so one focal length serves both axes: 640 wide at 60 degrees
    // gives 320 / tan(30), about 554.
    m.fx = m.fy = width * 0.5f / std::tan(h * 0.5f);
    m.cx = width * 0.5f;
    m.cy = height * 0.5f;
    return m;
}

// Tries the keywords first, then a device number, then a device path; whatever is left is taken as
// a folder or file.
CameraSource parseCameraSource(const std::string& setting, bool headless) {
    CameraSource s;
    std::string v = setting;
    if (v.empty()) v = headless ? "none" : "auto";
    if (v == "none" || v == "off") return s;
    if (v == "auto") {
        std::error_code ec;
        if (!fs::exists("/dev/video0", ec)) return s;
        s.kind = CameraSource::Kind::Device;
        s.device = 0;
        return s;
    }
    int n = -1;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // The whole text must be digits: "2" is device 2, but "2.mp4" stops early and goes on as a
    // path.
    if (ec == std::errc() && p == v.data() + v.size() && n >= 0) {
        s.kind = CameraSource::Kind::Device;
        s.device = n;
        return s;
    }
    if (v.rfind("/dev/video", 0) == 0) {
        auto tail = v.substr(10);
        auto [q, ec2] = std::from_chars(tail.data(), tail.data() + tail.size(), n);
        if (ec2 == std::errc() && q == tail.data() + tail.size()) {
            s.kind = CameraSource::Kind::Device;
            s.device = n;
            return s;
        }
    }
    std::error_code ec3;
    // With the error code a missing path doesn't throw; it becomes a File, and opening it reports
    // the problem.
    s.kind = fs::is_directory(v, ec3) ? CameraSource::Kind::Folder : CameraSource::Kind::File;
    s.path = v;
    return s;
}

CameraModel cameraModelFor(const std::optional<CameraModel>& calibration, int width, int height,
                           float fallbackHorizontalDegrees) {
    if (!calibration || calibration->width <= 0 || calibration->height <= 0)
        return CameraModel::fromFieldOfView(width, height, fallbackHorizontalDegrees);
    CameraModel m = *calibration;
    // Each axis scales by itself: a calibration at 1280 x 720 with fx 1000, used at 640 x 360,
    // gets fx 500. The factors must be taken before width and height are overwritten.
    float sx = float(width) / m.width, sy = float(height) / m.height;
    m.fx *= sx, m.cx *= sx, m.fy *= sy, m.cy *= sy;
    m.width = width;
    m.height = height;
    return m;
}

std::unique_ptr<MarkerDetector> createNullDetector() {
    return std::make_unique<NullDetector>();
}

} // namespace slate::vision
