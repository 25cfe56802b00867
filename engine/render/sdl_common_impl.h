#pragma once
// What the parts of the SDL painter share (private to the render layer): owning handles for
// SDL objects, whole-pixel arithmetic on clamped floats, tints as ARGB words, and the state of
// the frame being drawn.
#include "engine/core/math.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

namespace slate::render::detail {

struct SdlRelease {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using TextureHandle = std::unique_ptr<SDL_Texture, SdlRelease>;
using SurfaceHandle = std::unique_ptr<SDL_Surface, SdlRelease>;
using FontHandle = std::unique_ptr<TTF_Font, SdlRelease>;

// Content coordinates are floats of any size (a widget 1e30 wide); whole-pixel arithmetic is
// done on values clamped far outside any screen, where int cannot overflow.
inline constexpr float kFar = 1 << 24;
inline float far(float v) {
    return std::isnan(v) ? 0.f : std::clamp(v, -kFar, kFar);
}
inline Vec2 far(Vec2 v) {
    return {far(v.x), far(v.y)};
}
inline Rect far(Rect r) {
    float x0 = far(r.x), y0 = far(r.y);
    return {x0, y0, far(r.x + r.w) - x0, far(r.y + r.h) - y0};
}
inline std::array<Vec2, 4> far(const std::array<Vec2, 4>& c) {
    return {far(c[0]), far(c[1]), far(c[2]), far(c[3])};
}
inline int pixel(float v) {
    return static_cast<int>(std::lround(far(v)));
}
// SDL's software triangle filler works in fixed point: corners much further out overflow it.
inline constexpr float kGeometryReach = 1 << 15;
inline bool withinReach(Vec2 p) {
    return std::fabs(p.x) <= kGeometryReach && std::fabs(p.y) <= kGeometryReach;
}
inline SDL_Rect toRect(SDL_FRect r) {
    return {pixel(r.x), pixel(r.y), pixel(r.w), pixel(r.h)};
}

inline void setTint(SDL_Texture* t, Color c) {
    SDL_SetTextureColorMod(t, c.r8(), c.g8(), c.b8());
    SDL_SetTextureAlphaMod(t, c.a8());
}
inline constexpr uint32_t kUntinted = 0xffffffffu;
// A tint as one ARGB word, the identity of a baked copy.
inline uint32_t tintKey(Color c) {
    return (uint32_t(c.a8()) << 24) | (uint32_t(c.r8()) << 16) | (uint32_t(c.g8()) << 8) | c.b8();
}
// Multiplies ARGB8888 pixels by a tint the way SDL's colour and alpha modulation does, so a
// baked copy drawn plainly looks like the untinted picture drawn modulated, without the
// per-pixel modulating blitter on every frame.
void bakeTint(uint32_t* px, size_t n, uint32_t tint);
// Bytes of a texture's pixels (0 for none).
size_t bytesOf(SDL_Texture* t);
// A texture for blending, smoothed when stretched.
TextureHandle blendingTexture(SDL_Renderer* r, SDL_Surface* s);

// The frame being drawn, and what every part of the painter keeps across frames.
struct PainterState {
    SDL_Renderer* renderer = nullptr;
    std::filesystem::path contentDir;
    int width = 0, height = 0;
    long long frame = 0;      // frames drawn
    long long tick = 0;       // frames drawn or kept
    bool provisional = false; // this frame drew something on the fly that a settled one draws from a copy

    std::filesystem::path resolve(const std::string& path) const;
    // True the first time a problem (a missing file, a refused size) is named: each is told once.
    bool firstReport(const std::string& what) { return reported_.insert(what).second; }
    // A size is worth a copy when no other size was asked for in the previous frame, or when
    // it was asked for then too; a region that gets a new size every frame is animating.
    bool settledSize(const std::string& region, int w, int h, uint32_t tint);
    void forgetSizes() { sizesSeen_.clear(); }
    void forgetSizesOlderThan(long long frames);

  private:
    struct SizeSeen {
        int w = 0, h = 0;
        uint32_t tint = 0;
        long long frame = -10;
    };
    std::set<std::string> reported_;
    std::unordered_map<std::string, std::array<SizeSeen, 4>> sizesSeen_;
};

} // namespace slate::render::detail
