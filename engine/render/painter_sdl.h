#pragma once
// The SDL implementation of Painter (private to the render layer): the drawing itself. What it
// keeps between frames lives in its parts: pictures and their copies (picture_cache.h), texts
// (text_cache.h), discs for circles and rounded corners (shape_cache.h) and masked pictures
// (masked_copies.h); every SDL object is held by an owning handle (sdl_common_impl.h).
#include "engine/render/masked_copies.h"
#include "engine/render/painter.h"
#include "engine/render/picture_cache.h"
#include "engine/render/sdl_common_impl.h"
#include "engine/render/shape_cache.h"
#include "engine/render/shapes_impl.h"
#include "engine/render/text_cache.h"

#include <SDL.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace slate::render {

class SdlPainter : public Painter {
  public:
    explicit SdlPainter(SDL_Renderer* renderer, std::filesystem::path contentDir);
    ~SdlPainter() override;

    void setContentDir(std::filesystem::path dir) { state_.contentDir = std::move(dir); }
    const std::filesystem::path& contentDir() const { return state_.contentDir; }
    // Frame bookkeeping: unused masked copies are dropped, long-unused pictures unloaded.
    void beginFrame(int width, int height);
    void endFrame();
    // A frame the renderer did not draw (the screen kept its pixels): decoded pixels nobody
    // needed lately are still let go.
    void keptFrame();
    // A new scene: what the next drawn frame does not use belonged to the scenes before and is
    // released after it.
    void sceneChanged() { releaseAfterNextFrame_ = true; }

    int width() const override { return state_.width; }
    int height() const override { return state_.height; }
    Vec2 imageSize(const std::string& picture) override;
    void prepare(std::span<const DrawCommand> frame) override;
    Vec2 measureText(const std::string& utf8, const TextStyle& style, float wrapWidth = 0) override {
        return texts_.measure(utf8, style, wrapWidth);
    }
    void execute(const draw::Clear& c) override;
    void execute(const draw::FillRect& c) override;
    void execute(const draw::FillRoundRect& c) override;
    void execute(const draw::StrokeRoundRect& c) override;
    void execute(const draw::FillCircle& c) override;
    void execute(const draw::Line& c) override;
    void execute(const draw::Image& c) override;
    void execute(const draw::ImageQuad& c) override;
    void execute(const draw::ImageSliced& c) override;
    void execute(const draw::ImageMasked& c) override;
    void execute(const draw::Triangles& c) override;
    void execute(const draw::Pixels& c) override;
    void execute(const draw::Text& c) override;
    void execute(const draw::PushClip& c) override;
    void execute(const draw::PopClip& c) override;

    // For tests and benchmarks.
    int cachedTexts() const { return texts_.count(); }
    size_t cachedTextBytes() const { return texts_.bytes(); }
    int cachedResized() const { return pictures_.copies(); }
    size_t cachedResizedBytes() const { return pictures_.copyBytes(); }
    size_t resizedBytesInUse() const { return pictures_.copyBytesInUse(); }
    // What the resized and tinted copies may hold at the present screen size.
    size_t resizedBudget() const { return pictures_.copyBudget(); }
    int cachedPictures() const { return pictures_.count(); }
    // Decoded pixels held (pictures kept for making copies), in bytes.
    size_t decodedBytes() const { return pictures_.decodedBytes(); }
    // Every texture, copy and decoded picture the painter holds, in bytes.
    size_t cachedBytes() const;
    int maskRebuilds() const { return masked_.rebuilds(); }
    // The last frame stretched a picture on the fly that a later frame draws from a resized copy.
    bool drewProvisionally() const { return state_.provisional; }
    static constexpr size_t kTextCacheLimit = detail::TextCache::kTextCacheLimit;
    static constexpr size_t kTextCacheBytes = detail::TextCache::kTextCacheBytes;
    static constexpr long long kMaxTextPixels = detail::TextCache::kMaxTextPixels;
    static constexpr size_t kEditingTexts = detail::TextCache::kEditingTexts;
    static constexpr int kTintsPerCopy = detail::PictureCache::kTintsPerCopy;
    static constexpr long long kMaxPicturePixels = detail::PictureCache::kMaxPicturePixels;
    static constexpr int kMaxPictureSide = detail::PictureCache::kMaxPictureSide;
    static constexpr long long kRefusedPicturePixels = detail::PictureCache::kRefusedPicturePixels;
    static constexpr long long kMaxCopyPixels = detail::PictureCache::kMaxCopyPixels;

  private:
    using Picture = detail::PictureCache::Picture;
    // Where a quad lands: an upright rectangle (possibly mirrored), a turned rectangle, or
    // a skewed shape.
    struct Placement {
        enum Kind { Upright, Turned, Skewed, Empty } kind = Empty;
        SDL_Rect dst{};   // Upright: whole pixels
        SDL_FRect fdst{}; // Turned: the unturned rectangle
        double angle = 0;
        bool flipX = false, flipY = false;
    };
    static Placement place(const std::array<Vec2, 4>& corners);
    void releaseUnusedSince(long long frame);
    // Draws src of a picture into an upright destination through a cached resized copy.
    void blitUpright(Picture& p, SDL_Rect src, SDL_Rect dst, bool flipX, bool flipY, Color tint);
    // The part `shown` of src resized to dst, kept as a copy (null while the size is changing).
    SDL_Texture* bakedWindow(Picture& p, SDL_Rect src, SDL_Rect dst, SDL_Rect shown, bool flipX, bool flipY,
                             uint32_t tk);
    // The same, stretched as it is drawn (no copy is kept).
    void stretchUpright(Picture& p, SDL_Rect src, SDL_Rect dst, bool flipX, bool flipY, Color tint);
    // Where a quarter-turned copy's rows and columns run: the screen directions (whole steps)
    // of the picture's x and y axes.
    struct QuarterTurn {
        int ax = 1, ay = 0, bx = 0, by = 1;
    };
    static std::string regionKey(const Picture& p, SDL_Rect src);
    static std::string copyKey(const std::string& region, int w, int h, bool flipX, bool flipY, uint32_t tk,
                               const QuarterTurn* turn);
    // src resized to w x h (its own axes), mirrored as asked, the tint baked in and, given a
    // quarter turn, turned so it is laid down one to one (outW x outH then). False while the
    // size is still changing from frame to frame (or the pixels cannot be had): no copy is
    // made of an animating size.
    bool bakePixels(Picture& p, const std::string& settleKey, SDL_Rect src, int w, int h, bool flipX,
                    bool flipY, uint32_t tk, const QuarterTurn* turn, std::vector<uint32_t>& px, int& outW,
                    int& outH);
    // The same as a cached texture (null while there is none to be had).
    SDL_Texture* bakedCopy(Picture& p, SDL_Rect src, int w, int h, bool flipX, bool flipY, uint32_t tk,
                           const QuarterTurn* turn = nullptr);
    // A turned rectangle: a quarter turn from a turned copy, any other angle drawn on the CPU
    // from an upright copy kept in memory while it turns (turn_raster_impl.h). False when
    // neither fits (then SDL turns it).
    bool drawTurned(Picture& p, SDL_FRect src, const std::array<Vec2, 4>& corners, Color tint);
    // A turned rectangle at a quarter turn: SDL's own turning of it, made once (false while
    // its size or tint is still changing).
    bool drawQuarter(Picture& p, SDL_FRect src, const std::array<Vec2, 4>& corners, Color tint);
    // Two textured triangles over the quad's corners, src of a texW x texH texture.
    void drawQuadTriangles(SDL_Texture* tex, SDL_FRect src, int texW, int texH, const std::array<Vec2, 4>& c,
                           Color tint);
    // The picture, or the sized copy of it, to draw `src` of `path` from onto `corners`.
    Picture* pictureFor(const std::string& path, Rect src, const std::array<Vec2, 4>& corners);
    // The size the whole of `path` is laid down at when `src` of it lands on `corners`, when a
    // sized copy can serve the draw (noted for the content tool when `note`).
    std::optional<std::pair<float, float>> wholeDrawnSize(const std::string& path, Rect src,
                                                          const std::array<Vec2, 4>& corners, bool note);
    void drawPictureQuad(Picture& p, SDL_FRect src, const std::array<Vec2, 4>& corners, Color tint);
    void drawTextureQuad(SDL_Texture* tex, SDL_FRect src, int texW, int texH,
                         const std::array<Vec2, 4>& corners, Color tint);
    void fillRectI(int x, int y, int w, int h);
    // A screen-sized streaming texture for pixels made on the CPU each draw (lines, pictures
    // blown up far beyond the screen).
    SDL_Texture* screenTexture();
    void applyClip();

    detail::PainterState state_;
    detail::PictureCache pictures_{state_};
    detail::TextCache texts_{state_};
    detail::ShapeCache shapes_{state_};
    detail::MaskedCopies masked_{state_, pictures_};
    bool releaseAfterNextFrame_ = false;
    size_t letGoSinceTrim_ = 0;
    std::vector<SDL_Rect> clips_;
    bool clippedOut_ = false;
    detail::Coverage coverage_;
    std::vector<uint32_t> lineBuffer_;
    detail::TextureHandle lineTexture_; // see screenTexture()
    int lineW_ = 0, lineH_ = 0;
    std::vector<SDL_Vertex> triangleBuffer_;
    // Upright pixels of pictures drawn at an angle lately (see drawTurned), as they are and
    // premultiplied for sampling.
    struct TurningSource {
        std::vector<uint32_t> straight, premultiplied;
        std::vector<uint32_t> tinted; // premultiplied with `tint` laid on
        uint32_t tint = 0;
        int w = 0, h = 0;
        bool opaque = false;
        long long lastUsed = 0;
    };
    std::unordered_map<std::string, TurningSource> turning_;
    struct PixelTexture {
        detail::TextureHandle texture;
        int w = 0, h = 0;
        long long version = -1;
        long long lastUsed = 0;
    };
    std::unordered_map<std::string, PixelTexture> pixelTextures_;
};

} // namespace slate::render
