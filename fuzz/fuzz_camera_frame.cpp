// Camera pictures: any bytes, as a picture file given for the camera (named .jpg whatever it
// holds) or as a raw picture straight from a device, go through the frame source's decoding and
// the marker detector. A picture handed on is within the camera size limits and whole; what the
// detector finds is a marker of the dictionary with a finite pose; nothing throws or crashes.
#include "engine/render/picture_header.h"
#include "engine/vision/frame_source.h"
#include "engine/vision/marker_detector.h"
#include "fuzz_support.h"

#include <cmath>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using namespace slate;
using namespace slate::vision;

namespace {

void check(const Image& image) {
    if (image.empty()) fuzz::broken("an empty picture handed on");
    if (image.width > kMaxCameraSide || image.height > kMaxCameraSide)
        fuzz::broken("a picture larger than a camera picture may be");
    if (image.rgba.size() != size_t(image.width) * image.height * 4)
        fuzz::broken("a picture of the wrong length");
}

void detect(MarkerDetector& detector, const Image& image) {
    for (const MarkerSighting& s :
         detector.detect(image, CameraModel::fromFieldOfView(image.width, image.height, 60))) {
        if (s.id < 0 || s.id >= 50) fuzz::broken("a marker outside the dictionary");
        if (!std::isfinite(s.position.x + s.position.y + s.position.z) || !(s.position.z > 0))
            fuzz::broken("a marker pose that is not finite or not in front");
        if (!std::isfinite(s.sidePixels) || !std::isfinite(s.facing))
            fuzz::broken("a marker measure not finite");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<MarkerDetector> detector = createArucoDetector();
    if (render::readPictureHeader(data, size).format != render::PictureFormat::Unknown) {
        const fs::path file = fuzz::scratch() / "frame.jpg";
        fuzz::writeFile(file, data, size);
        CameraSource source;
        source.kind = CameraSource::Kind::File;
        source.path = file.string();
        auto frames = createFrameSource(source, 15);
        std::string error;
        if (!frames || !frames->open(error)) fuzz::broken("a picture file that cannot even be opened");
        Image image;
        for (int i = 0; i < 2; ++i) {
            if (!frames->read(image)) {
                if (frames->problem().empty() && i == 0) fuzz::broken("a picture refused without a reason");
                break;
            }
            check(image);
            detect(*detector, image);
            frames->rewind();
        }
        return 0;
    }
    // A raw picture: two bytes of width and one of height, then pixels (repeated to fill it).
    if (size < 4) return 0;
    Image image;
    image.width = 1 + (data[0] | (data[1] & 0x07) << 8); // up to 2048
    image.height = 1 + data[2] * 4;                      // up to 1024
    image.rgba.resize(size_t(image.width) * image.height * 4);
    for (size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = data[3 + i % (size - 3)];
    detect(*detector, image);
    return 0;
}
