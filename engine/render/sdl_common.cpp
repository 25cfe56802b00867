/*
 * Helpers the painter's parts share: baking a tint into pixels, making and measuring textures,
 * finding content files, and judging whether a size and tint have stopped changing. That judgement
 * rests on a small history per region, updated by each query and compared with the frame counter.
 */
#include "engine/render/sdl_common_impl.h"

namespace slate::render::detail {

void bakeTint(uint32_t* px, size_t n, uint32_t tint) {
    if (tint == kUntinted) return;
    const uint32_t ma = tint >> 24, mr = (tint >> 16) & 0xff, mg = (tint >> 8) & 0xff, mb = tint & 0xff;
    for (size_t i = 0; i < n; ++i) {
        uint32_t p = px[i];
        // Division truncates: 200 under a tint of 128 gives 100. Colour is not multiplied by the
        // tint's alpha, so pixels stay unpremultiplied.
        uint32_t a = (p >> 24) * ma / 255, r = ((p >> 16) & 0xff) * mr / 255,
                 g = ((p >> 8) & 0xff) * mg / 255, b = (p & 0xff) * mb / 255;
        px[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

size_t bytesOf(SDL_Texture* t) {
    int w = 0, h = 0;
    if (t) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}

// The surface remains the caller's; the handle is empty if SDL could not make the texture.
TextureHandle blendingTexture(SDL_Renderer* r, SDL_Surface* s) {
    TextureHandle t(SDL_CreateTextureFromSurface(r, s));
    if (t) {
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
    }
    return t;
}

std::filesystem::path PainterState::resolve(const std::string& path) const {
    std::filesystem::path p(path);
    return p.is_absolute() ? p : contentDir / p;
}

bool PainterState::settledSize(const std::string& region, int w, int h, uint32_t tint) {
    auto& seen = sizesSeen_[region];
    SizeSeen* same = nullptr;
    // Four slots let a region drawn at up to four sizes in each frame keep them all; a further
    // size replaces the one unused longest.
    SizeSeen* oldest = &seen[0];
    bool otherRecent = false;
    for (auto& s : seen) {
        if (s.w == w && s.h == h && s.tint == tint)
            same = &s;
        else if (s.frame >= frame - 1)
            otherRecent = true;
        if (s.frame < oldest->frame) oldest = &s;
    }
    // The size asked for last time is still settled however long ago that was (a piece that
    // rests between two turns is not drawn every frame); only sizes changing from one frame to
    // the next are animating.
    bool settled = (same && same->frame >= frame - 1) || !otherRecent;
    // Recorded only after the verdict, which needs the old frame number. With 100 asked for in
    // frame 10 and 101 in frames 11 and 12, frame 11 is unsettled and frame 12 settled.
    if (!same) same = oldest;
    *same = {w, h, tint, frame};
    return settled;
}

void PainterState::forgetSizesOlderThan(long long frames) {
    std::erase_if(sizesSeen_, [this, frames](auto& e) {
        return std::all_of(e.second.begin(), e.second.end(),
                           [this, frames](const SizeSeen& s) { return frame - s.frame > frames; });
    });
}

} // namespace slate::render::detail
