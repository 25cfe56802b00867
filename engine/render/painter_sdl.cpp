// The SDL painter's frame bookkeeping (what its parts let go of and when), fills, discs and
// rounded boxes, lines, texts, clips, triangles and caller-owned pixels. Pictures are drawn in
// painter_sdl_pictures.cpp.
#include "engine/render/painter_sdl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace slate::render {

using namespace detail;

namespace {

constexpr long long kPictureIdleFrames = 1800; // about 30 s at 60 fps
constexpr long long kPictureSweepEvery = 300;
// Decoded pixels not needed for this many frames (drawn or kept) are let go; a picture that
// is still being resized keeps them.
constexpr long long kPixelsKeptTicks = 8;
// Shapes with a corner or disc texture larger than this are drawn as lines, clipped to the screen.
constexpr int kMaxShapeSide = 4096;
// Copies let go in play are handed back to the system once this many bytes of them have gone:
// the allocator keeps freed blocks amid the heap otherwise, and a long game's memory only grows.
constexpr size_t kTrimAfterBytes = 4u << 20;

void giveBackFreedPages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, std::filesystem::path contentDir) {
    state_.renderer = renderer;
    state_.contentDir = std::move(contentDir);
    SDL_GetRendererOutputSize(renderer, &state_.width, &state_.height);
}

SdlPainter::~SdlPainter() = default;

size_t SdlPainter::cachedBytes() const {
    size_t n = pictures_.decodedBytes() + pictures_.copyBytes() + texts_.bytes() + pictures_.textureBytes() +
               masked_.bytes() + shapes_.bytes() + bytesOf(lineTexture_.get());
    for (auto& [_, t] : pixelTextures_)
        n += bytesOf(t.texture.get());
    for (auto& [_, t] : turning_)
        n += (t.straight.size() + t.premultiplied.size() + t.tinted.size()) * sizeof(uint32_t);
    return n;
}

void SdlPainter::releaseUnusedSince(long long frame) {
    pictures_.releaseUnusedSince(frame);
    state_.forgetSizes();
    shapes_.releaseUnusedSince(frame);
    masked_.releaseUnusedSince(frame);
    texts_.releaseUnusedSince(frame);
    std::erase_if(pixelTextures_, [frame](auto& e) { return e.second.lastUsed < frame; });
    std::erase_if(turning_, [frame](auto& e) { return e.second.lastUsed < frame; });
    // Pictures are large blocks; hand the freed pages back rather than keeping them for the
    // next scene, which seldom needs the same sizes.
    pictures_.takeLetGoBytes();
    giveBackFreedPages();
}

void SdlPainter::keptFrame() {
    ++state_.tick;
    pictures_.releasePixels(kPixelsKeptTicks);
}

void SdlPainter::beginFrame(int width, int height) {
    ++state_.frame;
    ++state_.tick;
    state_.provisional = false;
    state_.width = width;
    state_.height = height;
    clips_.clear();
    applyClip();
}

void SdlPainter::endFrame() {
    masked_.endFrame();
    pictures_.keepToBudget();
    --state_.tick; // counted again just below
    keptFrame();
    // A picture that stopped turning is drawn from its textures again.
    std::erase_if(turning_, [this](auto& e) { return state_.frame - e.second.lastUsed > kPixelsKeptTicks; });
    if (releaseAfterNextFrame_) {
        releaseAfterNextFrame_ = false;
        releaseUnusedSince(state_.frame);
    }
    if (state_.frame % kPictureSweepEvery == 0) {
        pictures_.sweep(kPictureSweepEvery, kPictureIdleFrames);
        state_.forgetSizesOlderThan(kPictureSweepEvery);
        shapes_.sweep(kPictureSweepEvery);
        // Texts go the same way: a label that hops is drawn at a new size every frame.
        const size_t textBytes = texts_.bytes();
        texts_.releaseUnusedSince(state_.frame - kPictureSweepEvery);
        letGoSinceTrim_ += textBytes - texts_.bytes();
        letGoSinceTrim_ += pictures_.takeLetGoBytes();
        if (letGoSinceTrim_ >= kTrimAfterBytes) {
            letGoSinceTrim_ = 0;
            giveBackFreedPages();
        }
    }
}

SDL_Texture* SdlPainter::screenTexture() {
    if (!lineTexture_ || lineW_ != state_.width || lineH_ != state_.height) {
        lineTexture_.reset();
        lineTexture_.reset(SDL_CreateTexture(state_.renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, state_.width, state_.height));
        lineW_ = state_.width;
        lineH_ = state_.height;
        if (!lineTexture_) return nullptr;
        SDL_SetTextureBlendMode(lineTexture_.get(), SDL_BLENDMODE_BLEND);
    }
    SDL_SetTextureColorMod(lineTexture_.get(), 255, 255, 255);
    SDL_SetTextureAlphaMod(lineTexture_.get(), 255);
    return lineTexture_.get();
}

void SdlPainter::execute(const draw::Clear& cmd) {
    Color c = cmd.color;
    SDL_SetRenderDrawColor(state_.renderer, c.r8(), c.g8(), c.b8(), c.a8());
    if (clips_.empty()) {
        SDL_RenderClear(state_.renderer);
        return;
    }
    // SDL clears past the clip: inside one (a frame drawn in part) the colour is laid down as is.
    if (clippedOut_) return;
    SDL_SetRenderDrawBlendMode(state_.renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(state_.renderer, &clips_.back());
    SDL_SetRenderDrawBlendMode(state_.renderer, SDL_BLENDMODE_BLEND);
}

void SdlPainter::execute(const draw::FillRect& cmd) {
    Rect r = cmd.rect;
    const Color c = cmd.color;
    if (clippedOut_ || c.a <= 0 || !(r.w > 0 && r.h > 0)) return;
    // Laid down on whole pixels, its edges rounded: SDL's software renderer truncates a
    // rectangle's corner and its size apart, a GPU covers the pixels whose centres it holds, so
    // a thin bar that starts and ends between pixels (a card's frame) came out a pixel apart on
    // the two, and up to two pixels short on the first.
    const int x0 = pixel(r.x), y0 = pixel(r.y), x1 = pixel(r.x + r.w), y1 = pixel(r.y + r.h);
    if (x1 <= x0 || y1 <= y0) return;
    SDL_SetRenderDrawBlendMode(state_.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(state_.renderer, c.r8(), c.g8(), c.b8(), c.a8());
    const SDL_Rect whole{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderFillRect(state_.renderer, &whole);
}

void SdlPainter::fillRectI(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    SDL_Rect r{x, y, w, h};
    SDL_RenderFillRect(state_.renderer, &r);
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
    SDL_SetRenderDrawBlendMode(state_.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(state_.renderer, c.r8(), c.g8(), c.b8(), c.a8());
    if (R == 0) return fillRectI(x0, y0, w, h);
    if (SDL_Texture* t = shapes_.disc(2 * R, 2.f * R, 0, c)) {
        const SDL_Rect src[4] = {{0, 0, R, R}, {R, 0, R, R}, {0, R, R, R}, {R, R, R, R}};
        const SDL_Rect dst[4] = {
            {x0, y0, R, R}, {x1 - R, y0, R, R}, {x0, y1 - R, R, R}, {x1 - R, y1 - R, R, R}};
        for (int i = 0; i < 4; ++i)
            SDL_RenderCopy(state_.renderer, t, &src[i], &dst[i]);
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
    SDL_SetRenderDrawBlendMode(state_.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(state_.renderer, c.r8(), c.g8(), c.b8(), c.a8());
    if (R == 0) {
        fillRectI(x0, y0, w, sw);
        fillRectI(x0, y1 - sw, w, sw);
        fillRectI(x0, y0 + sw, sw, h - 2 * sw);
        fillRectI(x1 - sw, y0 + sw, sw, h - 2 * sw);
        return;
    }
    if (SDL_Texture* t = shapes_.disc(2 * R, 2.f * R, static_cast<float>(sw), c)) {
        const SDL_Rect src[4] = {{0, 0, R, R}, {R, 0, R, R}, {0, R, R, R}, {R, R, R, R}};
        const SDL_Rect dst[4] = {
            {x0, y0, R, R}, {x1 - R, y0, R, R}, {x0, y1 - R, R, R}, {x1 - R, y1 - R, R, R}};
        for (int i = 0; i < 4; ++i)
            SDL_RenderCopy(state_.renderer, t, &src[i], &dst[i]);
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
    SDL_Texture* t = shapes_.disc(size, d, 0, c);
    if (!t) return;
    SDL_Rect dst{pixel(center.x - size / 2.f), pixel(center.y - size / 2.f), size, size};
    SDL_RenderCopy(state_.renderer, t, nullptr, &dst);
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
        detail::polylineCoverage(coverage_, points, width, state_.width, state_.height);
    } else {
        std::vector<Vec2> clamped(points.size());
        std::transform(points.begin(), points.end(), clamped.begin(), [](Vec2 p) { return far(p); });
        detail::polylineCoverage(coverage_, clamped, std::min(width, kFar), state_.width, state_.height);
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
    SDL_RenderCopy(state_.renderer, canvas, &r, &r);
}

void SdlPainter::execute(const draw::Text& cmd) {
    const std::string& utf8 = cmd.text;
    const TextStyle& style = cmd.style;
    Rect box = cmd.box;
    if (clippedOut_) return;
    box = far(box);
    detail::TextCache::Entry* e = texts_.text(
        utf8, style, style.wrap ? std::clamp(static_cast<int>(std::min(box.w, 1e6f)), 1, 1000000) : 0);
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
        SDL_Texture* t = texts_.coloured(*e, outline, c);
        if (!t) return;
        int w, h;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        SDL_FRect d{px, py, static_cast<float>(w), static_cast<float>(h)};
        SDL_RenderCopyF(state_.renderer, t, nullptr, &d);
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
        SDL_RenderSetClipRect(state_.renderer, nullptr);
        return;
    }
    const SDL_Rect& c = clips_.back();
    clippedOut_ = c.w <= 0 || c.h <= 0;
    if (!clippedOut_) SDL_RenderSetClipRect(state_.renderer, &c);
}

void SdlPainter::execute(const draw::Triangles& cmd) {
    const std::vector<ColorVertex>& vertices = cmd.vertices;
    int n = static_cast<int>(vertices.size() / 3) * 3;
    if (n == 0 || clippedOut_) return;
    triangleBuffer_.clear();
    bool opaque = true;
    for (int i = 0; i + 2 < n; i += 3) {
        // A triangle reaching far past the screen would overflow SDL's filler: left out.
        if (!withinReach(vertices[i].position) || !withinReach(vertices[i + 1].position) ||
            !withinReach(vertices[i + 2].position))
            continue;
        for (int k = i; k < i + 3; ++k) {
            const ColorVertex& v = vertices[k];
            opaque = opaque && v.a == 255;
            triangleBuffer_.push_back(SDL_Vertex{{v.position.x, v.position.y}, {v.r, v.g, v.b, v.a}, {0, 0}});
        }
    }
    if (triangleBuffer_.empty()) return;
    // SDL's software renderer blends each triangle through a scratch surface of its size; an
    // opaque one blended gives its own colour, so opaque ones (a model's faces) are filled.
    if (opaque) SDL_SetRenderDrawBlendMode(state_.renderer, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(state_.renderer, nullptr, triangleBuffer_.data(),
                       static_cast<int>(triangleBuffer_.size()), nullptr, 0);
    if (opaque) SDL_SetRenderDrawBlendMode(state_.renderer, SDL_BLENDMODE_BLEND);
}

void SdlPainter::execute(const draw::Pixels& cmd) {
    const std::string& key = cmd.key;
    const PixelImage& image = cmd.image;
    Rect dst = cmd.dst;
    if (!image.rgba || image.width <= 0 || image.height <= 0 || image.stride < image.width * 4 || clippedOut_)
        return;
    PixelTexture& t = pixelTextures_[key];
    if (!t.texture || t.w != image.width || t.h != image.height) {
        t = {};
        t.texture.reset(SDL_CreateTexture(state_.renderer, SDL_PIXELFORMAT_RGBA32,
                                          SDL_TEXTUREACCESS_STREAMING, image.width, image.height));
        if (!t.texture) return;
        t.w = image.width;
        t.h = image.height;
        SDL_SetTextureBlendMode(t.texture.get(), SDL_BLENDMODE_NONE);
    }
    if (t.version != image.version) {
        SDL_UpdateTexture(t.texture.get(), nullptr, image.rgba, image.stride);
        t.version = image.version;
    }
    t.lastUsed = state_.frame;
    dst = far(dst);
    SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderCopyF(state_.renderer, t.texture.get(), nullptr, &d);
}

} // namespace slate::render
