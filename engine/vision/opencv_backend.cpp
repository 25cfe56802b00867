// The OpenCV side of the vision layer: ArUco detection with poses, calibration files, and the
// loading of the capture module (devices, files, folders: capture/capture_module.cpp). Nothing
// outside these files sees an OpenCV type.
#include "engine/vision/frame_source.h"
#include "engine/vision/marker_detector.h"
#include "engine/vision/opencv_quiet.h"

#include <opencv2/aruco.hpp>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <dlfcn.h>
#include <filesystem>

namespace slate::vision {
namespace fs = std::filesystem;

namespace {

// Reading cameras, videos and pictures needs OpenCV's videoio and imgcodecs, which bring some
// 160 shared libraries (video codecs, GStreamer, GDAL...) that took 110 ms to load at every
// start. They live in a module loaded the first time a camera source opens, on the tracking
// worker thread; everything else here needs only the small OpenCV core libraries.
using CreateCapture = FrameSource* (*)(const CameraSource*, double);

CreateCapture captureModule(std::string& error) {
    static std::string loadError;
    static CreateCapture create = []() -> CreateCapture {
        std::vector<std::string> tried;
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (!ec) tried.push_back((exe.parent_path() / SLATE_CAPTURE_MODULE_NAME).string());
        tried.push_back(SLATE_CAPTURE_MODULE_PATH);
        for (const std::string& file : tried) {
            if (void* lib = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
                if (void* fn = ::dlsym(lib, "slate_capture_create"))
                    return reinterpret_cast<CreateCapture>(fn);
                loadError = file + " has no capture entry";
                return nullptr;
            }
            if (const char* why = ::dlerror(); why && loadError.empty()) loadError = why;
        }
        return nullptr;
    }();
    if (!create) error = "camera support could not be loaded (" + loadError + ")";
    return create;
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

cv::Ptr<cv::aruco::Dictionary> dictionary() {
    static cv::Ptr<cv::aruco::Dictionary> d = cv::aruco::getPredefinedDictionary(cv::aruco::DICT_4X4_50);
    return d;
}

class ArucoDetector : public MarkerDetector {
  public:
    ArucoDetector() {
        quietOpenCv();
        params_ = cv::aruco::DetectorParameters::create();
        params_->cornerRefinementMethod = cv::aruco::CORNER_REFINE_SUBPIX;
    }
    std::vector<MarkerSighting> detect(const Image& image, const CameraModel& cam) override {
        // A picture OpenCV cannot work on is a picture without markers, never an exception on
        // the camera worker.
        try {
            return find(image, cam);
        } catch (const cv::Exception&) {
            return {};
        }
    }

  private:
    std::vector<MarkerSighting> find(const Image& image, const CameraModel& cam) {
        std::vector<MarkerSighting> out;
        if (image.empty()) return out;
        cv::Mat rgba(image.height, image.width, CV_8UC4, const_cast<uint8_t*>(image.rgba.data()));
        cv::cvtColor(rgba, gray_, cv::COLOR_RGBA2GRAY);
        std::vector<int> ids;
        std::vector<std::vector<cv::Point2f>> corners, rejected;
        cv::aruco::detectMarkers(gray_, dictionary(), corners, ids, params_, rejected);
        if (ids.empty()) return out;
        cv::Matx33d K(cam.fx, 0, cam.cx, 0, cam.fy, cam.cy, 0, 0, 1);
        cv::Mat dist = cam.distortion.empty() ? cv::Mat::zeros(1, 5, CV_64F)
                                              : cv::Mat(cam.distortion, true).reshape(1, 1);
        // Marker corners in its own plane, one side long (top-left, top-right, bottom-right, bottom-left).
        const std::vector<cv::Point3f> square{
            {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}};
        for (size_t i = 0; i < ids.size(); ++i) {
            cv::Vec3d rvec, tvec;
            if (!cv::solvePnP(square, corners[i], K, dist, rvec, tvec, false, cv::SOLVEPNP_IPPE_SQUARE))
                continue;
            if (!(tvec[2] > 0)) continue;
            cv::Matx33d R;
            cv::Rodrigues(rvec, R);
            MarkerSighting s;
            s.id = ids[i];
            float side = 0;
            for (int k = 0; k < 4; ++k) {
                s.corners[k] = {corners[i][k].x, corners[i][k].y};
                cv::Point2f d = corners[i][(k + 1) % 4] - corners[i][k];
                side += std::sqrt(d.x * d.x + d.y * d.y) / 4;
            }
            s.sidePixels = side;
            // OpenCV's camera frame has y down; ours has y up (flip y). The marker's frame
            // (x right, y up its face, z out of it) becomes ours (x right, y out, z up its face).
            auto col = [&](int c) { return Vec3{float(R(0, c)), float(-R(1, c)), float(R(2, c))}; };
            Vec3 mx = col(0), my = col(2), mz = col(1);
            s.orientation = Quat::fromColumns(mx, my, mz);
            s.position = {float(tvec[0]), float(-tvec[1]), float(tvec[2])};
            Vec3 toCamera = s.position * -1.f;
            float len = toCamera.length();
            s.facing = len > 0 ? std::abs(Vec3::dot(my, toCamera)) / len : 0;
            out.push_back(s);
        }
        return out;
    }

    cv::Ptr<cv::aruco::DetectorParameters> params_;
    cv::Mat gray_;
};

} // namespace

std::unique_ptr<FrameSource> createFrameSource(const CameraSource& source, double folderFramesPerSecond) {
    if (source.kind == CameraSource::Kind::None) return nullptr;
    return std::make_unique<ModuleSource>(source, folderFramesPerSecond);
}

std::unique_ptr<MarkerDetector> createArucoDetector() {
    return std::make_unique<ArucoDetector>();
}

std::optional<CameraModel> loadCalibration(const fs::path& file, std::string& error) {
    quietOpenCv();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = "no such file";
        return std::nullopt;
    }
    try {
        cv::FileStorage fsr(file.string(), cv::FileStorage::READ);
        if (!fsr.isOpened()) {
            error = "not an OpenCV calibration file";
            return std::nullopt;
        }
        cv::Mat K, D;
        fsr["camera_matrix"] >> K;
        fsr["distortion_coefficients"] >> D;
        if (K.rows != 3 || K.cols != 3) {
            error = "it has no 3 x 3 camera_matrix";
            return std::nullopt;
        }
        K.convertTo(K, CV_64F);
        CameraModel m;
        m.fx = float(K.at<double>(0, 0));
        m.fy = float(K.at<double>(1, 1));
        m.cx = float(K.at<double>(0, 2));
        m.cy = float(K.at<double>(1, 2));
        int w = 0, h = 0;
        if (!fsr["image_width"].empty()) fsr["image_width"] >> w;
        if (!fsr["image_height"].empty()) fsr["image_height"] >> h;
        m.width = w > 0 ? w : int(std::lround(m.cx * 2));
        m.height = h > 0 ? h : int(std::lround(m.cy * 2));
        if (!(m.fx > 0 && m.fy > 0 && m.width > 0 && m.height > 0) ||
            !std::isfinite(m.fx + m.fy + m.cx + m.cy)) {
            error = "its camera_matrix is not usable";
            return std::nullopt;
        }
        if (!D.empty()) {
            D.convertTo(D, CV_64F);
            D = D.reshape(1, 1);
            for (int i = 0; i < D.cols && i < 14; ++i)
                m.distortion.push_back(D.at<double>(0, i));
        }
        return m;
    } catch (const cv::Exception& e) {
        error = "it could not be read";
        return std::nullopt;
    }
}

std::vector<uint8_t> markerBitmap(int id, int pixels) {
    quietOpenCv();
    cv::Mat m;
    cv::aruco::drawMarker(dictionary(), std::clamp(id, 0, 49), std::max(pixels, 6), m, 1);
    return std::vector<uint8_t>(m.datastart, m.dataend);
}

} // namespace slate::vision
