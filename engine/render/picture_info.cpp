#include "engine/render/picture_header.h"
#include "engine/render/picture_info_impl.h"

#include <string>
#include <unordered_map>

namespace slate::render::detail {

Vec2 probePictureSize(const std::filesystem::path& file) {
    // Sizes come from the headers alone: asking never decodes a picture, however large it claims
    // to be (the painter refuses those when they are drawn).
    static std::unordered_map<std::string, Vec2> known;
    auto it = known.find(file.string());
    if (it != known.end()) return it->second;
    PictureHeader h = readPictureHeader(file);
    Vec2 size = h.sized() ? Vec2{static_cast<float>(h.width), static_cast<float>(h.height)} : Vec2{0, 0};
    known[file.string()] = size;
    return size;
}

} // namespace slate::render::detail
