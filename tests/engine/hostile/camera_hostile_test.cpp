// Camera sources written to hurt, given to the app with --camera on a 3D scene: pictures and
// videos far over the size a camera picture may have, a pipe, missing files and devices, a
// video that is not one and one cut short. Each gives one line saying what was wrong, the app
// keeps its memory (the whole process, measured by the kernel) and runs all its frames.
#include "support/app_run.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include <sys/stat.h>

#include <cstdint>
#include <functional>

namespace {

using slate::testing::AppRun;
using slate::testing::linesWith;
using slate::testing::runApp;
namespace fs = std::filesystem;

// The sanitizer build's app carries shadow memory and quarantine (about three times the
// memory): its bound is loose, the release bound is the one that counts.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kPeakLimitKiB = 1200 * 1024;
#else
constexpr long kPeakLimitKiB = 400 * 1024;
#endif

void put32le(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// "BM" and a BITMAPINFOHEADER for w x h at 32 bits a pixel, and no pixels after it.
void writeBmpHeader(const fs::path& file, uint32_t w, uint32_t h) {
    std::string s = "BM";
    put32le(s, 54 + w * 4 * h);
    put32le(s, 0);
    put32le(s, 54);
    put32le(s, 40);
    put32le(s, w);
    put32le(s, h);
    s += std::string("\x01\x00\x20\x00", 4);
    for (int i = 0; i < 6; ++i)
        put32le(s, 0);
    std::ofstream(file, std::ios::binary) << s;
}

void writeVideo(const fs::path& file, int w, int h, int frames) {
    cv::VideoWriter out(file.string(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10, cv::Size(w, h));
    ASSERT_TRUE(out.isOpened());
    cv::Mat m(h, w, CV_8UC3, cv::Scalar(40, 160, 90));
    for (int i = 0; i < frames; ++i)
        out.write(m);
}

struct HostileCamera {
    const char* name;
    // Makes the source inside the folder given; returns what --camera names.
    std::function<std::string(const fs::path&)> make;
    std::string line; // the one line about it
};

std::vector<HostileCamera> hostileCameras() {
    return {
        {"Bmp60000Squared",
         [](const fs::path& d) {
             writeBmpHeader(d / "huge.bmp", 60000, 60000);
             return (d / "huge.bmp").string();
         },
         "huge.bmp is 60000 x 60000 pixels, larger than a camera picture may be (4096 a side)."},
        // 24 Mpx: decoded whole and queued it would take over 500 MB (a square one of the same
        // side takes the same path and is slow to write in a test).
        {"JpegOf12000x2000InAFolder",
         [](const fs::path& d) {
             fs::create_directories(d / "pictures");
             cv::imwrite((d / "pictures" / "big.jpg").string(),
                         cv::Mat(2000, 12000, CV_8UC3, cv::Scalar(30, 90, 200)));
             return (d / "pictures").string();
         },
         "big.jpg is 12000 x 2000 pixels; it is used reduced to 1280 x 213."},
        // Refused by the size its header gives: one wide picture is enough (and quick to write).
        {"VideoOf8000Wide",
         [](const fs::path& d) {
             writeVideo(d / "huge.avi", 8000, 1000, 1);
             return (d / "huge.avi").string();
         },
         "its pictures are 8000 x 1000 pixels, larger than a camera picture may be (4096 a side)."},
        {"VideoCutShort",
         [](const fs::path& d) {
             writeVideo(d / "short.avi", 320, 240, 40);
             fs::resize_file(d / "short.avi", fs::file_size(d / "short.avi") / 3);
             return (d / "short.avi").string();
         },
         "short.avi: it ends after "},
        {"NotAVideo",
         [](const fs::path& d) {
             std::ofstream(d / "broken.avi", std::ios::binary) << "RIFF and then nothing a video has";
             return (d / "broken.avi").string();
         },
         "broken.avi could not be used: it is not a video the app can play."},
        {"Pipe",
         [](const fs::path& d) {
             ::mkfifo((d / "pipe").c_str(), 0600);
             return (d / "pipe").string();
         },
         "pipe could not be used: it is not a file or a camera device."},
        {"MissingFile", [](const fs::path& d) { return (d / "gone.avi").string(); },
         "gone.avi could not be used: no such file."},
        {"MissingDevice", [](const fs::path&) { return std::string("7"); },
         "Camera device 7 could not be used: there is no such camera, or it is busy."},
    };
}

class HostileCameras : public ::testing::TestWithParam<HostileCamera> {};

TEST_P(HostileCameras, GiveOneLineInLittleMemoryAndTheAppGoesOn) {
    const HostileCamera& c = GetParam();
    fs::path tmp = fs::temp_directory_path() / ("slate-hostile-camera-" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    std::string source = c.make(tmp);
    AppRun r = runApp({"--headless", "--data-dir", (tmp / "data").string(), "--scene", "NurseryAR",
                       "--frames", "30", "--fixed-dt", "0.05", "--camera", source},
                      tmp / "output.txt");
    fs::remove_all(tmp);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_LE(r.peakKiB, kPeakLimitKiB);
    RecordProperty("peak_kib", std::to_string(r.peakKiB));
    EXPECT_EQ(linesWith(r.output, c.line), 1) << r.output;
    // Only our own lines: OpenCV's and its libraries' text stays out of the log.
    EXPECT_EQ(linesWith(r.output, "[ERROR"), 0) << r.output;
    EXPECT_EQ(linesWith(r.output, "[mjpeg"), 0) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Tracking, HostileCameras, ::testing::ValuesIn(hostileCameras()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
