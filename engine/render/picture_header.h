#pragma once
// The format and size of a picture, read from the first bytes of its file before anything is
// decoded. A decoder given a file claiming 60000 x 60000 pixels allocates them first and finds
// the data missing after; asking the header first refuses (or reduces) such a file at no cost.
// Decided by the bytes, never the file's name. Used by the painter and by the camera module.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace slate::render {

enum class PictureFormat { Unknown, Png, Jpeg, Bmp };

struct PictureHeader {
    PictureFormat format = PictureFormat::Unknown;
    int64_t width = 0, height = 0; // 0 when the format is known but its size could not be read
    // Saturates: two 32-bit sides can multiply past what int64_t holds.
    int64_t pixels() const {
        if (width <= 0 || height <= 0) return 0;
        return width > INT64_MAX / height ? INT64_MAX : width * height;
    }
    bool sized() const { return width > 0 && height > 0; }
};

// The pictures the app reads: "PNG", "JPEG", "BMP" ("" for Unknown).
const char* pictureFormatName(PictureFormat format);

PictureHeader readPictureHeader(const unsigned char* data, size_t size);
// Reads at most the first kPictureHeaderBytes of a regular file ({} for anything else).
PictureHeader readPictureHeader(const std::filesystem::path& file);
inline constexpr size_t kPictureHeaderBytes = 1u << 20; // a JPEG's size may follow 64 kB segments

} // namespace slate::render
