#pragma once
#include "engine/core/math.h"

#include <filesystem>

namespace slate::render::detail {
// Natural size of a picture file ({0, 0} if missing or unreadable). PNG sizes come from the
// file header, so asking costs no decoding; results are remembered.
Vec2 probePictureSize(const std::filesystem::path& file);
// The size a PNG file's header gives ({0, 0} for other files), read without decoding.
Vec2 pngHeaderSize(const std::filesystem::path& file);
} // namespace slate::render::detail
