#include "engine/render/painter_sdl.h"

#include "engine/core/log.h"
#include "engine/render/resample_impl.h"

#include "engine/render/picture_header.h"
#include "engine/render/picture_info_impl.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace slate::render {
namespace fs = std::filesystem;

namespace {

constexpr const char* kDevanagariFont = "fonts/NotoSansDevanagari-Regular.ttf";
// One face with both Latin and Devanagari letters, for texts that mix the scripts.
constexpr const char* kMixedScriptFont = "fonts/Lohit-Devanagari.ttf";
constexpr long long kPictureIdleFrames = 1800; // about 30 s at 60 fps
constexpr long long kPictureSweepEvery = 300;
// Decoded pixels not needed for this many frames (drawn or kept) are let go; a picture that
// is still being resized keeps them.
constexpr long long kPixelsKeptTicks = 8;
// Content coordinates are floats of any size (a widget 1e30 wide); whole-pixel arithmetic is
// done on values clamped far outside any screen, where int cannot overflow.
constexpr float kFar = 1 << 24;
float far(float v) {
    return std::isnan(v) ? 0.f : std::clamp(v, -kFar, kFar);
}
Vec2 far(Vec2 v) {
    return {far(v.x), far(v.y)};
}
Rect far(Rect r) {
    float x0 = far(r.x), y0 = far(r.y);
    return {x0, y0, far(r.x + r.w) - x0, far(r.y + r.h) - y0};
}
std::array<Vec2, 4> far(const std::array<Vec2, 4>& c) {
    return {far(c[0]), far(c[1]), far(c[2]), far(c[3])};
}
int pixel(float v) {
    return static_cast<int>(std::lround(far(v)));
}
// SDL's software triangle filler works in fixed point: corners much further out overflow it.
constexpr float kGeometryReach = 1 << 15;
bool withinReach(Vec2 p) {
    return std::fabs(p.x) <= kGeometryReach && std::fabs(p.y) <= kGeometryReach;
}
// Shapes with a corner or disc texture larger than this are drawn as lines, clipped to the screen.
constexpr int kMaxShapeSide = 4096;

void setTint(SDL_Texture* t, Color c) {
    SDL_SetTextureColorMod(t, c.r8(), c.g8(), c.b8());
    SDL_SetTextureAlphaMod(t, c.a8());
}

constexpr uint32_t kUntinted = 0xffffffffu;

// A tint as one ARGB word, the identity of a baked copy.
uint32_t tintKey(Color c) {
    return (uint32_t(c.a8()) << 24) | (uint32_t(c.r8()) << 16) | (uint32_t(c.g8()) << 8) | c.b8();
}

// Multiplies ARGB8888 pixels by a tint the way SDL's colour and alpha modulation does, so a
// baked copy drawn plainly looks like the untinted picture drawn modulated, without the
// per-pixel modulating blitter on every frame.
void bakeTint(uint32_t* px, size_t n, uint32_t tint) {
    if (tint == kUntinted) return;
    const uint32_t ma = tint >> 24, mr = (tint >> 16) & 0xff, mg = (tint >> 8) & 0xff, mb = tint & 0xff;
    for (size_t i = 0; i < n; ++i) {
        uint32_t p = px[i];
        uint32_t a = (p >> 24) * ma / 255, r = ((p >> 16) & 0xff) * mr / 255,
                 g = ((p >> 8) & 0xff) * mg / 255, b = (p & 0xff) * mb / 255;
        px[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

// Calls fn for each code point of a UTF-8 text until it returns false; malformed bytes are skipped.
template <class F> void forEachCodePoint(const std::string& s, F fn) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        int len;
        if (c < 0x80)
            cp = c, len = 1;
        else if ((c >> 5) == 6)
            cp = c & 0x1f, len = 2;
        else if ((c >> 4) == 14)
            cp = c & 0x0f, len = 3;
        else if ((c >> 3) == 30)
            cp = c & 0x07, len = 4;
        else {
            ++i;
            continue;
        }
        for (int k = 1; k < len && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        if (!fn(cp)) return;
        i += len;
    }
}

// First Devanagari code point of a UTF-8 text, or 0.
uint32_t firstDevanagari(const std::string& s) {
    uint32_t found = 0;
    forEachCodePoint(s, [&](uint32_t cp) {
        if (cp >= 0x0900 && cp <= 0x097F) found = cp;
        return found == 0;
    });
    return found;
}

// True when the font has a glyph for every visible code point of the text.
bool fontCovers(TTF_Font* f, const std::string& s) {
    bool all = true;
    forEachCodePoint(s, [&](uint32_t cp) {
        if (cp > 0x20 && cp != 0x200C && cp != 0x200D && !TTF_GlyphIsProvided32(f, cp)) all = false;
        return all;
    });
    return all;
}

SDL_Rect toRect(SDL_FRect r) {
    return {pixel(r.x), pixel(r.y), pixel(r.w), pixel(r.h)};
}

// Halves an ARGB8888 surface with a box filter, averaging colour weighted by alpha so
// transparent pixels do not darken the edges.
SDL_Surface* halve(SDL_Surface* s) {
    int w = std::max(1, s->w / 2), h = std::max(1, s->h / 2);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < w; ++x) {
            uint32_t sa = 0, sr = 0, sg = 0, sb = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    int sx = std::min(s->w - 1, 2 * x + dx), sy = std::min(s->h - 1, 2 * y + dy);
                    uint32_t p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                                   sy * s->pitch)[sx];
                    uint32_t a = p >> 24;
                    sa += a;
                    sr += ((p >> 16) & 0xff) * a;
                    sg += ((p >> 8) & 0xff) * a;
                    sb += (p & 0xff) * a;
                }
            uint32_t a = (sa + 2) / 4;
            uint32_t r = sa ? sr / sa : 0, g = sa ? sg / sa : 0, b = sa ? sb / sa : 0;
            dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return out;
}

} // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, fs::path contentDir)
    : renderer_(renderer), contentDir_(std::move(contentDir)) {
    SDL_GetRendererOutputSize(renderer_, &width_, &height_);
}

SdlPainter::~SdlPainter() {
    for (auto& [_, p] : pictures_)
        freePicture(p);
    for (auto& [_, c] : scaled_)
        SDL_DestroyTexture(c.texture);
    for (auto& [_, m] : masked_)
        if (m->texture) SDL_DestroyTexture(m->texture);
    for (auto& [_, t] : texts_)
        freeText(t);
    for (auto& [_, f] : fonts_)
        if (f.font) TTF_CloseFont(f.font);
    for (auto& [_, t] : shapes_)
        SDL_DestroyTexture(t.texture);
    if (lineTexture_) SDL_DestroyTexture(lineTexture_);
    for (auto& [_, t] : pixelTextures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
}

void SdlPainter::freePicture(Picture& p) {
    if (p.texture) SDL_DestroyTexture(p.texture);
    if (p.pixels) SDL_FreeSurface(p.pixels);
    for (auto* t : p.smaller)
        SDL_DestroyTexture(t);
    p.texture = nullptr;
    p.pixels = nullptr;
    p.smaller.clear();
    p.smallerBuilt = false;
}

size_t SdlPainter::decodedBytes() const {
    size_t n = 0;
    for (auto& [_, p] : pictures_)
        if (p.pixels) n += static_cast<size_t>(p.pixels->pitch) * p.pixels->h;
    return n;
}

size_t SdlPainter::cachedBytes() const {
    size_t n = decodedBytes() + scaledBytes_ + textBytes_;
    auto tex = [&n](SDL_Texture* t) {
        int w = 0, h = 0;
        if (t && SDL_QueryTexture(t, nullptr, nullptr, &w, &h) == 0) n += static_cast<size_t>(w) * h * 4;
    };
    for (auto& [_, p] : pictures_) {
        tex(p.texture);
        for (auto* t : p.smaller)
            tex(t);
    }
    for (auto& [_, m] : masked_)
        tex(m->texture);
    for (auto& [_, sh] : shapes_)
        tex(sh.texture);
    for (auto& [_, a] : maskAlphas_)
        if (a.image) n += a.image->alpha.size();
    for (auto& [_, t] : pixelTextures_)
        tex(t.texture);
    tex(lineTexture_);
    return n;
}

void SdlPainter::releaseUnusedSince(long long frame) {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it->second.lastUsed < frame) {
            freePicture(it->second);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (it->second.lastUsed < frame) {
            scaledBytes_ -= it->second.bytes;
            SDL_DestroyTexture(it->second.texture);
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
    sizesSeen_.clear();
    std::erase_if(shapes_, [frame](auto& e) {
        if (e.second.lastUsed >= frame) return false;
        SDL_DestroyTexture(e.second.texture);
        return true;
    });
    std::erase_if(maskAlphas_, [frame](auto& e) { return e.second.lastUsed < frame; });
    for (auto it = texts_.begin(); it != texts_.end();) {
        auto next = std::next(it);
        if (it->second.lastUsed < frame) dropText(it);
        it = next;
    }
    std::erase_if(fonts_, [frame](auto& e) {
        if (e.second.lastUsed >= frame) return false;
        if (e.second.font) TTF_CloseFont(e.second.font);
        return true;
    });
    std::erase_if(pixelTextures_, [frame](auto& e) {
        if (e.second.lastUsed >= frame) return false;
        if (e.second.texture) SDL_DestroyTexture(e.second.texture);
        return true;
    });
    // Pictures are large blocks; hand the freed pages back rather than keeping them for the
    // next scene, which seldom needs the same sizes.
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void SdlPainter::keptFrame() {
    ++tick_;
    for (auto& [_, p] : pictures_)
        if (p.pixels && tick_ - p.pixelsUsed > kPixelsKeptTicks) {
            SDL_FreeSurface(p.pixels);
            p.pixels = nullptr;
        }
}

int SdlPainter::maskRebuilds() const {
    int n = 0;
    for (auto& [_, m] : masked_)
        n += m->image.rebuilds();
    return n;
}

void SdlPainter::beginFrame(int width, int height) {
    ++frame_;
    ++tick_;
    provisional_ = false;
    width_ = width;
    height_ = height;
    clips_.clear();
    applyClip();
}

void SdlPainter::endFrame() {
    for (auto it = masked_.begin(); it != masked_.end();) {
        if (it->second->lastUsed != frame_) {
            if (it->second->texture) SDL_DestroyTexture(it->second->texture);
            it = masked_.erase(it);
        } else {
            ++it;
        }
    }
    maskedUses_.clear();
    --tick_; // counted again just below
    keptFrame();
    if (releaseAfterNextFrame_) {
        releaseAfterNextFrame_ = false;
        releaseUnusedSince(frame_);
    }
    if (frame_ % kPictureSweepEvery == 0) {
        for (auto it = scaled_.begin(); it != scaled_.end();) {
            if (frame_ - it->second.lastUsed > kPictureSweepEvery) {
                scaledBytes_ -= it->second.bytes;
                SDL_DestroyTexture(it->second.texture);
                it = scaled_.erase(it);
            } else {
                ++it;
            }
        }
        std::erase_if(sizesSeen_, [this](auto& e) {
            return std::all_of(e.second.begin(), e.second.end(),
                               [this](const SizeSeen& s) { return frame_ - s.frame > kPictureSweepEvery; });
        });
        // Shapes of sizes no longer on screen (a box that was animated, say).
        for (auto it = shapes_.begin(); it != shapes_.end();) {
            if (frame_ - it->second.lastUsed > kPictureSweepEvery) {
                SDL_DestroyTexture(it->second.texture);
                it = shapes_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = pictures_.begin(); it != pictures_.end();) {
            Picture& p = it->second;
            if (!p.missing && frame_ - p.lastUsed > kPictureIdleFrames) {
                freePicture(p);
                it = pictures_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

fs::path SdlPainter::resolve(const std::string& path) const {
    fs::path p(path);
    return p.is_absolute() ? p : contentDir_ / p;
}

SDL_Surface* SdlPainter::loadSurface(const std::string& path) {
    fs::path full = resolve(path);
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
        if (reportedMissing_.insert(path).second) log::error("Picture not found: " + path);
        return nullptr;
    }
    // The bytes say what the file is, whatever its name; each format goes to its own decoder
    // only, so a file is never decoded by a format whose size was not read first.
    PictureHeader header = readPictureHeader(full);
    auto unreadable = [&](const std::string& why) {
        if (reportedMissing_.insert(path).second)
            log::error("Picture could not be read: " + path + " (" + why + ")");
        return nullptr;
    };
    if (header.format == PictureFormat::Unknown) return unreadable("not a PNG, JPEG or BMP picture");
    if (!header.sized())
        return unreadable(std::string("its ") + pictureFormatName(header.format) + " header gives no size");
    if (header.pixels() > kRefusedPicturePixels) {
        if (reportedMissing_.insert("toolarge:" + path).second)
            log::error(
                log::format("Picture {0} is {1} x {2} pixels, too large to load ({3} Mpx at most); it is "
                            "left out.",
                            path, header.width, header.height, kRefusedPicturePixels >> 20));
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
    SDL_Surface* raw = rw ? IMG_LoadTyped_RW(rw, 1,
                                             header.format == PictureFormat::Png    ? "PNG"
                                             : header.format == PictureFormat::Jpeg ? "JPG"
                                                                                    : "BMP")
                          : nullptr;
    if (!raw) return unreadable(IMG_GetError());
    if (static_cast<long long>(raw->w) * raw->h > kRefusedPicturePixels) { // the header lied
        SDL_FreeSurface(raw);
        return unreadable("it holds more pixels than its header says");
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return s;
}

SDL_Surface* SdlPainter::loadPicture(const std::string& path, float& scale) {
    scale = 1;
    SDL_Surface* s = loadSurface(path);
    if (!s) return nullptr;
    const int w0 = s->w, h0 = s->h;
    while (s && (static_cast<long long>(s->w) * s->h > kMaxPicturePixels ||
                 std::max(s->w, s->h) > kMaxPictureSide)) {
        SDL_Surface* half = halve(s);
        SDL_FreeSurface(s);
        s = half;
    }
    if (!s) return nullptr;
    if (s->w != w0 || s->h != h0) {
        scale = static_cast<float>(s->w) / static_cast<float>(w0);
        if (reportedMissing_.insert("reduced:" + path).second)
            log::warn(log::format(
                "Picture {0} is {1} x {2} pixels, more than a picture may have ({3} Mpx, {4} a side); "
                "it is shown reduced to {5} x {6}.",
                path, w0, h0, kMaxPicturePixels >> 20, kMaxPictureSide, s->w, s->h));
    }
    return s;
}

SDL_Surface* SdlPainter::decoded(Picture& p) {
    p.pixelsUsed = tick_;
    if (!p.pixels && !p.missing) {
        float scale = 1;
        p.pixels = loadPicture(p.path, scale);
        // The file changed under the same name: what is drawn from it keeps the first size.
        if (p.pixels && (p.pixels->w != p.w || p.pixels->h != p.h)) {
            SDL_FreeSurface(p.pixels);
            p.pixels = nullptr;
        }
    }
    return p.pixels;
}

SdlPainter::Picture* SdlPainter::picture(const std::string& path) {
    if (path.empty()) return nullptr;
    auto it = pictures_.find(path);
    if (it == pictures_.end()) {
        Picture p;
        p.path = path;
        if (SDL_Surface* s = loadPicture(path, p.scale)) {
            p.w = s->w;
            p.h = s->h;
            p.pixels = s;
            p.pixelsUsed = tick_;
        }
        p.missing = !p.pixels;
        it = pictures_.emplace(path, std::move(p)).first;
    }
    it->second.lastUsed = frame_;
    return it->second.missing ? nullptr : &it->second;
}

SDL_Texture* SdlPainter::fullTexture(Picture& p) {
    // Made on first need only: a picture drawn at another size than its own is only ever
    // shown through its resized copy, so it is held once, at the size it is shown.
    if (!p.texture && decoded(p)) {
        p.texture = SDL_CreateTextureFromSurface(renderer_, p.pixels);
        if (p.texture) {
            SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
        }
    }
    return p.texture;
}

void SdlPainter::buildSmaller(Picture& p) {
    p.smallerBuilt = true;
    SDL_Surface* s = decoded(p);
    while (s && std::min(s->w, s->h) >= 32 && p.smaller.size() < 6) {
        SDL_Surface* h = halve(s);
        if (s != p.pixels) SDL_FreeSurface(s);
        s = h;
        if (!s) break;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
        if (!t) break;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        p.smaller.push_back(t);
    }
    if (s && s != p.pixels) SDL_FreeSurface(s);
}

SDL_Texture* SdlPainter::pickLevel(Picture& p, SDL_FRect& src, float scale) {
    if (scale >= 0.5f || std::min(p.w, p.h) < 64) return fullTexture(p);
    if (!p.smallerBuilt) buildSmaller(p);
    int level = 0;
    float s = scale;
    while (s < 0.5f && level < static_cast<int>(p.smaller.size())) {
        s *= 2;
        ++level;
    }
    if (level == 0) return fullTexture(p);
    float f = 1.f / static_cast<float>(1 << level);
    src = {src.x * f, src.y * f, src.w * f, src.h * f};
    return p.smaller[level - 1];
}

SdlPainter::Placement SdlPainter::place(const std::array<Vec2, 4>& c) {
    Placement pl;
    Vec2 e1 = c[1] - c[0], e2 = c[3] - c[0];
    float l1 = e1.length(), l2 = e2.length();
    if (l1 < 1e-3f || l2 < 1e-3f) return pl;
    bool parallelogram = Vec2::distance(c[0] + e1 + e2, c[2]) < 0.5f;
    bool square = std::fabs(e1.x * e2.x + e1.y * e2.y) < 1e-3f * l1 * l2;
    if (!parallelogram || !square) {
        pl.kind = Placement::Skewed;
        return pl;
    }
    if (std::fabs(e1.y) < 0.01f && std::fabs(e2.x) < 0.01f) {
        pl.kind = Placement::Upright;
        float x0 = std::min(c[0].x, c[1].x), x1 = std::max(c[0].x, c[1].x);
        float y0 = std::min(c[0].y, c[3].y), y1 = std::max(c[0].y, c[3].y);
        int ix0 = pixel(x0), iy0 = pixel(y0);
        pl.dst = {ix0, iy0, std::max(1, pixel(x1) - ix0), std::max(1, pixel(y1) - iy0)};
        pl.flipX = e1.x < 0;
        pl.flipY = e2.y < 0;
        return pl;
    }
    pl.kind = Placement::Turned;
    pl.flipY = e1.x * e2.y - e1.y * e2.x < 0;
    pl.angle = std::atan2(e1.y, e1.x) * 180.0 / 3.14159265358979323846;
    Vec2 centre = (c[0] + c[2]) / 2;
    pl.fdst = {centre.x - l1 / 2, centre.y - l2 / 2, l1, l2};
    return pl;
}

// A size is worth a resized copy when it is the first one asked for, or when it was also
// asked for in the previous frame; a region that gets a new size every frame is animating.
bool SdlPainter::settledSize(const std::string& region, int w, int h, uint32_t tint) {
    auto& seen = sizesSeen_[region];
    SizeSeen* same = nullptr;
    SizeSeen* oldest = &seen[0];
    bool otherRecent = false;
    for (auto& s : seen) {
        if (s.w == w && s.h == h && s.tint == tint)
            same = &s;
        else if (s.frame >= frame_ - 1)
            otherRecent = true;
        if (s.frame < oldest->frame) oldest = &s;
    }
    bool settled = same ? same->frame >= frame_ - 1 : !otherRecent;
    if (!same) same = oldest;
    *same = {w, h, tint, frame_};
    return settled;
}

void SdlPainter::blitUpright(Picture& p, const std::string& path, SDL_Rect src, SDL_Rect dst, bool flipX,
                             bool flipY, Color tint) {
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return;
    const uint32_t tk = tintKey(tint);
    const bool sameSize = dst.w == src.w && dst.h == src.h && !flipX && !flipY;
    if (sameSize && tk == kUntinted) {
        if (!fullTexture(p)) return;
        setTint(p.texture, tint);
        SDL_RenderCopy(renderer_, p.texture, &src, &dst);
        return;
    }
    // Resized and tinted copies are cached per size and tint; both are laid down one to one.
    std::string region = path + '|' + std::to_string(src.x) + ',' + std::to_string(src.y) + ',' +
                         std::to_string(src.w) + ',' + std::to_string(src.h);
    std::string key = region + '|' + std::to_string(dst.w) + 'x' + std::to_string(dst.h) +
                      (flipX ? "|fx" : "") + (flipY ? "|fy" : "") +
                      (tk == kUntinted ? std::string() : '|' + std::to_string(tk));
    if (static_cast<long long>(dst.w) * dst.h > kMaxCopyPixels) {
        // Far larger than any screen (a picture blown up by its content): never copied whole.
        stretchUpright(p, src, dst, flipX, flipY, tint);
        return;
    }
    auto it = scaled_.find(key);
    if (it == scaled_.end()) {
        SDL_Surface* d = nullptr;
        if (!settledSize(region, dst.w, dst.h, tk) || !(d = decoded(p))) {
            // Animating (a new size or tint every frame): stretched and tinted on the fly, and
            // drawn properly once it holds still.
            provisional_ = true;
            stretchUpright(p, src, dst, flipX, flipY, tint);
            return;
        }
        std::vector<uint32_t> px;
        const auto* pixels = static_cast<const uint32_t*>(d->pixels);
        const int pitch = d->pitch / 4;
        if (sameSize) {
            px.resize(static_cast<size_t>(src.w) * src.h);
            for (int y = 0; y < src.h; ++y)
                std::memcpy(&px[static_cast<size_t>(y) * src.w],
                            pixels + static_cast<size_t>(src.y + y) * pitch + src.x,
                            static_cast<size_t>(src.w) * 4);
        } else {
            px = detail::resample(pixels, pitch, src.x, src.y, src.w, src.h, dst.w, dst.h, flipX, flipY);
        }
        bakeTint(px.data(), px.size(), tk);
        it = storeCopy(key, px, dst.w, dst.h);
        if (it == scaled_.end()) return;
    }
    it->second.lastUsed = frame_;
    SDL_RenderCopy(renderer_, it->second.texture, nullptr, &dst);
}

void SdlPainter::stretchUpright(Picture& p, SDL_Rect src, SDL_Rect dst, bool flipX, bool flipY, Color tint) {
    if (static_cast<long long>(dst.w) * dst.h <= kMaxCopyPixels) {
        SDL_FRect s{static_cast<float>(src.x), static_cast<float>(src.y), static_cast<float>(src.w),
                    static_cast<float>(src.h)};
        SDL_Texture* tex = pickLevel(p, s, std::min(dst.w / s.w, dst.h / s.h));
        if (!tex) return;
        setTint(tex, tint);
        SDL_Rect si = toRect(s);
        const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        if (flip)
            SDL_RenderCopyEx(renderer_, tex, &si, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        else
            SDL_RenderCopy(renderer_, tex, &si, &dst);
        return;
    }
    // SDL's software renderer stretches a destination that crosses the screen's edge through a
    // scratch surface of its whole size: only the part on screen is sampled (one source pixel
    // may span thousands of screen pixels, so not through a whole-pixel source rectangle).
    SDL_Rect screen{0, 0, std::max(1, width_), std::max(1, height_)}, shown;
    SDL_Surface* d = decoded(p);
    SDL_Texture* canvas = screenTexture();
    if (!d || !canvas || !SDL_IntersectRect(&dst, &screen, &shown)) return;
    std::vector<int> columns(shown.w);
    for (int i = 0; i < shown.w; ++i) {
        double t = (shown.x + i + 0.5 - dst.x) / dst.w;
        columns[i] = std::clamp(src.x + static_cast<int>((flipX ? 1 - t : t) * src.w), 0, d->w - 1);
    }
    lineBuffer_.resize(static_cast<size_t>(shown.w) * shown.h);
    for (int j = 0; j < shown.h; ++j) {
        double t = (shown.y + j + 0.5 - dst.y) / dst.h;
        int row = std::clamp(src.y + static_cast<int>((flipY ? 1 - t : t) * src.h), 0, d->h - 1);
        const auto* in =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(d->pixels) + row * d->pitch);
        uint32_t* out = &lineBuffer_[static_cast<size_t>(j) * shown.w];
        for (int i = 0; i < shown.w; ++i)
            out[i] = in[columns[i]];
    }
    bakeTint(lineBuffer_.data(), lineBuffer_.size(), tintKey(tint));
    SDL_UpdateTexture(canvas, &shown, lineBuffer_.data(), shown.w * 4);
    SDL_RenderCopy(renderer_, canvas, &shown, &shown);
}

SDL_Texture* SdlPainter::screenTexture() {
    if (!lineTexture_ || lineW_ != width_ || lineH_ != height_) {
        if (lineTexture_) SDL_DestroyTexture(lineTexture_);
        lineTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         width_, height_);
        lineW_ = width_;
        lineH_ = height_;
        if (!lineTexture_) return nullptr;
        SDL_SetTextureBlendMode(lineTexture_, SDL_BLENDMODE_BLEND);
    }
    SDL_SetTextureColorMod(lineTexture_, 255, 255, 255);
    SDL_SetTextureAlphaMod(lineTexture_, 255);
    return lineTexture_;
}

std::unordered_map<std::string, SdlPainter::Scaled>::iterator
SdlPainter::storeCopy(const std::string& key, const std::vector<uint32_t>& px, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return scaled_.end();
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    size_t bytes = static_cast<size_t>(w) * h * 4;
    // Over budget: drop the copies that were drawn longest ago, but none this frame shows.
    while (scaledBytes_ + bytes > kScaledBudget && !scaled_.empty()) {
        auto oldest = std::min_element(scaled_.begin(), scaled_.end(), [](auto& a, auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        if (oldest->second.lastUsed >= frame_) break;
        scaledBytes_ -= oldest->second.bytes;
        SDL_DestroyTexture(oldest->second.texture);
        scaled_.erase(oldest);
    }
    scaledBytes_ += bytes;
    return scaled_.emplace(key, Scaled{t, bytes, frame_}).first;
}

SDL_Texture* SdlPainter::tintedPicture(Picture& p, const std::string& path, Color tint) {
    const uint32_t tk = tintKey(tint);
    std::string region = path + "|whole";
    std::string key = region + '|' + std::to_string(tk);
    auto it = scaled_.find(key);
    if (it == scaled_.end()) {
        SDL_Surface* d = nullptr;
        if (!settledSize(region, p.w, p.h, tk) || !(d = decoded(p))) {
            provisional_ = true;
            return nullptr;
        }
        std::vector<uint32_t> px(static_cast<size_t>(p.w) * p.h);
        for (int y = 0; y < p.h; ++y)
            std::memcpy(&px[static_cast<size_t>(y) * p.w],
                        static_cast<const uint8_t*>(d->pixels) + y * d->pitch, static_cast<size_t>(p.w) * 4);
        bakeTint(px.data(), px.size(), tk);
        it = storeCopy(key, px, p.w, p.h);
        if (it == scaled_.end()) return nullptr;
    }
    it->second.lastUsed = frame_;
    return it->second.texture;
}

void SdlPainter::drawPictureQuad(Picture& p, const std::string& path, SDL_FRect s,
                                 const std::array<Vec2, 4>& corners, Color tint) {
    Placement pl = place(corners);
    if (pl.kind == Placement::Empty) return;
    if (pl.kind == Placement::Upright) {
        blitUpright(p, path, toRect(s), pl.dst, pl.flipX, pl.flipY, tint);
        return;
    }
    float scale =
        std::min((corners[1] - corners[0]).length() / s.w, (corners[3] - corners[0]).length() / s.h);
    int w = p.w, h = p.h;
    SDL_Texture* tex = pickLevel(p, s, scale);
    if (!tex) return;
    if (tex != p.texture)
        SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
    else if (tintKey(tint) != kUntinted)
        if (SDL_Texture* baked = tintedPicture(p, path, tint)) {
            tex = baked;
            tint = Color::white();
        }
    drawTextureQuad(tex, s, w, h, corners, tint);
}

void SdlPainter::execute(const draw::Clear& cmd) {
    Color c = cmd.color;
    SDL_SetRenderDrawColor(renderer_, c.r8(), c.g8(), c.b8(), c.a8());
    if (clips_.empty()) {
        SDL_RenderClear(renderer_);
        return;
    }
    // SDL clears past the clip: inside one (a frame drawn in part) the colour is laid down as is.
    if (clippedOut_) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &clips_.back());
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlPainter::execute(const draw::FillRect& cmd) {
    Rect r = cmd.rect;
    const Color c = cmd.color;
    if (clippedOut_ || c.a <= 0 || !(r.w > 0 && r.h > 0)) return;
    r = far(r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r8(), c.g8(), c.b8(), c.a8());
    SDL_FRect f{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(renderer_, &f);
}

void SdlPainter::fillRectI(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    SDL_Rect r{x, y, w, h};
    SDL_RenderFillRect(renderer_, &r);
}

SDL_Texture* SdlPainter::discTexture(int size, float diameter, float band, Color colour) {
    const int dq = pixel(diameter * 4), bq = pixel(band * 4);
    uint32_t tk = tintKey(colour);
    if (tk != kUntinted) {
        // The colour is baked into its own copy once it holds still; while it changes from
        // frame to frame (a fading button) the white disc is modulated instead.
        std::string region =
            "disc|" + std::to_string(size) + '|' + std::to_string(dq) + '|' + std::to_string(bq);
        if (!shapes_.count({size, dq, bq, tk}) && !settledSize(region, 0, 0, tk)) {
            provisional_ = true;
            tk = kUntinted;
        }
    }
    auto key = std::make_tuple(size, dq, bq, tk);
    auto it = shapes_.find(key);
    if (it == shapes_.end()) {
        detail::discCoverage(coverage_, size, diameter, band);
        SDL_Texture* t =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size);
        if (!t) return nullptr;
        std::vector<uint32_t> px(coverage_.alpha.size());
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = (uint32_t(coverage_.alpha[i]) << 24) | 0x00ffffffu;
        bakeTint(px.data(), px.size(), tk);
        SDL_UpdateTexture(t, nullptr, px.data(), size * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        it = shapes_.emplace(key, ShapeTexture{t, 0}).first;
    }
    it->second.lastUsed = frame_;
    SDL_Texture* t = it->second.texture;
    setTint(t, tk == kUntinted ? colour : Color::white());
    return t;
}

void SdlPainter::execute(const draw::FillRoundRect& cmd) {
    const Rect r = cmd.rect;
    const float radius = cmd.radius;
    const Color c = cmd.color;
    if (clippedOut_ || c.a <= 0) return;
    // Whole pixels: straight edges stay crisp, only the corners are soft.
    int x0 = pixel(r.x), y0 = pixel(r.y);
    int x1 = pixel(r.x + r.w), y1 = pixel(r.y + r.h);
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    // The corners' picture is bounded: a box blown up by its content gets merely large corners.
    int R = std::clamp(pixel(radius), 0, std::min({w, h, kMaxShapeSide}) / 2);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r8(), c.g8(), c.b8(), c.a8());
    if (R == 0) return fillRectI(x0, y0, w, h);
    if (SDL_Texture* t = discTexture(2 * R, 2.f * R, 0, c)) {
        const SDL_Rect src[4] = {{0, 0, R, R}, {R, 0, R, R}, {0, R, R, R}, {R, R, R, R}};
        const SDL_Rect dst[4] = {
            {x0, y0, R, R}, {x1 - R, y0, R, R}, {x0, y1 - R, R, R}, {x1 - R, y1 - R, R, R}};
        for (int i = 0; i < 4; ++i)
            SDL_RenderCopy(renderer_, t, &src[i], &dst[i]);
    }
    fillRectI(x0 + R, y0, w - 2 * R, h);
    fillRectI(x0, y0 + R, R, h - 2 * R);
    fillRectI(x1 - R, y0 + R, R, h - 2 * R);
}

void SdlPainter::execute(const draw::StrokeRoundRect& cmd) {
    const Rect r = cmd.rect;
    const float radius = cmd.radius, width = cmd.width;
    Color c = cmd.color;
    if (clippedOut_ || c.a <= 0 || width <= 0) return;
    if (width < 1) c.a *= width;
    int x0 = pixel(r.x), y0 = pixel(r.y);
    int x1 = pixel(r.x + r.w), y1 = pixel(r.y + r.h);
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    int sw = std::max(1, pixel(width));
    if (2 * sw >= std::min(w, h)) return fillRoundRect(r, radius, c);
    int R = std::clamp(pixel(radius), 0, std::min({w, h, kMaxShapeSide}) / 2);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r8(), c.g8(), c.b8(), c.a8());
    if (R == 0) {
        fillRectI(x0, y0, w, sw);
        fillRectI(x0, y1 - sw, w, sw);
        fillRectI(x0, y0 + sw, sw, h - 2 * sw);
        fillRectI(x1 - sw, y0 + sw, sw, h - 2 * sw);
        return;
    }
    if (SDL_Texture* t = discTexture(2 * R, 2.f * R, static_cast<float>(sw), c)) {
        const SDL_Rect src[4] = {{0, 0, R, R}, {R, 0, R, R}, {0, R, R, R}, {R, R, R, R}};
        const SDL_Rect dst[4] = {
            {x0, y0, R, R}, {x1 - R, y0, R, R}, {x0, y1 - R, R, R}, {x1 - R, y1 - R, R, R}};
        for (int i = 0; i < 4; ++i)
            SDL_RenderCopy(renderer_, t, &src[i], &dst[i]);
    }
    // The straight runs, laid so that no pixel is covered twice.
    fillRectI(x0 + R, y0, w - 2 * R, sw);
    fillRectI(x0 + R, y1 - sw, w - 2 * R, sw);
    int side = std::min(R, sw);
    fillRectI(x0, y0 + R, side, h - 2 * R);
    fillRectI(x1 - side, y0 + R, side, h - 2 * R);
    if (sw > R) {
        fillRectI(x0 + R, y0 + sw, sw - R, h - 2 * sw);
        fillRectI(x1 - sw, y0 + sw, sw - R, h - 2 * sw);
    }
}

void SdlPainter::execute(const draw::FillCircle& cmd) {
    Vec2 center = cmd.center;
    const float radius = cmd.radius;
    const Color c = cmd.color;
    if (clippedOut_ || c.a <= 0 || !(radius > 0)) return;
    float d = 2 * far(radius);
    center = far(center);
    if (d + 2 > kMaxShapeSide) {
        // Larger than any disc picture kept: a round pen dot, filled only where it is on screen.
        drawLine({center}, d, c);
        return;
    }
    int size = static_cast<int>(std::ceil(d)) + 2;
    SDL_Texture* t = discTexture(size, d, 0, c);
    if (!t) return;
    SDL_Rect dst{pixel(center.x - size / 2.f), pixel(center.y - size / 2.f), size, size};
    SDL_RenderCopy(renderer_, t, nullptr, &dst);
}

void SdlPainter::execute(const draw::Line& cmd) {
    const std::vector<Vec2>& points = cmd.points;
    const float width = cmd.width;
    const Color c = cmd.color;
    if (clippedOut_ || points.empty() || c.a <= 0 || !(width > 0)) return;
    bool inRange = width <= kFar;
    for (const Vec2& p : points)
        inRange = inRange && far(p.x) == p.x && far(p.y) == p.y;
    if (inRange) {
        detail::polylineCoverage(coverage_, points, width, width_, height_);
    } else {
        std::vector<Vec2> clamped(points.size());
        std::transform(points.begin(), points.end(), clamped.begin(), [](Vec2 p) { return far(p); });
        detail::polylineCoverage(coverage_, clamped, std::min(width, kFar), width_, height_);
    }
    if (coverage_.empty()) return;
    SDL_Texture* canvas = screenTexture();
    if (!canvas) return;
    // One coverage buffer for the whole line: a translucent line is laid down once, so it
    // does not darken where its segments meet.
    const uint32_t rgb = (uint32_t(c.r8()) << 16) | (uint32_t(c.g8()) << 8) | c.b8();
    const uint32_t a = c.a8();
    lineBuffer_.resize(coverage_.alpha.size());
    for (size_t i = 0; i < lineBuffer_.size(); ++i)
        lineBuffer_[i] = (((coverage_.alpha[i] * a + 127) / 255) << 24) | rgb;
    SDL_Rect r{coverage_.x, coverage_.y, coverage_.w, coverage_.h};
    SDL_UpdateTexture(canvas, &r, lineBuffer_.data(), coverage_.w * 4);
    SDL_RenderCopy(renderer_, canvas, &r, &r);
}

void SdlPainter::drawTextureQuad(SDL_Texture* tex, SDL_FRect src, int texW, int texH,
                                 const std::array<Vec2, 4>& c, Color tint) {
    Vec2 e1 = c[1] - c[0], e2 = c[3] - c[0];
    float l1 = e1.length(), l2 = e2.length();
    if (l1 < 1e-3f || l2 < 1e-3f || tint.a <= 0) return;
    setTint(tex, tint);
    Vec2 opposite = c[0] + e1 + e2;
    bool parallelogram = Vec2::distance(opposite, c[2]) < 0.5f;
    float dot = e1.x * e2.x + e1.y * e2.y;
    // SDL turns and stretches through scratch surfaces of the destination's size; one far
    // larger than the screen goes as triangles, which are only filled where they show.
    const bool huge = static_cast<double>(l1) * l2 > static_cast<double>(kMaxCopyPixels);
    if (parallelogram && !huge && std::fabs(dot) < 1e-3f * l1 * l2) {
        SDL_Rect s = toRect(src);
        bool flipV = e1.x * e2.y - e1.y * e2.x < 0;
        double angle = std::atan2(e1.y, e1.x) * 180.0 / 3.14159265358979323846;
        Vec2 centre = (c[0] + c[2]) / 2;
        SDL_FRect dst{centre.x - l1 / 2, centre.y - l2 / 2, l1, l2};
        int flip = flipV ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        if (std::fabs(std::fabs(angle) - 180) < 0.01) { // half a turn is both flips
            angle = 0;
            flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
        }
        if (std::fabs(angle) < 0.01 && flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(renderer_, tex, &s, &dst);
        else
            SDL_RenderCopyExF(renderer_, tex, &s, &dst, std::fabs(angle) < 0.01 ? 0 : angle, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Skewed: two textured triangles (a quad reaching far past the screen is left out).
    if (!std::all_of(c.begin(), c.end(), withinReach)) {
        if (reportedMissing_.insert("quadreach").second)
            log::warn("A picture placed far outside the screen as a turned or skewed shape is left out.");
        return;
    }
    float u0 = src.x / texW, v0 = src.y / texH, u1 = (src.x + src.w) / texW, v1 = (src.y + src.h) / texH;
    SDL_Color white{255, 255, 255, 255};
    SDL_Vertex v[4] = {{{c[0].x, c[0].y}, white, {u0, v0}},
                       {{c[1].x, c[1].y}, white, {u1, v0}},
                       {{c[2].x, c[2].y}, white, {u1, v1}},
                       {{c[3].x, c[3].y}, white, {u0, v1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

void SdlPainter::execute(const draw::Image& cmd) {
    const Rect src = cmd.src, dst = cmd.dst;
    const Color tint = cmd.tint;
    if (clippedOut_ || tint.a <= 0 || dst.w == 0 || dst.h == 0) return;
    // Negative sizes mirror the picture.
    std::array<Vec2, 4> q{Vec2{dst.x, dst.y}, Vec2{dst.x + dst.w, dst.y}, Vec2{dst.x + dst.w, dst.y + dst.h},
                          Vec2{dst.x, dst.y + dst.h}};
    drawImageQuad(cmd.picture, src, q, tint);
}

void SdlPainter::execute(const draw::ImageQuad& cmd) {
    const std::string& path = cmd.picture;
    const Rect src = cmd.src;
    const std::array<Vec2, 4>& corners = cmd.corners;
    const Color tint = cmd.tint;
    if (clippedOut_ || tint.a <= 0) return;
    Picture* p = picture(path);
    if (!p) return;
    // Source rectangles are in the file's pixels; a reduced picture has fewer.
    SDL_FRect s = src.w > 0
                      ? SDL_FRect{src.x * p->scale, src.y * p->scale, src.w * p->scale, src.h * p->scale}
                      : SDL_FRect{0, 0, static_cast<float>(p->w), static_cast<float>(p->h)};
    // Only what the picture has can be shown.
    const float x0 = std::clamp(s.x, 0.f, static_cast<float>(p->w)),
                y0 = std::clamp(s.y, 0.f, static_cast<float>(p->h));
    s = {x0, y0, std::clamp(s.x + s.w, 0.f, static_cast<float>(p->w)) - x0,
         std::clamp(s.y + s.h, 0.f, static_cast<float>(p->h)) - y0};
    if (!(s.w > 0 && s.h > 0)) return;
    drawPictureQuad(*p, path, s, far(corners), tint);
}

void SdlPainter::execute(const draw::ImageSliced& cmd) {
    const std::string& path = cmd.picture;
    Rect border = cmd.border, dst = cmd.dst;
    const Color tint = cmd.tint;
    float scale = cmd.scale;
    if (clippedOut_ || tint.a <= 0 || !(dst.w > 0 && dst.h > 0)) return;
    Picture* p = picture(path);
    if (!p) return;
    dst = far(dst);
    // Borders are in the file's pixels; a reduced picture has fewer.
    const float k = p->scale;
    border = {border.x * k, border.y * k, border.w * k, border.h * k};
    scale = std::isfinite(scale) ? std::clamp(scale / k, 0.f, kFar) : 1.f;
    const float W = static_cast<float>(p->w), H = static_cast<float>(p->h);
    float l = std::clamp(border.x, 0.f, W), t = std::clamp(border.y, 0.f, H);
    float r = std::clamp(border.w, 0.f, W - l), b = std::clamp(border.h, 0.f, H - t);
    float dl = l * scale, dr = r * scale, dt = t * scale, db = b * scale;
    if (dl + dr > dst.w && dl + dr > 0) {
        float f = dst.w / (dl + dr);
        dl *= f, dr *= f;
    }
    if (dt + db > dst.h && dt + db > 0) {
        float f = dst.h / (dt + db);
        dt *= f, db *= f;
    }
    const int sx[4] = {0, static_cast<int>(l), static_cast<int>(W - r), static_cast<int>(W)};
    const int sy[4] = {0, static_cast<int>(t), static_cast<int>(H - b), static_cast<int>(H)};
    // Whole destination pixels, so neighbouring patches neither overlap nor leave seams.
    auto px = [](float v) { return pixel(v); };
    const int dx[4] = {px(dst.x), px(dst.x + dl), px(dst.x + dst.w - dr), px(dst.x + dst.w)};
    const int dy[4] = {px(dst.y), px(dst.y + dt), px(dst.y + dst.h - db), px(dst.y + dst.h)};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            blitUpright(*p, path, {sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]},
                        {dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]}, false, false, tint);
}

const detail::AlphaImage* SdlPainter::maskAlpha(const std::string& path) {
    auto it = maskAlphas_.find(path);
    if (it != maskAlphas_.end()) {
        it->second.lastUsed = frame_;
        return it->second.image.get();
    }
    std::unique_ptr<detail::AlphaImage> img;
    float scale = 1;
    if (SDL_Surface* s = loadPicture(path, scale)) {
        img = std::make_unique<detail::AlphaImage>();
        img->w = s->w;
        img->h = s->h;
        img->alpha.resize(static_cast<size_t>(s->w) * s->h);
        for (int y = 0; y < s->h; ++y) {
            auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x)
                img->alpha[static_cast<size_t>(y) * s->w + x] = row[x] >> 24;
        }
        SDL_FreeSurface(s);
    }
    auto* raw = img.get();
    maskAlphas_[path] = {std::move(img), frame_};
    return raw;
}

void SdlPainter::execute(const draw::ImageMasked& cmd) {
    const std::string& path = cmd.picture;
    const Rect src = cmd.src;
    const std::array<Vec2, 4>& corners = cmd.corners;
    const Color tint = cmd.tint;
    const std::vector<MaskShape>& masks = cmd.masks;
    const bool visibleInside = cmd.visibleInside;
    if (clippedOut_ || tint.a <= 0) return;
    if (masks.empty()) {
        if (!visibleInside) drawImageQuad(path, src, corners, tint);
        return;
    }
    Picture* p = picture(path);
    if (!p) return;
    const float k = p->scale;
    SDL_Rect s =
        src.w > 0 ? toRect({src.x * k, src.y * k, src.w * k, src.h * k}) : SDL_Rect{0, 0, p->w, p->h};
    SDL_Rect whole{0, 0, p->w, p->h};
    if (!SDL_IntersectRect(&s, &whole, &s)) return;
    Placement pl = place(far(corners));
    if (pl.kind == Placement::Empty) return;
    // Upright sprites keep their masked copy at screen size: stamps are cut at screen
    // resolution and the copy is laid down one to one (unless that is far larger than any
    // screen; then the copy stays at the picture's size).
    const bool upright =
        pl.kind == Placement::Upright && static_cast<long long>(pl.dst.w) * pl.dst.h <= kMaxCopyPixels;
    const int w = upright ? pl.dst.w : s.w, h = upright ? pl.dst.h : s.h;

    std::string key = path + '|' + std::to_string(s.x) + ',' + std::to_string(s.y) + ',' +
                      std::to_string(s.w) + ',' + std::to_string(s.h) + (visibleInside ? "|in" : "|out");
    if (upright)
        key +=
            '|' + std::to_string(w) + 'x' + std::to_string(h) + (pl.flipX ? "x" : "") + (pl.flipY ? "y" : "");
    int nth = maskedUses_[key]++;
    auto& slot = masked_[{key, nth}];
    if (!slot) {
        SDL_Surface* d = decoded(*p);
        if (!d) return;
        auto copy = std::make_unique<MaskedCopy>();
        const auto* pixels = static_cast<const uint8_t*>(d->pixels);
        if (upright) {
            auto px = detail::resample(reinterpret_cast<const uint32_t*>(pixels), d->pitch / 4, s.x, s.y, s.w,
                                       s.h, w, h, pl.flipX, pl.flipY);
            copy->image.setPixels(reinterpret_cast<const uint8_t*>(px.data()), w * 4, w, h);
        } else {
            copy->image.setPixels(pixels + s.y * d->pitch + s.x * 4, d->pitch, w, h);
        }
        copy->texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!copy->texture) return;
        SDL_SetTextureBlendMode(copy->texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(copy->texture, SDL_ScaleModeLinear);
        slot = std::move(copy);
    }
    slot->lastUsed = frame_;
    std::array<Vec2, 4> placed = far(corners);
    if (upright) { // the mirroring is in the copy already
        float x0 = static_cast<float>(pl.dst.x), y0 = static_cast<float>(pl.dst.y);
        float x1 = x0 + static_cast<float>(w), y1 = y0 + static_cast<float>(h);
        placed = {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}};
    }
    detail::IRect dirty =
        slot->image.sync(placed, visibleInside, masks, [this](const std::string& m) { return maskAlpha(m); });
    // The tint is baked into the copy; a new tint rewrites all of it.
    const uint32_t tk = tintKey(tint);
    if (tk != slot->tint) {
        dirty = {0, 0, w, h};
        slot->tint = tk;
    }
    if (!dirty.empty()) {
        SDL_Rect r{dirty.x, dirty.y, dirty.w, dirty.h};
        void* out = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(slot->texture, &r, &out, &pitch) == 0) {
            slot->image.writeOutput(dirty, static_cast<uint8_t*>(out), pitch);
            for (int y = 0; y < dirty.h && tk != kUntinted; ++y)
                bakeTint(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + y * pitch),
                         static_cast<size_t>(dirty.w), tk);
            SDL_UnlockTexture(slot->texture);
        }
    }
    if (upright) {
        SDL_RenderCopy(renderer_, slot->texture, nullptr, &pl.dst);
    } else {
        drawTextureQuad(slot->texture, {0, 0, static_cast<float>(w), static_cast<float>(h)}, w, h, corners,
                        Color::white());
    }
}

Vec2 SdlPainter::imageSize(const std::string& path) {
    Picture* p = picture(path);
    return p ? Vec2{std::round(p->w / p->scale), std::round(p->h / p->scale)} : Vec2{0, 0};
}

TTF_Font* SdlPainter::font(const std::string& path, int size, int outline, int fontStyle) {
    // A style is set once on its own font instance: changing it on a shared one would flush
    // that font's glyph cache on every switch.
    auto key = std::make_tuple(path, size, outline, fontStyle);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.font;
    }
    fs::path full = resolve(path);
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
        // The same file from the system's font packages keeps text readable.
        std::string name = fs::path(path).filename().string();
        fs::path found;
        for (const char* dir : {"/usr/share/fonts/truetype/andika", "/usr/share/fonts/truetype/noto",
                                "/usr/share/fonts/truetype/lohit-devanagari"})
            if (fs::is_regular_file(fs::path(dir) / name, ec)) {
                found = fs::path(dir) / name;
                break;
            }
        if (reportedMissing_.insert("font:" + path).second)
            log::error("Font not found: " + path + (found.empty() ? "" : " (using " + found.string() + ")"));
        full = found;
    }
    TTF_Font* f = nullptr;
    if (!full.empty()) {
        // Each file is read once; every size, outline and style opens its face from those bytes.
        auto& bytes = fontFiles_[full.string()];
        if (bytes.empty()) {
            std::ifstream in(full, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (!bytes.empty())
            f = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, size);
    }
    if (f) {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(f, outline);
        if (fontStyle != 0) TTF_SetFontStyle(f, fontStyle);
    } else if (!full.empty() && reportedMissing_.insert("fontfile:" + full.string()).second) {
        log::error("Font could not be opened: " + full.string() + " (" + TTF_GetError() + ")");
    }
    fonts_[key] = {f, frame_};
    return f;
}

namespace {
int outlineOf(const TextStyle& style) {
    return std::clamp(pixel(style.outlineWidth), 0, 256);
}
int styleBits(const TextStyle& style) {
    return (style.bold ? TTF_STYLE_BOLD : 0) | (style.italic ? TTF_STYLE_ITALIC : 0);
}
size_t bytesOf(SDL_Texture* t) {
    int w = 0, h = 0;
    if (t) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}
} // namespace

SDL_Texture* SdlPainter::renderText(const TextKey& key, bool outline, uint32_t tint) {
    TTF_Font* f = font(key.font, key.size, outline ? key.outline : 0, key.fontStyle);
    if (!f) return nullptr;
    TTF_SetFontScriptName(f, key.deva ? "Deva" : "Latn");
    TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s;
    if (key.wrap > 0) {
        auto align = static_cast<HAlign>(key.halign);
        TTF_SetFontWrappedAlign(f, align == HAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                   : align == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                            : TTF_WRAPPED_ALIGN_CENTER);
        s = TTF_RenderUTF8_Blended_Wrapped(f, key.text.c_str(), white, static_cast<Uint32>(key.wrap));
    } else {
        s = TTF_RenderUTF8_Blended(f, key.text.c_str(), white);
    }
    if (!s) return nullptr;
    if (tint != kUntinted) {
        if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            if (!(s = c)) return nullptr;
        }
        for (int y = 0; y < s->h; ++y)
            bakeTint(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch),
                     static_cast<size_t>(s->w), tint);
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

void SdlPainter::freeText(TextEntry& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.outline) SDL_DestroyTexture(e.outline);
    for (auto& c : e.coloured)
        SDL_DestroyTexture(c.texture);
    e = {};
}

SDL_Texture* SdlPainter::colouredText(TextEntry& e, bool outline, Color c) {
    SDL_Texture* plain = outline ? e.outline : e.texture;
    const uint32_t tk = tintKey(c);
    if (!plain || tk == kUntinted) {
        if (plain) setTint(plain, c);
        return plain;
    }
    for (auto& k : e.coloured)
        if (k.outline == outline && k.tint == tk) return k.texture;
    std::string region = "text|" + std::to_string(reinterpret_cast<uintptr_t>(&e)) + (outline ? "|o" : "");
    SDL_Texture* baked = e.coloured.size() < kColoursPerText && settledSize(region, 0, 0, tk)
                             ? renderText(*e.lru, outline, tk)
                             : nullptr;
    if (!baked) {
        // A colour that changes from frame to frame is modulated until it holds still.
        provisional_ = provisional_ || e.coloured.size() < kColoursPerText;
        setTint(plain, c);
        return plain;
    }
    e.coloured.push_back({outline, tk, baked});
    e.bytes += bytesOf(baked);
    textBytes_ += bytesOf(baked);
    return baked;
}

TTF_Font* SdlPainter::textFont(const std::string& utf8, const TextStyle& style, std::string& fontPath,
                               bool& shapeDeva, int& size) {
    uint32_t deva = firstDevanagari(utf8);
    shapeDeva = style.devanagari || deva != 0;
    size = std::clamp(pixel(style.size), 1, 4096);
    fontPath = style.font;
    const int fontStyle = styleBits(style);
    TTF_Font* f = font(fontPath, size, 0, fontStyle);
    if (deva && (!f || !TTF_GlyphIsProvided32(f, deva))) {
        // A Latin font has no Devanagari letters; show them with the Devanagari font.
        fontPath = kDevanagariFont;
        f = font(fontPath, size, 0, fontStyle);
    }
    if (deva && f && !fontCovers(f, utf8)) {
        // Mixed Latin and Devanagari: one face that has both, rather than boxes for one script.
        if (TTF_Font* mixed = font(kMixedScriptFont, size, 0, fontStyle)) {
            fontPath = kMixedScriptFont;
            f = mixed;
        }
    }
    if (f) {
        TTF_SetFontScriptName(f, shapeDeva ? "Deva" : "Latn");
        TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
    }
    return f;
}

SdlPainter::TextEntry* SdlPainter::text(const std::string& utf8, const TextStyle& style, int wrapWidth) {
    if (utf8.empty()) return nullptr;
    std::string fontPath;
    bool shapeDeva = false;
    int size = 0;
    TTF_Font* f = textFont(utf8, style, fontPath, shapeDeva, size);
    if (!f) return nullptr;
    int outline = outlineOf(style);
    TextKey key{utf8,      fontPath,        size,
                outline,   wrapWidth,       wrapWidth > 0 ? static_cast<int>(style.halign) : 0,
                shapeDeva, styleBits(style)};
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        textLru_.splice(textLru_.begin(), textLru_, it->second.lru);
        it->second.lastUsed = frame_;
        return &it->second;
    }
    if (wrapWidth <= 0) {
        // Measured before drawing: a text too large for one picture is refused, not rendered.
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, utf8.c_str(), &w, &h) == 0 && static_cast<long long>(w) * h > kMaxTextPixels) {
            if (reportedMissing_.insert("textsize").second)
                log::error(log::format(
                    "A text of {0} bytes is too large to draw ({1} x {2} pixels); it is left out.",
                    static_cast<long long>(utf8.size()), w, h));
            return nullptr;
        }
    }
    TextEntry e;
    e.texture = renderText(key, false, kUntinted);
    if (!e.texture) return nullptr;
    SDL_QueryTexture(e.texture, nullptr, nullptr, &e.w, &e.h);
    if (outline > 0) {
        e.outline = renderText(key, true, kUntinted);
        e.outlinePx = outline;
    }
    e.bytes = bytesOf(e.texture) + bytesOf(e.outline);
    e.editing = style.editing;
    e.lastUsed = frame_;
    textLru_.push_front(key);
    e.lru = textLru_.begin();
    auto& stored = texts_.emplace(key, e).first->second;
    textBytes_ += e.bytes;
    if (e.editing) {
        // Earlier states of a text being typed will not be drawn again.
        editingTexts_.push_front(key);
        while (editingTexts_.size() > kEditingTexts) {
            auto old = texts_.find(editingTexts_.back());
            editingTexts_.pop_back();
            if (old != texts_.end() && &old->second != &stored) dropText(old);
        }
    }
    // Bounded by count and by bytes; the text just made stays, whatever its size.
    while (texts_.size() > 1 && (texts_.size() > kTextCacheLimit || textBytes_ > kTextCacheBytes))
        dropText(texts_.find(textLru_.back()));
    return &stored;
}

void SdlPainter::dropText(std::map<TextKey, TextEntry>::iterator it) {
    TextEntry& e = it->second;
    textBytes_ -= e.bytes;
    if (e.editing) editingTexts_.remove(it->first);
    textLru_.erase(e.lru);
    freeText(e);
    texts_.erase(it);
}

Vec2 SdlPainter::measureText(const std::string& utf8, const TextStyle& style, float wrapWidth) {
    int wrap = wrapWidth > 0 ? static_cast<int>(std::min(wrapWidth, 1e6f)) : 0;
    if (wrap == 0 && !utf8.empty()) {
        // One line is measured without drawing it: typing in a field asks for many sizes.
        std::string fontPath;
        bool shapeDeva = false;
        int size = 0;
        if (TTF_Font* f = textFont(utf8, style, fontPath, shapeDeva, size)) {
            auto it = texts_.find(
                TextKey{utf8, fontPath, size, outlineOf(style), 0, 0, shapeDeva, styleBits(style)});
            if (it != texts_.end()) {
                it->second.lastUsed = frame_;
                return {static_cast<float>(it->second.w), static_cast<float>(it->second.h)};
            }
            int w = 0, h = 0;
            if (TTF_SizeUTF8(f, utf8.c_str(), &w, &h) == 0)
                return {static_cast<float>(w), static_cast<float>(h)};
        }
    }
    TextEntry* e = text(utf8, style, wrap);
    if (e) return {static_cast<float>(e->w), static_cast<float>(e->h)};
    TTF_Font* f = font(style.font, std::clamp(pixel(style.size), 1, 4096), 0);
    return {0, f ? static_cast<float>(TTF_FontHeight(f)) : 0.f};
}

void SdlPainter::execute(const draw::Text& cmd) {
    const std::string& utf8 = cmd.text;
    const TextStyle& style = cmd.style;
    Rect box = cmd.box;
    if (clippedOut_) return;
    box = far(box);
    TextEntry* e =
        text(utf8, style, style.wrap ? std::clamp(static_cast<int>(std::min(box.w, 1e6f)), 1, 1000000) : 0);
    if (!e) return;
    float x = style.halign == HAlign::Left    ? box.x
              : style.halign == HAlign::Right ? box.x + box.w - e->w
                                              : box.x + (box.w - e->w) / 2;
    float y = style.valign == VAlign::Top      ? box.y
              : style.valign == VAlign::Bottom ? box.y + box.h - e->h
                                               : box.y + (box.h - e->h) / 2;
    // Whole pixels keep glyphs crisp.
    x = std::round(x);
    y = std::round(y);
    auto blit = [&](bool outline, float px, float py, Color c) {
        if (c.a <= 0) return;
        SDL_Texture* t = colouredText(*e, outline, c);
        if (!t) return;
        int w, h;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        SDL_FRect d{px, py, static_cast<float>(w), static_cast<float>(h)};
        SDL_RenderCopyF(renderer_, t, nullptr, &d);
    };
    const float o = static_cast<float>(e->outlinePx);
    if (style.shadowOffset.x != 0 || style.shadowOffset.y != 0) {
        Vec2 s = far(Vec2{std::round(style.shadowOffset.x), std::round(style.shadowOffset.y)});
        if (e->outline)
            blit(true, x - o + s.x, y - o + s.y, style.shadowColor);
        else
            blit(false, x + s.x, y + s.y, style.shadowColor);
    }
    if (e->outline) blit(true, x - o, y - o, style.outlineColor);
    blit(false, x, y, style.color);
}

void SdlPainter::execute(const draw::PushClip& cmd) {
    Rect r = cmd.rect;
    r = far(r);
    SDL_Rect c{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)), 0, 0};
    c.w = std::max(0, static_cast<int>(std::ceil(r.x + r.w)) - c.x);
    c.h = std::max(0, static_cast<int>(std::ceil(r.y + r.h)) - c.y);
    if (!clips_.empty()) {
        SDL_Rect out;
        if (!SDL_IntersectRect(&c, &clips_.back(), &out)) out = {0, 0, 0, 0};
        c = out;
    }
    clips_.push_back(c);
    applyClip();
}

void SdlPainter::execute(const draw::PopClip&) {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void SdlPainter::applyClip() {
    if (clips_.empty()) {
        clippedOut_ = false;
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect& c = clips_.back();
    clippedOut_ = c.w <= 0 || c.h <= 0;
    if (!clippedOut_) SDL_RenderSetClipRect(renderer_, &c);
}

void SdlPainter::execute(const draw::Triangles& cmd) {
    const std::vector<ColorVertex>& vertices = cmd.vertices;
    int n = static_cast<int>(vertices.size() / 3) * 3;
    if (n == 0 || clippedOut_) return;
    triangleBuffer_.clear();
    for (int i = 0; i + 2 < n; i += 3) {
        // A triangle reaching far past the screen would overflow SDL's filler: left out.
        if (!withinReach(vertices[i].position) || !withinReach(vertices[i + 1].position) ||
            !withinReach(vertices[i + 2].position))
            continue;
        for (int k = i; k < i + 3; ++k) {
            const ColorVertex& v = vertices[k];
            triangleBuffer_.push_back(SDL_Vertex{{v.position.x, v.position.y}, {v.r, v.g, v.b, v.a}, {0, 0}});
        }
    }
    if (!triangleBuffer_.empty())
        SDL_RenderGeometry(renderer_, nullptr, triangleBuffer_.data(),
                           static_cast<int>(triangleBuffer_.size()), nullptr, 0);
}

void SdlPainter::execute(const draw::Pixels& cmd) {
    const std::string& key = cmd.key;
    const PixelImage& image = cmd.image;
    Rect dst = cmd.dst;
    if (!image.rgba || image.width <= 0 || image.height <= 0 || image.stride < image.width * 4 || clippedOut_)
        return;
    PixelTexture& t = pixelTextures_[key];
    if (!t.texture || t.w != image.width || t.h != image.height) {
        if (t.texture) SDL_DestroyTexture(t.texture);
        t = {};
        t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                      image.width, image.height);
        if (!t.texture) return;
        t.w = image.width;
        t.h = image.height;
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
    }
    if (t.version != image.version) {
        SDL_UpdateTexture(t.texture, nullptr, image.rgba, image.stride);
        t.version = image.version;
    }
    t.lastUsed = frame_;
    dst = far(dst);
    SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderCopyF(renderer_, t.texture, nullptr, &d);
}

} // namespace slate::render
