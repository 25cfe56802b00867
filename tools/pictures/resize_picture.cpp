// Resizes pictures for tools/pictures/sized_copies.py through the painter's resampler. Reads one
// job a line on stdin, "source<TAB>width<TAB>height<TAB>output", and writes width x height
// RGBA bytes (straight alpha, rows top down) to each output; prints "ok" or the reason a line
// failed, one line per job, so the tool can tell which picture went wrong.
#include "engine/render/resample_impl.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string resize(const std::string& source, int w, int h, const std::string& output) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return "bad size";
    SDL_Surface* raw = IMG_Load(source.c_str());
    if (!raw) return std::string("cannot read: ") + IMG_GetError();
    // The painter's decoding: whatever the file holds, as ARGB8888.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return "cannot convert";
    std::vector<uint32_t> px = slate::render::detail::resample(static_cast<const uint32_t*>(s->pixels),
                                                               s->pitch / 4, 0, 0, s->w, s->h, w, h);
    SDL_FreeSurface(s);
    std::vector<unsigned char> rgba(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        const uint32_t p = px[i];
        rgba[4 * i] = static_cast<unsigned char>(p >> 16);
        rgba[4 * i + 1] = static_cast<unsigned char>(p >> 8);
        rgba[4 * i + 2] = static_cast<unsigned char>(p);
        rgba[4 * i + 3] = static_cast<unsigned char>(p >> 24);
    }
    std::ofstream out(output, std::ios::binary);
    out.write(reinterpret_cast<const char*>(rgba.data()), static_cast<std::streamsize>(rgba.size()));
    return out ? "ok" : "cannot write " + output;
}

} // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string source, ws, hs, output;
        if (!std::getline(in, source, '\t') || !std::getline(in, ws, '\t') || !std::getline(in, hs, '\t') ||
            !std::getline(in, output)) {
            std::cout << "bad line" << std::endl;
            continue;
        }
        int w = 0, h = 0;
        try {
            w = std::stoi(ws);
            h = std::stoi(hs);
        } catch (...) {
            std::cout << "bad size" << std::endl;
            continue;
        }
        std::cout << resize(source, w, h, output) << std::endl;
    }
    return 0;
}
