// The OpenCV side of the vision layer: capture (devices, files, folders), ArUco detection with
// poses, calibration files. Nothing outside this file sees an OpenCV type.
#include "engine/vision/frame_source.h"
#include "engine/vision/marker_detector.h"

#include <opencv2/aruco.hpp>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace slate::vision {
namespace fs = std::filesystem;

namespace {

void quietOpenCv() {
    static bool done = [] {
        cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
        return true;
    }();
    (void)done;
}

bool toImage(const cv::Mat& bgr, Image& out) {
    if (bgr.empty()) return false;
    cv::Mat rgba;
    switch (bgr.channels()) {
    case 1: cv::cvtColor(bgr, rgba, cv::COLOR_GRAY2RGBA); break;
    case 3: cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA); break;
    case 4: cv::cvtColor(bgr, rgba, cv::COLOR_BGRA2RGBA); break;
    default: return false;
    }
    if (rgba.depth() != CV_8U) return false;
    out.width = rgba.cols;
    out.height = rgba.rows;
    out.rgba.resize(size_t(rgba.cols) * rgba.rows * 4);
    for (int y = 0; y < rgba.rows; ++y)
        std::copy_n(rgba.ptr<uint8_t>(y), size_t(rgba.cols) * 4, out.rgba.data() + size_t(y) * rgba.cols * 4);
    return true;
}

bool isPicture(const fs::path& p) {
    std::string e = p.extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return e == ".png" || e == ".jpg" || e == ".jpeg" || e == ".bmp" || e == ".ppm" || e == ".pgm";
}

class CaptureSource : public FrameSource {
  public:
    explicit CaptureSource(CameraSource source) : source_(std::move(source)) {}
    bool open(std::string& error) override {
        quietOpenCv();
        bool ok = source_.kind == CameraSource::Kind::Device ? cap_.open(source_.device, cv::CAP_V4L2) || cap_.open(source_.device)
                                                          : cap_.open(source_.path);
        if (!ok || !cap_.isOpened()) {
            error = "it could not be opened";
            return false;
        }
        if (source_.kind == CameraSource::Kind::Device) {
            // Small pictures keep detection fast; most webcams offer 640 x 480.
            cap_.set(cv::CAP_PROP_FRAME_WIDTH, 640);
            cap_.set(cv::CAP_PROP_FRAME_HEIGHT, 480);
            cap_.set(cv::CAP_PROP_BUFFERSIZE, 1);
        } else {
            fps_ = cap_.get(cv::CAP_PROP_FPS);
            if (!(fps_ > 0 && fps_ < 1000)) fps_ = 30;
        }
        return true;
    }
    bool read(Image& out) override {
        cv::Mat m;
        if (!cap_.read(m)) return false;
        return toImage(m, out);
    }
    double framesPerSecond() const override { return source_.kind == CameraSource::Kind::Device ? 0 : fps_; }
    bool rewind() override {
        if (source_.kind == CameraSource::Kind::Device) return false;
        if (cap_.set(cv::CAP_PROP_POS_FRAMES, 0)) return true;
        cap_.release();
        return cap_.open(source_.path);
    }
    std::string describe() const override {
        return source_.kind == CameraSource::Kind::Device ? "camera " + std::to_string(source_.device) : source_.path;
    }

  private:
    CameraSource source_;
    cv::VideoCapture cap_;
    double fps_ = 30;
};

// A single picture, shown again and again (a steady "video").
class PictureSource : public FrameSource {
  public:
    PictureSource(std::vector<fs::path> files, double fps, std::string label)
        : files_(std::move(files)), fps_(fps), label_(std::move(label)) {}
    bool open(std::string& error) override {
        quietOpenCv();
        if (files_.empty()) {
            error = "it holds no pictures";
            return false;
        }
        return true;
    }
    bool read(Image& out) override {
        while (next_ < files_.size()) {
            cv::Mat m = cv::imread(files_[next_++].string(), cv::IMREAD_COLOR);
            if (toImage(m, out)) return true;
        }
        return false;
    }
    double framesPerSecond() const override { return fps_; }
    bool rewind() override {
        next_ = 0;
        return true;
    }
    std::string describe() const override { return label_; }

  private:
    std::vector<fs::path> files_;
    size_t next_ = 0;
    double fps_;
    std::string label_;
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
        std::vector<MarkerSighting> out;
        if (image.empty()) return out;
        cv::Mat rgba(image.height, image.width, CV_8UC4, const_cast<uint8_t*>(image.rgba.data()));
        cv::cvtColor(rgba, gray_, cv::COLOR_RGBA2GRAY);
        std::vector<int> ids;
        std::vector<std::vector<cv::Point2f>> corners, rejected;
        cv::aruco::detectMarkers(gray_, dictionary(), corners, ids, params_, rejected);
        if (ids.empty()) return out;
        cv::Matx33d K(cam.fx, 0, cam.cx, 0, cam.fy, cam.cy, 0, 0, 1);
        cv::Mat dist = cam.distortion.empty() ? cv::Mat::zeros(1, 5, CV_64F) : cv::Mat(cam.distortion, true).reshape(1, 1);
        // Marker corners in its own plane, one side long (top-left, top-right, bottom-right, bottom-left).
        const std::vector<cv::Point3f> square{{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}};
        for (size_t i = 0; i < ids.size(); ++i) {
            cv::Vec3d rvec, tvec;
            if (!cv::solvePnP(square, corners[i], K, dist, rvec, tvec, false, cv::SOLVEPNP_IPPE_SQUARE)) continue;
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

  private:
    cv::Ptr<cv::aruco::DetectorParameters> params_;
    cv::Mat gray_;
};

} // namespace

std::unique_ptr<FrameSource> createFrameSource(const CameraSource& source, double folderFramesPerSecond) {
    switch (source.kind) {
    case CameraSource::Kind::None: return nullptr;
    case CameraSource::Kind::Device: return std::make_unique<CaptureSource>(source);
    case CameraSource::Kind::Folder: {
        std::vector<fs::path> files;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(source.path, ec))
            if (e.is_regular_file() && isPicture(e.path())) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return std::make_unique<PictureSource>(std::move(files), folderFramesPerSecond, source.path);
    }
    case CameraSource::Kind::File:
        if (isPicture(source.path))
            return std::make_unique<PictureSource>(std::vector<fs::path>{source.path}, folderFramesPerSecond, source.path);
        return std::make_unique<CaptureSource>(source);
    }
    return nullptr;
}

std::unique_ptr<MarkerDetector> createArucoDetector() { return std::make_unique<ArucoDetector>(); }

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
        if (!(m.fx > 0 && m.fy > 0 && m.width > 0 && m.height > 0) || !std::isfinite(m.fx + m.fy + m.cx + m.cy)) {
            error = "its camera_matrix is not usable";
            return std::nullopt;
        }
        if (!D.empty()) {
            D.convertTo(D, CV_64F);
            D = D.reshape(1, 1);
            for (int i = 0; i < D.cols && i < 14; ++i) m.distortion.push_back(D.at<double>(0, i));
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
