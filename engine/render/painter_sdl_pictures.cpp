// The SDL painter's pictures: where a quad lands on screen, drawing through resized, tinted
// and halved copies (or stretching on the fly while a size is still changing), nine-slicing,
// and masked pictures.
#include "engine/render/painter_sdl.h"

#include "engine/core/log.h"
#include "engine/render/resample_impl.h"
#include "engine/render/turn_raster_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace slate::render {

using namespace detail;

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
    pl.angle = rad2deg(static_cast<double>(std::atan2(e1.y, e1.x)));
    Vec2 centre = (c[0] + c[2]) / 2;
    pl.fdst = {centre.x - l1 / 2, centre.y - l2 / 2, l1, l2};
    return pl;
}

std::string SdlPainter::regionKey(const Picture& p, SDL_Rect src) {
    return p.path + '|' + std::to_string(src.x) + ',' + std::to_string(src.y) + ',' + std::to_string(src.w) +
           ',' + std::to_string(src.h);
}

std::string SdlPainter::copyKey(const std::string& region, int w, int h, bool flipX, bool flipY, uint32_t tk,
                                const QuarterTurn* turn) {
    std::string key = region + '|' + std::to_string(w) + 'x' + std::to_string(h) + (flipX ? "|fx" : "") +
                      (flipY ? "|fy" : "") + (tk == kUntinted ? std::string() : '|' + std::to_string(tk));
    if (turn)
        key += "|q" + std::to_string(turn->ax) + ',' + std::to_string(turn->ay) + ',' +
               std::to_string(turn->bx) + ',' + std::to_string(turn->by);
    return key;
}

bool SdlPainter::bakePixels(Picture& p, const std::string& settleKey, SDL_Rect src, int w, int h, bool flipX,
                            bool flipY, uint32_t tk, const QuarterTurn* turn, std::vector<uint32_t>& px,
                            int& outW, int& outH) {
    if (!state_.settledSize(settleKey, w, h, tk)) return false;
    // A piece that has just turned gets its resting copy from the pixels it turned with: the
    // picture is not decoded again.
    auto turning = flipX || flipY
                       ? turning_.end()
                       : turning_.find(copyKey(regionKey(p, src), w, h, false, false, kUntinted, nullptr));
    if (turning != turning_.end()) {
        px = turning->second.straight;
    } else {
        SDL_Surface* d = pictures_.decoded(p);
        if (!d) return false;
        const auto* pixels = static_cast<const uint32_t*>(d->pixels);
        const int pitch = d->pitch / 4;
        if (w == src.w && h == src.h && !flipX && !flipY) {
            px.resize(static_cast<size_t>(src.w) * src.h);
            for (int y = 0; y < src.h; ++y)
                std::memcpy(&px[static_cast<size_t>(y) * src.w],
                            pixels + static_cast<size_t>(src.y + y) * pitch + src.x,
                            static_cast<size_t>(src.w) * 4);
        } else {
            px = detail::resample(pixels, pitch, src.x, src.y, src.w, src.h, w, h, flipX, flipY);
        }
    }
    outW = w;
    outH = h;
    if (turn) {
        // Each screen pixel of the turned copy takes the picture pixel under its centre; the
        // picture's origin sits at the corner its two axes point away from.
        outW = turn->ax != 0 ? w : h;
        outH = turn->ax != 0 ? h : w;
        const int ox = (turn->ax < 0 || turn->bx < 0) ? outW : 0,
                  oy = (turn->ay < 0 || turn->by < 0) ? outH : 0;
        std::vector<uint32_t> turned(px.size());
        for (int y = 0; y < outH; ++y)
            for (int x = 0; x < outW; ++x) {
                const int rx = 2 * (x - ox) + 1, ry = 2 * (y - oy) + 1; // doubled: whole numbers
                const int u = (rx * turn->ax + ry * turn->ay - 1) / 2,
                          v = (rx * turn->bx + ry * turn->by - 1) / 2;
                turned[static_cast<size_t>(y) * outW + x] = px[static_cast<size_t>(v) * w + u];
            }
        px.swap(turned);
    }
    bakeTint(px.data(), px.size(), tk);
    return true;
}

SDL_Texture* SdlPainter::bakedCopy(Picture& p, SDL_Rect src, int w, int h, bool flipX, bool flipY,
                                   uint32_t tk, const QuarterTurn* turn) {
    // The size counts before the turn: a piece resting upright and the same piece at a
    // quarter turn share one settled size. Plain copies settle by their size alone, so one can
    // be had while a tint fades (see blitUpright).
    const std::string region = regionKey(p, src), key = copyKey(region, w, h, flipX, flipY, tk, turn);
    if (SDL_Texture* copy = pictures_.copy(key)) return copy;
    std::string family;
    if (tk != kUntinted) {
        family = copyKey(region, w, h, flipX, flipY, kUntinted, turn);
        if (pictures_.tints(family) >= PictureCache::kTintsPerCopy) return nullptr;
    }
    std::vector<uint32_t> px;
    int outW = 0, outH = 0;
    if (!bakePixels(p, tk == kUntinted ? region + "|plain" : region, src, w, h, flipX, flipY, tk, turn, px,
                    outW, outH))
        return nullptr;
    return pictures_.storeCopy(key, px, outW, outH, family);
}

SDL_Texture* SdlPainter::bakedWindow(Picture& p, SDL_Rect src, SDL_Rect dst, SDL_Rect shown, bool flipX,
                                     bool flipY, uint32_t tk) {
    const std::string region = regionKey(p, src);
    const detail::OutputWindow window{shown.x - dst.x, shown.y - dst.y, shown.w, shown.h};
    const std::string key = copyKey(region, dst.w, dst.h, flipX, flipY, tk, nullptr) + "|part" +
                            std::to_string(window.x) + ',' + std::to_string(window.y) + ',' +
                            std::to_string(window.w) + 'x' + std::to_string(window.h);
    if (SDL_Texture* copy = pictures_.copy(key)) return copy;
    if (!state_.settledSize(tk == kUntinted ? region + "|plain" : region, dst.w, dst.h, tk)) return nullptr;
    SDL_Surface* d = pictures_.decoded(p);
    if (!d) return nullptr;
    std::vector<uint32_t> px =
        detail::resampleWindow(static_cast<const uint32_t*>(d->pixels), d->pitch / 4, src.x, src.y, src.w,
                               src.h, dst.w, dst.h, flipX, flipY, window);
    bakeTint(px.data(), px.size(), tk);
    return pictures_.storeCopy(key, px, window.w, window.h);
}

void SdlPainter::blitUpright(Picture& p, SDL_Rect src, SDL_Rect dst, bool flipX, bool flipY, Color tint) {
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return;
    const uint32_t tk = tintKey(tint);
    const bool sameSize = dst.w == src.w && dst.h == src.h && !flipX && !flipY;
    if (sameSize && tk == kUntinted) {
        if (!pictures_.fullTexture(p)) return;
        setTint(p.texture.get(), tint);
        // Opaque pixels laid down as they are: SDL copies rows instead of blending each pixel
        // (the texture blends again for anyone drawing it tinted or turned).
        if (p.opaque) SDL_SetTextureBlendMode(p.texture.get(), SDL_BLENDMODE_NONE);
        SDL_RenderCopy(state_.renderer, p.texture.get(), &src, &dst);
        if (p.opaque) SDL_SetTextureBlendMode(p.texture.get(), SDL_BLENDMODE_BLEND);
        return;
    }
    // Blown up to well past the screen (a landscape background behind a tall screen), only the
    // part on screen is resized, into a copy of its own with the same pixels there.
    const long long screenPixels =
        static_cast<long long>(std::max(1, state_.width)) * std::max(1, state_.height);
    const long long dstPixels = static_cast<long long>(dst.w) * dst.h;
    if (dstPixels > 2 * screenPixels && dstPixels <= kMaxCopyPixels) {
        const SDL_Rect screen{0, 0, std::max(1, state_.width), std::max(1, state_.height)};
        SDL_Rect shown;
        if (!SDL_IntersectRect(&dst, &screen, &shown)) return;
        if (SDL_Texture* part = bakedWindow(p, src, dst, shown, flipX, flipY, tk)) {
            SDL_RenderCopy(state_.renderer, part, nullptr, &shown);
            return;
        }
    }
    // Resized and tinted copies are cached per size and tint; both are laid down one to one.
    // Far larger than any screen (a picture blown up by its content): never copied whole. While
    // animating (a new size or tint every frame): stretched and tinted on the fly, and drawn
    // properly once it holds still.
    SDL_Texture* copy = static_cast<long long>(dst.w) * dst.h > kMaxCopyPixels
                            ? nullptr
                            : bakedCopy(p, src, dst.w, dst.h, flipX, flipY, tk);
    if (!copy && tk != kUntinted && static_cast<long long>(dst.w) * dst.h <= kMaxCopyPixels) {
        // The size holds still while the tint changes (a pressed piece fading back): the plain
        // copy modulated by SDL gives the pixels a baked tint would.
        if (SDL_Texture* plain = bakedCopy(p, src, dst.w, dst.h, flipX, flipY, kUntinted)) {
            // An opaque copy is laid down without blending, which a translucent tint needs.
            SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
            SDL_GetTextureBlendMode(plain, &mode);
            SDL_SetTextureBlendMode(plain, SDL_BLENDMODE_BLEND);
            setTint(plain, tint);
            SDL_RenderCopy(state_.renderer, plain, nullptr, &dst);
            setTint(plain, Color::white()); // copies are otherwise drawn as they are
            SDL_SetTextureBlendMode(plain, mode);
            return;
        }
    }
    if (!copy) {
        state_.provisional = true;
        stretchUpright(p, src, dst, flipX, flipY, tint);
        return;
    }
    SDL_RenderCopy(state_.renderer, copy, nullptr, &dst);
}

bool SdlPainter::drawTurned(Picture& p, SDL_FRect s, const std::array<Vec2, 4>& c, Color tint) {
    const Vec2 e1 = c[1] - c[0], e2 = c[3] - c[0];
    const float l1 = e1.length(), l2 = e2.length();
    const int w = std::max(1, pixel(l1)), h = std::max(1, pixel(l2));
    if (static_cast<long long>(w) * h > kMaxCopyPixels) return false;
    const SDL_Rect src = toRect(s);
    if (src.w <= 0 || src.h <= 0) return true;
    const uint32_t tk = tintKey(tint);
    if (std::fabs(e1.x) < 0.01f && std::fabs(e2.y) < 0.01f && drawQuarter(p, s, c, tint)) return true;
    // Only the part of the turned rectangle inside the screen and the clip is drawn.
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const Vec2& v : c) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    SDL_Rect box{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)), 0, 0};
    box.w = static_cast<int>(std::ceil(maxX)) - box.x + 1;
    box.h = static_cast<int>(std::ceil(maxY)) - box.y + 1;
    SDL_Rect shown{0, 0, std::max(1, state_.width), std::max(1, state_.height)};
    if (!clips_.empty() && !SDL_IntersectRect(&shown, &clips_.back(), &shown)) return true;
    if (!SDL_IntersectRect(&box, &shown, &box)) return true;
    // Kept untinted: a piece whose tint fades as it is pressed turns from the same pixels, and
    // so do its shadow and outline. Only its size has to hold still.
    const std::string region = regionKey(p, src),
                      key = copyKey(region, w, h, false, false, kUntinted, nullptr);
    auto it = turning_.find(key);
    if (it == turning_.end()) {
        TurningSource t;
        if (!bakePixels(p, region + "|turning", src, w, h, false, false, kUntinted, nullptr, t.straight, t.w,
                        t.h)) {
            state_.provisional = true;
            return false;
        }
        t.opaque =
            std::all_of(t.straight.begin(), t.straight.end(), [](uint32_t v) { return v >= 0xff000000u; });
        t.premultiplied = t.straight;
        detail::premultiply(t.premultiplied.data(), t.premultiplied.size());
        it = turning_.emplace(key, std::move(t)).first;
    }
    TurningSource& t = it->second;
    t.lastUsed = state_.frame;
    SDL_Texture* canvas = screenTexture();
    if (!canvas) return true;
    // A coloured tint (a pressed piece's) is laid on the pixels once for as long as it holds,
    // not on every pixel of every frame; a black one (a shadow, an outline) needs only alpha.
    const uint32_t* pixels = t.premultiplied.data();
    uint32_t rasterTint = tk;
    if (tk != kUntinted && (tk & 0xffffffu) != 0) {
        if (t.tint != tk || t.tinted.empty()) {
            t.tinted = t.premultiplied;
            detail::tintPremultiplied(t.tinted.data(), t.tinted.size(), tk);
            t.tint = tk;
        }
        pixels = t.tinted.data();
        rasterTint = kUntinted;
    }
    lineBuffer_.resize(static_cast<size_t>(box.w) * box.h);
    detail::rasterTurned({pixels, t.w, t.h, t.opaque}, rasterTint, c, box.x, box.y, box.w, box.h,
                         lineBuffer_.data());
    SDL_UpdateTexture(canvas, &box, lineBuffer_.data(), box.w * 4);
    SDL_RenderCopy(state_.renderer, canvas, &box, &box);
    return true;
}

bool SdlPainter::drawQuarter(Picture& p, SDL_FRect s, const std::array<Vec2, 4>& c, Color tint) {
    // SDL places a turned picture by whole pixels of its unturned rectangle (truncated), so a
    // copy of its own turning, made once into a picture of its own at whole-pixel offsets, lands
    // on the same pixels wherever the piece rests: a resting piece looks as it always did.
    const Placement pl = place(c);
    if (pl.kind != Placement::Turned) return false;
    const float w = pl.fdst.w, h = pl.fdst.h;
    // SDL truncates towards zero: left of or above the screen's origin the same copy would land
    // a pixel off, so SDL turns it there itself.
    if (pl.fdst.x + w / 2 - std::max(w, h) / 2 < 2 || pl.fdst.y + h / 2 - std::max(w, h) / 2 < 2)
        return false;
    const int K = 2 + static_cast<int>(std::ceil(std::max(0.f, (h - w) / 2)));
    const int L = 2 + static_cast<int>(std::ceil(std::max(0.f, (w - h) / 2)));
    const int side = static_cast<int>(std::ceil(std::max(w, h)));
    const int TW = K + side + 4, TH = L + side + 4;
    const int quadrant = static_cast<int>(std::lround(pl.angle / 90)) & 3;
    // Which picture SDL turned: the whole one (its tint baked in, as drawPictureQuad does) or
    // a halved one (modulated as it is laid down).
    SDL_FRect level = s;
    SDL_Texture* tex = pictures_.pickLevel(p, level, std::min(w / s.w, h / s.h));
    if (!tex) return false;
    const uint32_t tk = tintKey(tint);
    const bool baked = tex == p.texture.get() && tk != kUntinted;
    uint32_t wb = 0, hb = 0;
    std::memcpy(&wb, &w, 4);
    std::memcpy(&hb, &h, 4);
    const std::string region = regionKey(p, toRect(s)) + "|turned";
    const std::string key = region + std::to_string(quadrant) + (pl.flipY ? "m|" : "|") + std::to_string(wb) +
                            'x' + std::to_string(hb) + (baked ? '|' + std::to_string(tk) : std::string());
    SDL_Texture* copy = pictures_.copy(key);
    if (!copy) {
        if (!state_.settledSize(region, pixel(w), pixel(h), baked ? tk : kUntinted)) return false;
        if (baked && !(tex = pictures_.tintedPicture(p, tint))) return false;
        TextureHandle target(
            SDL_CreateTexture(state_.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, TW, TH));
        if (!target) return false;
        SDL_Texture* shown = SDL_GetRenderTarget(state_.renderer);
        if (SDL_SetRenderTarget(state_.renderer, target.get()) != 0) return false;
        SDL_RenderSetClipRect(state_.renderer, nullptr);
        SDL_SetRenderDrawBlendMode(state_.renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(state_.renderer, 0, 0, 0, 0);
        SDL_RenderClear(state_.renderer);
        // Turned as SDL turns it onto the screen (blended), read back and brought to straight
        // colour again: the copy blended onto the screen later gives the same pixels.
        setTint(tex, Color::white());
        const SDL_Rect from = toRect(level);
        const SDL_FRect at{static_cast<float>(K), static_cast<float>(L), w, h};
        SDL_RenderCopyExF(state_.renderer, tex, &from, &at, pl.angle, nullptr,
                          pl.flipY ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        std::vector<uint32_t> px(static_cast<size_t>(TW) * TH);
        const bool read =
            SDL_RenderReadPixels(state_.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), TW * 4) == 0;
        SDL_SetRenderTarget(state_.renderer, shown);
        SDL_SetRenderDrawBlendMode(state_.renderer, SDL_BLENDMODE_BLEND);
        applyClip();
        if (!read) return false;
        for (uint32_t& v : px) {
            const uint32_t a = v >> 24;
            if (a == 0 || a == 255) continue;
            auto straight = [a](uint32_t c) { return std::min(255u, (c * 255 + a / 2) / a); };
            v = (a << 24) | (straight((v >> 16) & 0xff) << 16) | (straight((v >> 8) & 0xff) << 8) |
                straight(v & 0xff);
        }
        copy = pictures_.storeCopy(key, px, TW, TH);
        if (!copy) return false;
    }
    setTint(copy, baked ? Color::white() : tint);
    const SDL_Rect dst{static_cast<int>(pl.fdst.x) - K, static_cast<int>(pl.fdst.y) - L, TW, TH};
    SDL_RenderCopy(state_.renderer, copy, nullptr, &dst);
    return true;
}

void SdlPainter::stretchUpright(Picture& p, SDL_Rect src, SDL_Rect dst, bool flipX, bool flipY, Color tint) {
    if (static_cast<long long>(dst.w) * dst.h <= kMaxCopyPixels) {
        SDL_FRect s{static_cast<float>(src.x), static_cast<float>(src.y), static_cast<float>(src.w),
                    static_cast<float>(src.h)};
        SDL_Texture* tex = pictures_.pickLevel(p, s, std::min(dst.w / s.w, dst.h / s.h));
        if (!tex) return;
        setTint(tex, tint);
        SDL_Rect si = toRect(s);
        const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        if (flip)
            SDL_RenderCopyEx(state_.renderer, tex, &si, &dst, 0, nullptr,
                             static_cast<SDL_RendererFlip>(flip));
        else
            SDL_RenderCopy(state_.renderer, tex, &si, &dst);
        return;
    }
    // SDL's software renderer stretches a destination that crosses the screen's edge through a
    // scratch surface of its whole size: only the part on screen is sampled (one source pixel
    // may span thousands of screen pixels, so not through a whole-pixel source rectangle).
    SDL_Rect screen{0, 0, std::max(1, state_.width), std::max(1, state_.height)}, shown;
    SDL_Surface* d = pictures_.decoded(p);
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
    SDL_RenderCopy(state_.renderer, canvas, &shown, &shown);
}

void SdlPainter::drawPictureQuad(Picture& p, SDL_FRect s, const std::array<Vec2, 4>& corners, Color tint) {
    Placement pl = place(corners);
    if (pl.kind == Placement::Empty) return;
    if (pl.kind == Placement::Upright) {
        blitUpright(p, toRect(s), pl.dst, pl.flipX, pl.flipY, tint);
        return;
    }
    if (pl.kind == Placement::Turned && drawTurned(p, s, corners, tint)) return;
    float scale =
        std::min((corners[1] - corners[0]).length() / s.w, (corners[3] - corners[0]).length() / s.h);
    int w = p.w, h = p.h;
    SDL_Texture* tex = pictures_.pickLevel(p, s, scale);
    if (!tex) return;
    if (tex != p.texture.get())
        SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
    else if (tintKey(tint) != kUntinted)
        if (SDL_Texture* baked = pictures_.tintedPicture(p, tint)) {
            tex = baked;
            tint = Color::white();
        }
    drawTextureQuad(tex, s, w, h, corners, tint);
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
        double angle = rad2deg(static_cast<double>(std::atan2(e1.y, e1.x)));
        Vec2 centre = (c[0] + c[2]) / 2;
        SDL_FRect dst{centre.x - l1 / 2, centre.y - l2 / 2, l1, l2};
        int flip = flipV ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        if (std::fabs(std::fabs(angle) - 180) < 0.01) { // half a turn is both flips
            angle = 0;
            flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
        }
        if (std::fabs(angle) < 0.01 && flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(state_.renderer, tex, &s, &dst);
        else
            SDL_RenderCopyExF(state_.renderer, tex, &s, &dst, std::fabs(angle) < 0.01 ? 0 : angle, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Skewed: two textured triangles (a quad reaching far past the screen is left out).
    if (!std::all_of(c.begin(), c.end(), withinReach)) {
        if (state_.firstReport("quadreach"))
            log::warn("A picture placed far outside the screen as a turned or skewed shape is left out.");
        return;
    }
    drawQuadTriangles(tex, src, texW, texH, c, tint);
}

void SdlPainter::drawQuadTriangles(SDL_Texture* tex, SDL_FRect src, int texW, int texH,
                                   const std::array<Vec2, 4>& c, Color tint) {
    if (tint.a <= 0) return;
    // The tint goes with the corners: triangles are modulated by their vertices' colour.
    setTint(tex, Color::white());
    const float tw = static_cast<float>(texW), th = static_cast<float>(texH);
    const float u0 = src.x / tw, v0 = src.y / th, u1 = (src.x + src.w) / tw, v1 = (src.y + src.h) / th;
    const SDL_Color k{tint.r8(), tint.g8(), tint.b8(), tint.a8()};
    SDL_Vertex v[4] = {{{c[0].x, c[0].y}, k, {u0, v0}},
                       {{c[1].x, c[1].y}, k, {u1, v0}},
                       {{c[2].x, c[2].y}, k, {u1, v1}},
                       {{c[3].x, c[3].y}, k, {u0, v1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(state_.renderer, tex, v, 4, idx, 6);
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
    Picture* p = pictureFor(path, src, corners);
    if (!p) return;
    // Source rectangles are in the file's pixels; a reduced picture or a sized copy has fewer.
    SDL_FRect s = src.w > 0
                      ? SDL_FRect{src.x * p->scaleX, src.y * p->scaleY, src.w * p->scaleX, src.h * p->scaleY}
                      : SDL_FRect{0, 0, static_cast<float>(p->w), static_cast<float>(p->h)};
    // Only what the picture has can be shown.
    const float x0 = std::clamp(s.x, 0.f, static_cast<float>(p->w)),
                y0 = std::clamp(s.y, 0.f, static_cast<float>(p->h));
    s = {x0, y0, std::clamp(s.x + s.w, 0.f, static_cast<float>(p->w)) - x0,
         std::clamp(s.y + s.h, 0.f, static_cast<float>(p->h)) - y0};
    if (!(s.w > 0 && s.h > 0)) return;
    drawPictureQuad(*p, s, far(corners), tint);
}

void SdlPainter::execute(const draw::ImageSliced& cmd) {
    const std::string& path = cmd.picture;
    Rect border = cmd.border, dst = cmd.dst;
    const Color tint = cmd.tint;
    float scale = cmd.scale;
    if (clippedOut_ || tint.a <= 0 || !(dst.w > 0 && dst.h > 0)) return;
    Picture* p = pictures_.picture(path);
    if (!p) return;
    dst = far(dst);
    // Borders are in the file's pixels; a reduced picture has fewer.
    const float k = p->scaleX;
    border = {border.x * k, border.y * p->scaleY, border.w * k, border.h * p->scaleY};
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
            blitUpright(*p, {sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]},
                        {dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]}, false, false, tint);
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
    Picture* p = pictureFor(path, src, corners);
    if (!p) return;
    const float kx = p->scaleX, ky = p->scaleY;
    SDL_Rect s =
        src.w > 0 ? toRect({src.x * kx, src.y * ky, src.w * kx, src.h * ky}) : SDL_Rect{0, 0, p->w, p->h};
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
    auto& slot = masked_.slot(key);
    if (!slot) {
        SDL_Surface* d = pictures_.decoded(*p);
        if (!d) return;
        auto copy = std::make_unique<detail::MaskedCopies::Copy>();
        const auto* pixels = static_cast<const uint8_t*>(d->pixels);
        if (upright) {
            auto px = detail::resample(reinterpret_cast<const uint32_t*>(pixels), d->pitch / 4, s.x, s.y, s.w,
                                       s.h, w, h, pl.flipX, pl.flipY);
            copy->image.setPixels(reinterpret_cast<const uint8_t*>(px.data()), w * 4, w, h);
        } else {
            copy->image.setPixels(pixels + s.y * d->pitch + s.x * 4, d->pitch, w, h);
        }
        copy->texture.reset(
            SDL_CreateTexture(state_.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h));
        if (!copy->texture) return;
        SDL_SetTextureBlendMode(copy->texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(copy->texture.get(), SDL_ScaleModeLinear);
        slot = std::move(copy);
    }
    slot->lastUsed = state_.frame;
    std::array<Vec2, 4> placed = far(corners);
    if (upright) { // the mirroring is in the copy already
        float x0 = static_cast<float>(pl.dst.x), y0 = static_cast<float>(pl.dst.y);
        float x1 = x0 + static_cast<float>(w), y1 = y0 + static_cast<float>(h);
        placed = {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}};
    }
    detail::IRect dirty = slot->image.sync(placed, visibleInside, masks,
                                           [this](const std::string& m) { return masked_.alpha(m); });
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
        if (SDL_LockTexture(slot->texture.get(), &r, &out, &pitch) == 0) {
            slot->image.writeOutput(dirty, static_cast<uint8_t*>(out), pitch);
            for (int y = 0; y < dirty.h && tk != kUntinted; ++y)
                bakeTint(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + y * pitch),
                         static_cast<size_t>(dirty.w), tk);
            SDL_UnlockTexture(slot->texture.get());
        }
    }
    if (upright) {
        SDL_RenderCopy(state_.renderer, slot->texture.get(), nullptr, &pl.dst);
    } else {
        drawTextureQuad(slot->texture.get(), {0, 0, static_cast<float>(w), static_cast<float>(h)}, w, h,
                        corners, Color::white());
    }
}

std::optional<std::pair<float, float>>
SdlPainter::wholeDrawnSize(const std::string& path, Rect src, const std::array<Vec2, 4>& corners, bool note) {
    std::optional<std::pair<int, int>> size = pictures_.listedSize(path);
    if (!size) {
        if (!note || !pictures_.recording()) return std::nullopt;
        Picture* p = pictures_.picture(path);
        if (!p) return std::nullopt;
        size = std::pair{static_cast<int>(std::lround(p->w / p->scaleX)),
                         static_cast<int>(std::lround(p->h / p->scaleY))};
    }
    // A sized copy serves a picture laid down upright, whole or trimmed along one side to fit its
    // place (a background cut to the screen's shape), when the part drawn lands on whole pixels
    // of the copy. Pieces of a picture, and pictures turned or skewed, are sampled from the
    // file's own pixels as they always were: their edges would take in their neighbours.
    const float W = static_cast<float>(size->first), H = static_cast<float>(size->second);
    const Rect r = src.w > 0 ? src : Rect{0, 0, W, H};
    const bool fullWidth = r.x == 0 && r.w == W, fullHeight = r.y == 0 && r.h == H;
    const Placement pl = place(far(corners));
    if (pl.kind != Placement::Upright || !(fullWidth || fullHeight) || !(r.w > 0 && r.h > 0))
        return std::nullopt;
    const float wholeW = static_cast<float>(pl.dst.w) * W / r.w,
                wholeH = static_cast<float>(pl.dst.h) * H / r.h;
    auto onPixel = [](float v) { return std::fabs(v - std::round(v)) < 0.02f; };
    if (!onPixel(wholeW) || !onPixel(wholeH) || !onPixel(r.x * wholeW / W) || !onPixel(r.y * wholeH / H))
        return std::nullopt;
    if (note)
        pictures_.noteDrawn(path, static_cast<int>(std::lround(wholeW)),
                            static_cast<int>(std::lround(wholeH)));
    return std::pair{std::round(wholeW), std::round(wholeH)};
}

SdlPainter::Picture* SdlPainter::pictureFor(const std::string& path, Rect src,
                                            const std::array<Vec2, 4>& corners) {
    if (auto whole = wholeDrawnSize(path, src, corners, true))
        return pictures_.pictureDrawnAt(path, whole->first, whole->second);
    return pictures_.picture(path);
}

void SdlPainter::prepare(std::span<const DrawCommand> frame) {
    // Each picture a frame opens is chosen as its command will choose it, and all are decoded
    // together before the first is drawn; a frame that opens none costs this walk alone.
    std::vector<PictureCache::Choice> wanted;
    auto want = [&](const std::string& path, Rect src, const std::array<Vec2, 4>& corners) {
        if (path.empty()) return;
        auto whole = wholeDrawnSize(path, src, corners, false);
        wanted.push_back(whole ? pictures_.choose(path, whole->first, whole->second)
                               : PictureCache::Choice{path, path, 0, 0});
    };
    for (const DrawCommand& c : frame) {
        if (const auto* q = std::get_if<draw::ImageQuad>(&c)) {
            want(q->picture, q->src, q->corners);
        } else if (const auto* i = std::get_if<draw::Image>(&c)) {
            const Rect d = i->dst;
            want(i->picture, i->src,
                 {Vec2{d.x, d.y}, Vec2{d.x + d.w, d.y}, Vec2{d.x + d.w, d.y + d.h}, Vec2{d.x, d.y + d.h}});
        } else if (const auto* m = std::get_if<draw::ImageMasked>(&c)) {
            want(m->picture, m->src, m->corners);
        } else if (const auto* n = std::get_if<draw::ImageSliced>(&c)) {
            if (!n->picture.empty()) wanted.push_back({n->picture, n->picture, 0, 0});
        }
    }
    pictures_.decodeAhead(wanted);
}

Vec2 SdlPainter::imageSize(const std::string& path) {
    if (auto size = pictures_.listedSize(path))
        return Vec2{static_cast<float>(size->first), static_cast<float>(size->second)};
    Picture* p = pictures_.picture(path);
    return p ? Vec2{std::round(p->w / p->scaleX), std::round(p->h / p->scaleY)} : Vec2{0, 0};
}

} // namespace slate::render
