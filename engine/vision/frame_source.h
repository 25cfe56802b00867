#pragma once
// Where camera pictures come from: a camera device (V4L2 through OpenCV's video capture), a
// video file, or a folder of pictures (tests and machines without a camera). Sources are used
// from the tracking worker thread only.
#include "engine/vision/vision_types.h"

#include <memory>
#include <string>

namespace slate::vision {

class FrameSource {
  public:
    virtual ~FrameSource() = default;
    // Opens the source; false with a reason when it cannot.
    virtual bool open(std::string& error) = 0;
    // The next picture. False at the end of a file or folder, or when the device stops.
    virtual bool read(Image& out) = 0;
    // Pictures per second of a recording; 0 for a live camera (take what it gives, when it gives it).
    virtual double framesPerSecond() const = 0;
    // Back to the first picture of a recording (looping); false when it cannot.
    virtual bool rewind() = 0;
    virtual std::string describe() const = 0;
    // Why the last read gave nothing or less than it should have ("" when nothing went wrong):
    // a picture that cannot be decoded or is refused, a recording that ends before its length.
    virtual std::string problem() const { return {}; }
};

// Camera pictures are handed on at most this large on their long side (larger ones are
// reduced on the worker); a source whose pictures would decode larger than kMaxCameraDecodeSide
// (a video, or a picture whose format cannot be decoded reduced) is refused.
inline constexpr int kMaxCameraSide = 1280;
inline constexpr int kMaxCameraDecodeSide = 4096;

// What the camera setting names: "none"/"off", "auto" (the first camera device, if there is
// one), a device number or /dev/videoN, a folder of pictures, or a video or picture file.
struct CameraSource {
    enum class Kind { None, Device, Folder, File } kind = Kind::None;
    int device = -1;
    std::string path;
};
CameraSource parseCameraSource(const std::string& setting, bool headless);

// The OpenCV-backed sources. Null for Kind::None, and always in the page (it has no camera).
std::unique_ptr<FrameSource> createFrameSource(const CameraSource& source, double folderFramesPerSecond = 15);

} // namespace slate::vision
