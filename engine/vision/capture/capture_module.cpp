// Camera devices, video files and pictures read through OpenCV's videoio and imgcodecs. Built
// as a module of its own that the engine loads when a camera source first opens: those two
// libraries bring most of OpenCV's dependencies, which no screen without a camera needs.
#include "engine/render/picture_header.h"
#include "engine/vision/frame_source.h"
#include "engine/vision/opencv_quiet.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <opencv2/videoio/registry.hpp>

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace slate::vision {
namespace fs = std::filesystem;

namespace {

// Every OpenCV call of the worker goes through here: OpenCV reports bad input by throwing,
// and an exception leaving the worker thread would end the app.
template <class F> bool guarded(std::string& problem, F&& f) {
    try {
        return f();
    } catch (const cv::Exception& e) {
        problem = "OpenCV refused it (" + e.err + ")";
    } catch (const std::exception& e) {
        problem = std::string("it could not be decoded (") + e.what() + ")";
    }
    return false;
}

// Converts straight into the picture's own buffer (kept from its last use, see Tracking), so
// a picture costs no buffers beyond the decoded one and the reduced copy.
bool toImage(const cv::Mat& decoded, Image& out, cv::Mat& reduced) {
    if (decoded.empty() || decoded.depth() != CV_8U) return false;
    const cv::Mat* src = &decoded;
    if (const int side = std::max(decoded.cols, decoded.rows); side > kMaxCameraSide) {
        const double f = double(kMaxCameraSide) / side;
        cv::resize(decoded, reduced,
                   cv::Size(std::max(1, int(std::lround(decoded.cols * f))),
                            std::max(1, int(std::lround(decoded.rows * f)))),
                   0, 0, cv::INTER_AREA);
        src = &reduced;
    }
    int code = 0;
    switch (src->channels()) {
    case 1:
        code = cv::COLOR_GRAY2RGBA;
        break;
    case 3:
        code = cv::COLOR_BGR2RGBA;
        break;
    case 4:
        code = cv::COLOR_BGRA2RGBA;
        break;
    default:
        return false;
    }
    out.width = src->cols;
    out.height = src->rows;
    out.rgba.resize(size_t(src->cols) * src->rows * 4);
    cv::Mat rgba(src->rows, src->cols, CV_8UC4, out.rgba.data());
    cv::cvtColor(*src, rgba, code);
    return true;
}

// The video decoder library prints its own complaints about a damaged file ("[mjpeg @ 0x...]
// overread") straight to stderr, below OpenCV's logging; the source reports a damaged file in
// one line of its own instead. Its level is set once the library is loaded (by the first
// open, which also sets it to "errors" first) through the copy already in the process.
void quietVideoDecoder() {
    static bool done = false;
    if (done) return;
    for (const char* name : {"libavutil.so.57", "libavutil.so.58", "libavutil.so.56"})
        if (void* lib = ::dlopen(name, RTLD_NOW | RTLD_NOLOAD)) {
            if (auto set = reinterpret_cast<void (*)(int)>(::dlsym(lib, "av_log_set_level"))) {
                set(-8); // AV_LOG_QUIET
                done = true;
            }
            ::dlclose(lib);
            return;
        }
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
    return e == ".png" || e == ".jpg" || e == ".jpeg" || e == ".bmp";
}

// A source path names a file or a camera device. Anything else (a pipe, a socket) would block
// the worker in open() with no way to stop it, and the app could not quit.
bool usablePath(const std::string& path, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = "no such file";
        return false;
    }
    if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode)) {
        error = "it is not a file or a camera device";
        return false;
    }
    return true;
}

// A picture decoded no larger than a camera picture needs: a JPEG is decoded reduced (by 2, 4
// or 8, which its format allows), other formats only when their full size is within bounds.
bool readPicture(const fs::path& file, Image& out, cv::Mat& reduced, std::string& problem) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        problem = "picture " + file.string() + " is missing";
        return false;
    }
    render::PictureHeader h = render::readPictureHeader(file);
    if (h.format == render::PictureFormat::Unknown) {
        problem = "picture " + file.string() + " is not a PNG, JPEG or BMP picture";
        return false;
    }
    if (!h.sized()) {
        problem = "picture " + file.string() + " has no size in its header";
        return false;
    }
    int flags = cv::IMREAD_COLOR;
    int64_t side = std::max(h.width, h.height);
    if (h.format == render::PictureFormat::Jpeg && side > kMaxCameraDecodeSide) {
        if (side <= 2 * int64_t(kMaxCameraDecodeSide))
            flags = cv::IMREAD_REDUCED_COLOR_2, side /= 2;
        else if (side <= 4 * int64_t(kMaxCameraDecodeSide))
            flags = cv::IMREAD_REDUCED_COLOR_4, side /= 4;
        else if (side <= 8 * int64_t(kMaxCameraDecodeSide))
            flags = cv::IMREAD_REDUCED_COLOR_8, side /= 8;
    }
    if (side > kMaxCameraDecodeSide) {
        problem = "picture " + file.string() + " is " + std::to_string(h.width) + " x " +
                  std::to_string(h.height) + " pixels, larger than a camera picture may be (" +
                  std::to_string(kMaxCameraDecodeSide) + " a side)";
        return false;
    }
    std::string why;
    if (guarded(why, [&] { return toImage(cv::imread(file.string(), flags), out, reduced); })) {
        if (out.width != h.width || out.height != h.height)
            problem = "picture " + file.string() + " is " + std::to_string(h.width) + " x " +
                      std::to_string(h.height) + " pixels; it is used reduced to " +
                      std::to_string(out.width) + " x " + std::to_string(out.height);
        return true;
    }
    problem = "picture " + file.string() + (why.empty() ? " could not be decoded" : ": " + why);
    return false;
}

class CaptureSource : public FrameSource {
  public:
    explicit CaptureSource(CameraSource source) : source_(std::move(source)) {}
    bool open(std::string& error) override {
        quietOpenCv();
        const bool device = source_.kind == CameraSource::Kind::Device;
        if (!device && !usablePath(source_.path, error)) return false;
        std::string why;
        // Devices through V4L2 only: the catch-all order would go on to the still-camera backend,
        // which searches USB for every camera model it knows (and leaks its device list).
        bool ok = guarded(why, [&] {
            return device ? cap_.open(source_.device, cv::CAP_V4L2) : openFile(cap_, source_.path);
        });
        if (!device) quietVideoDecoder();
        if (!ok || !cap_.isOpened()) {
            error = why.empty() ? (device ? "there is no such camera, or it is busy"
                                          : "it is not a video the app can play")
                                : why;
            return false;
        }
        if (device) {
            // Small pictures keep detection fast; most webcams offer 640 x 480.
            guarded(why, [&] {
                cap_.set(cv::CAP_PROP_FRAME_WIDTH, 640);
                cap_.set(cv::CAP_PROP_FRAME_HEIGHT, 480);
                cap_.set(cv::CAP_PROP_BUFFERSIZE, 1);
                return true;
            });
            return true;
        }
        double w = 0, h = 0, frames = 0;
        guarded(why, [&] {
            fps_ = cap_.get(cv::CAP_PROP_FPS);
            w = cap_.get(cv::CAP_PROP_FRAME_WIDTH);
            h = cap_.get(cv::CAP_PROP_FRAME_HEIGHT);
            frames = cap_.get(cv::CAP_PROP_FRAME_COUNT);
            return true;
        });
        if (!(fps_ > 0 && fps_ < 1000)) fps_ = 30;
        frames_ = frames > 0 && frames < 1e9 ? static_cast<long long>(frames) : 0;
        // Every picture of a video is decoded whole: one too large is refused before the first.
        if (std::max(w, h) > kMaxCameraDecodeSide) {
            error = "its pictures are " + std::to_string(int64_t(w)) + " x " + std::to_string(int64_t(h)) +
                    " pixels, larger than a camera picture may be (" + std::to_string(kMaxCameraDecodeSide) +
                    " a side)";
            cap_.release();
            return false;
        }
        return true;
    }
    bool read(Image& out) override {
        problem_.clear();
        const cv::Mat& m = frame_;
        bool ok = guarded(problem_, [&] { return cap_.read(frame_) && toImage(frame_, out, reduced_); });
        if (ok) {
            ++read_;
            if (!toldReduced_ && (m.cols != out.width || m.rows != out.height)) {
                toldReduced_ = true;
                problem_ = "its pictures are " + std::to_string(m.cols) + " x " + std::to_string(m.rows) +
                           " pixels; they are used reduced to " + std::to_string(out.width) + " x " +
                           std::to_string(out.height);
            }
            return true;
        }
        // A recording that stops well before the length its header gives is damaged or cut short.
        if (problem_.empty() && source_.kind != CameraSource::Kind::Device && frames_ > 1 &&
            read_ + 1 < frames_)
            problem_ = "it ends after " + std::to_string(read_) + " of its " + std::to_string(frames_) +
                       " pictures (the file is cut short or damaged)";
        return false;
    }
    double framesPerSecond() const override { return source_.kind == CameraSource::Kind::Device ? 0 : fps_; }
    bool rewind() override {
        if (source_.kind == CameraSource::Kind::Device) return false;
        read_ = 0;
        std::string why;
        return guarded(why, [&] {
            if (cap_.set(cv::CAP_PROP_POS_FRAMES, 0)) return true;
            cap_.release();
            return openFile(cap_, source_.path);
        });
    }
    std::string describe() const override {
        return source_.kind == CameraSource::Kind::Device ? "device " + std::to_string(source_.device)
                                                          : source_.path;
    }
    std::string problem() const override { return problem_; }

  private:
    CameraSource source_;
    cv::VideoCapture cap_;
    double fps_ = 30;
    cv::Mat frame_, reduced_; // kept: a video's pictures are all one size
    long long frames_ = 0, read_ = 0;
    bool toldReduced_ = false;
    std::string problem_;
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
        if (files_.size() == 1 && !usablePath(files_[0].string(), error)) return false;
        return true;
    }
    bool read(Image& out) override {
        problem_.clear();
        // One picture shown again and again is decoded once.
        if (files_.size() == 1 && next_ == 0 && !still_.empty()) {
            ++next_;
            out.width = still_.width;
            out.height = still_.height;
            out.rgba.assign(still_.rgba.begin(), still_.rgba.end());
            return true;
        }
        while (next_ < files_.size()) {
            std::string why;
            if (readPicture(files_[next_++], out, reduced_, why)) {
                if (files_.size() == 1) still_ = out;
                if (!why.empty() && std::find(told_.begin(), told_.end(), why) == told_.end()) {
                    told_.push_back(why);
                    problem_ = why;
                }
                return true;
            }
            // Each bad picture is told once, not at every loop of the folder.
            if (std::find(told_.begin(), told_.end(), why) == told_.end()) {
                told_.push_back(why);
                problem_ = why;
            }
        }
        return false;
    }
    std::string problem() const override { return problem_; }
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
    std::vector<std::string> told_;
    std::string problem_;
    cv::Mat reduced_;
    Image still_;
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
