// Camera devices, video files and pictures read through OpenCV's videoio and imgcodecs. Built
// as a module of its own that the engine loads when a camera source first opens: those two
// libraries bring most of OpenCV's dependencies, which no screen without a camera needs.
#include "engine/vision/frame_source.h"
#include "engine/vision/opencv_quiet.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <opencv2/videoio/registry.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace slate::vision {
namespace fs = std::filesystem;

namespace {

bool toImage(const cv::Mat& bgr, Image& out) {
    if (bgr.empty()) return false;
    cv::Mat rgba;
    switch (bgr.channels()) {
    case 1:
        cv::cvtColor(bgr, rgba, cv::COLOR_GRAY2RGBA);
        break;
    case 3:
        cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
        break;
    case 4:
        cv::cvtColor(bgr, rgba, cv::COLOR_BGRA2RGBA);
        break;
    default:
        return false;
    }
    if (rgba.depth() != CV_8U) return false;
    out.width = rgba.cols;
    out.height = rgba.rows;
    out.rgba.resize(size_t(rgba.cols) * rgba.rows * 4);
    for (int y = 0; y < rgba.rows; ++y)
        std::copy_n(rgba.ptr<uint8_t>(y), size_t(rgba.cols) * 4, out.rgba.data() + size_t(y) * rgba.cols * 4);
    return true;
}

// A file goes to the backends that read files. The catch-all order ends with the still-camera
// backend, which, for a file nothing else reads, looks for every camera model it knows (thousands)
// on USB: slow, it may take over a camera that is plugged in, and its USB port library leaks the
// device list at every look when no USB device is attached at all.
bool openFile(cv::VideoCapture& cap, const std::string& path) {
    for (cv::VideoCaptureAPIs api : {cv::CAP_FFMPEG, cv::CAP_GSTREAMER, cv::CAP_IMAGES, cv::CAP_OPENCV_MJPEG})
        if (cv::videoio_registry::hasBackend(api) && cap.open(path, api)) return true;
    return false;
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
        bool ok = source_.kind == CameraSource::Kind::Device
                      ? cap_.open(source_.device, cv::CAP_V4L2) || cap_.open(source_.device)
                      : openFile(cap_, source_.path);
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
        return openFile(cap_, source_.path);
    }
    std::string describe() const override {
        return source_.kind == CameraSource::Kind::Device ? "camera " + std::to_string(source_.device)
                                                          : source_.path;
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

std::unique_ptr<FrameSource> create(const CameraSource& source, double folderFramesPerSecond) {
    switch (source.kind) {
    case CameraSource::Kind::None:
        return nullptr;
    case CameraSource::Kind::Device:
        return std::make_unique<CaptureSource>(source);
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
            return std::make_unique<PictureSource>(std::vector<fs::path>{source.path}, folderFramesPerSecond,
                                                   source.path);
        return std::make_unique<CaptureSource>(source);
    }
    return nullptr;
}

} // namespace
} // namespace slate::vision

// The module's one entry point; the caller owns the source (null for no source).
extern "C" __attribute__((visibility("default"))) slate::vision::FrameSource*
slate_capture_create(const slate::vision::CameraSource* source, double folderFramesPerSecond) {
    return source ? slate::vision::create(*source, folderFramesPerSecond).release() : nullptr;
}
