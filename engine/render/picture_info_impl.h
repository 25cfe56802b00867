#pragma once
#include "engine/core/math.h"

#include <filesystem>

namespace slate::render::detail {
// Natural size of a picture file ({0, 0} if missing or unreadable), read from its header
// without decoding; results are remembered.
Vec2 probePictureSize(const std::filesystem::path& file);
} // namespace slate::render::detail
