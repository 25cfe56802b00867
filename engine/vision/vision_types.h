#pragma once
// Plain types shared by the camera feed, the marker detector and the tracking service. No
// OpenCV here: it stays inside the .cpp files of this layer.
#include "engine/core/math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace slate::vision {

// One camera picture, RGBA rows without padding.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4; }
};

// Pinhole model of the camera for one picture size (pixels); distortion as OpenCV orders it.
struct CameraModel {
    int width = 0, height = 0;
    float fx = 0, fy = 0, cx = 0, cy = 0;
    std::vector<double> distortion;
    // A sensible stand-in without a calibration: the given horizontal field of view, the
    // principal point in the middle, no distortion.
    static CameraModel fromFieldOfView(int width, int height, float horizontalDegrees);
};

// One marker seen in one picture.
struct MarkerSighting {
    int id = -1;
    std::array<Vec2, 4> corners; // picture pixels, top-left origin, clockwise from the marker's top-left
    // Pose of the marker in the camera's frame, x right, y up, z forwards (into the picture),
    // with lengths in marker sides. The marker's own frame: x to its right edge, y out of its
    // face, z to its top edge (so a model standing on it has y up).
    Vec3 position;
    Quat orientation;
    float sidePixels = 0; // mean length of the marker's edges in the picture
    float facing = 1;     // cosine of the angle between the marker's face and the line of sight
};

// What the worker hands to the main thread for each picture.
struct TrackedFrame {
    long long index = 0; // counts pictures from the start of the feed
    double time = 0;     // seconds on the feed's clock
    std::shared_ptr<const Image> image;
    CameraModel camera;
    std::vector<MarkerSighting> markers;
};

} // namespace slate::vision
