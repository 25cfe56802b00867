/*
 * Keeps disc textures keyed by size, quarter-pixel measures and tint, building one on first use. A
 * steady colour gets its own baked copy, while a changing one borrows the white disc and tints it
 * at draw time. Each request stamps the entry with the current frame, and the two clean-up methods
 * go by that stamp.
 */
#include "engine/render/shape_cache.h"

#include <string>
#include <vector>

namespace slate::render::detail {

SDL_Texture* ShapeCache::disc(int size, float diameter, float band, Color colour) {
    // Measures are keyed in quarter pixels: diameters 10 and 10.1 both become 40 and share the
    // copy made for whichever came first.
    const int dq = pixel(diameter * 4), bq = pixel(band * 4);
    uint32_t tk = tintKey(colour);
    if (tk != kUntinted) {
        // The colour is baked into its own copy once it holds still; while it changes from
        // frame to frame (a fading button) the white disc is modulated instead.
        std::string region =
            "disc|" + std::to_string(size) + '|' + std::to_string(dq) + '|' + std::to_string(bq);
        // An existing baked copy is used without asking. Size is passed as 0 x 0 because the
        // region name already holds the measures, leaving the tint as the only thing that can
        // change.
        if (!shapes_.count({size, dq, bq, tk}) && !s_.settledSize(region, 0, 0, tk)) {
            s_.provisional = true;
            tk = kUntinted;
        }
    }
    auto key = std::make_tuple(size, dq, bq, tk);
    auto it = shapes_.find(key);
    if (it == shapes_.end()) {
        discCoverage(coverage_, size, diameter, band);
        TextureHandle t(
            SDL_CreateTexture(s_.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size));
        if (!t) return nullptr;
        std::vector<uint32_t> px(coverage_.alpha.size());
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = (uint32_t(coverage_.alpha[i]) << 24) | 0x00ffffffu;
        bakeTint(px.data(), px.size(), tk);
        SDL_UpdateTexture(t.get(), nullptr, px.data(), size * 4);
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
        it = shapes_.emplace(key, Shape{std::move(t), 0}).first;
    }
    it->second.lastUsed = s_.frame;
    SDL_Texture* t = it->second.texture.get();
    // Modulation stays on the texture between draws, so it is set on each request; a baked copy
    // needs white or its colour would be applied twice. The cache keeps ownership of the returned
    // texture.
    setTint(t, tk == kUntinted ? colour : Color::white());
    return t;
}

// Takes an age: with 60 at frame 100, a disc last used in frame 40 stays and one from 39 goes.
void ShapeCache::sweep(long long frames) {
    std::erase_if(shapes_, [&](auto& e) { return s_.frame - e.second.lastUsed > frames; });
}

// Takes a frame number instead; discs used in that very frame stay.
void ShapeCache::releaseUnusedSince(long long frame) {
    std::erase_if(shapes_, [frame](auto& e) { return e.second.lastUsed < frame; });
}

size_t ShapeCache::bytes() const {
    size_t n = 0;
    for (auto& [_, s] : shapes_)
        n += bytesOf(s.texture.get());
    return n;
}

} // namespace slate::render::detail
