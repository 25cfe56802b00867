// Marker finding, camera calibration files and marker pictures: the parts of the vision layer
// that need OpenCV's core, imgproc, calib3d and aruco libraries (and the BLAS, LAPACK and TBB
// they bring). A module of its own, loaded the first time a 3D scene asks for one of them
// (engine/vision/vision_modules.cpp), so the first screen maps none of them.
#include "engine/vision/marker_detector.h"
#include "engine/vision/opencv_quiet.h"

#include <opencv2/aruco.hpp>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace slate::vision {
namespace fs = std::filesystem;
namespace {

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

std::optional<CameraModel> calibration(const fs::path& file, std::string& error) {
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

std::vector<uint8_t> bitmap(int id, int pixels) {
    quietOpenCv();
    cv::Mat m;
    cv::aruco::drawMarker(dictionary(), std::clamp(id, 0, 49), std::max(pixels, 6), m, 1);
    return std::vector<uint8_t>(m.datastart, m.dataend);
}

} // namespace
} // namespace slate::vision

// The module's entry points (the caller owns the detector).
extern "C" __attribute__((visibility("default"))) slate::vision::MarkerDetector* slate_markers_detector() {
    return new slate::vision::ArucoDetector();
}

extern "C" __attribute__((visibility("default"))) bool
slate_markers_calibration(const std::filesystem::path* file, slate::vision::CameraModel* out,
                          std::string* error) {
    auto m = slate::vision::calibration(*file, *error);
    if (m) *out = *m;
    return m.has_value();
}

extern "C" __attribute__((visibility("default"))) void slate_markers_bitmap(int id, int pixels,
                                                                            std::vector<uint8_t>* out) {
    *out = slate::vision::bitmap(id, pixels);
}
