#pragma once
// Finds square fiducial markers in a picture and their poses (OpenCV's ArUco module with the
// 4x4 dictionary of 50 markers that our printed cards use).
#include "engine/vision/vision_types.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace slate::vision {

class MarkerDetector {
  public:
    virtual ~MarkerDetector() = default;
    virtual std::vector<MarkerSighting> detect(const Image& image, const CameraModel& camera) = 0;
};

std::unique_ptr<MarkerDetector> createArucoDetector();
// Sees nothing (machines without the module, tests of the rest).
std::unique_ptr<MarkerDetector> createNullDetector();

// Reads an OpenCV calibration file (YAML/XML/JSON with camera_matrix, distortion_coefficients
// and, optionally, image_width / image_height). Nothing, with `error` set, when it cannot.
std::optional<CameraModel> loadCalibration(const std::filesystem::path& file, std::string& error);
// The calibration (or the stand-in) for pictures of another size: scales the model to it.
CameraModel cameraModelFor(const std::optional<CameraModel>& calibration, int width, int height,
                           float fallbackHorizontalDegrees);

// Marker pictures for the printed cards: `pixels` square, black border included, white
// quiet zone not included. Rows of 0 (black) / 255 (white). Desktop builds only (OpenCV draws
// them; the page prints no cards).
std::vector<uint8_t> markerBitmap(int id, int pixels);

} // namespace slate::vision
