#include "engine/render/picture_info_impl.h"

#include <SDL_image.h>

#include <fstream>
#include <unordered_map>

namespace slate::render::detail {

Vec2 pngHeaderSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    if (!(in && in.read(reinterpret_cast<char*>(h), sizeof h) && h[0] == 0x89 && h[1] == 'P' && h[2] == 'N' &&
          h[3] == 'G' && h[12] == 'I' && h[13] == 'H' && h[14] == 'D' && h[15] == 'R'))
        return {0, 0};
    auto be = [&](int o) {
        return (uint32_t(h[o]) << 24) | (uint32_t(h[o + 1]) << 16) | (uint32_t(h[o + 2]) << 8) | h[o + 3];
    };
    return {static_cast<float>(be(16)), static_cast<float>(be(20))};
}

Vec2 probePictureSize(const std::filesystem::path& file) {
    static std::unordered_map<std::string, Vec2> known;
    auto it = known.find(file.string());
    if (it != known.end()) return it->second;
    Vec2 size = pngHeaderSize(file);
    std::error_code ec;
    if (size.x <= 0 && std::filesystem::exists(file, ec)) {
        if (SDL_Surface* s = IMG_Load(file.c_str())) {
            size = {static_cast<float>(s->w), static_cast<float>(s->h)};
            SDL_FreeSurface(s);
        }
    }
    known[file.string()] = size;
    return size;
}

} // namespace slate::render::detail
