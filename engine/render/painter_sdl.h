#pragma once
// The SDL implementation of Painter (private to the render layer).
#include "engine/render/mask_raster_impl.h"
#include "engine/render/painter.h"
#include "engine/render/shapes_impl.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace slate::render {

class SdlPainter : public Painter {
  public:
    explicit SdlPainter(SDL_Renderer* renderer, std::filesystem::path contentDir);
    ~SdlPainter() override;

    void setContentDir(std::filesystem::path dir) { contentDir_ = std::move(dir); }
    const std::filesystem::path& contentDir() const { return contentDir_; }
    // Frame bookkeeping: unused masked copies are dropped, long-unused pictures unloaded.
    void beginFrame(int width, int height);
    void endFrame();
    // A frame the renderer did not draw (the screen kept its pixels): decoded pixels nobody
    // needed lately are still let go.
    void keptFrame();
    // A new scene: what the next drawn frame does not use belonged to the scenes before and is
    // released after it.
    void sceneChanged() { releaseAfterNextFrame_ = true; }

    int width() const override { return width_; }
    int height() const override { return height_; }
    Vec2 imageSize(const std::string& picture) override;
    Vec2 measureText(const std::string& utf8, const TextStyle& style, float wrapWidth = 0) override;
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
    int cachedTexts() const { return static_cast<int>(texts_.size()); }
    size_t cachedTextBytes() const { return textBytes_; }
    int cachedResized() const { return static_cast<int>(scaled_.size()); }
    size_t cachedResizedBytes() const { return scaledBytes_; }
    int cachedPictures() const { return static_cast<int>(pictures_.size()); }
    // Decoded pixels held (pictures kept for making copies), in bytes.
    size_t decodedBytes() const;
    // Every texture, copy and decoded picture the painter holds, in bytes.
    size_t cachedBytes() const;
    int maskRebuilds() const;
    // The last frame stretched a picture on the fly that a later frame draws from a resized copy.
    bool drewProvisionally() const { return provisional_; }
    static constexpr size_t kTextCacheLimit = 512;
    static constexpr size_t kTextCacheBytes = 24u << 20; // pixels of rendered texts kept
    // A single text is never drawn into a picture larger than this (a label fed a book).
    static constexpr long long kMaxTextPixels = 4ll << 20;
    static constexpr size_t kEditingTexts = 4; // texts drawn with TextStyle::editing kept
    // Resized and tinted copies kept, least recently drawn out first (never one the frame
    // being drawn uses: a screen needing more keeps what it shows).
    static constexpr size_t kScaledBudget = 48u << 20;
    // A picture is decoded at most this large; a larger one is halved until it fits, and a
    // file whose header claims more than kRefusedPicturePixels is not decoded at all (decoding
    // one takes eight bytes a pixel at its peak: the file's pixels and their converted copy).
    static constexpr long long kMaxPicturePixels = 16ll << 20;
    static constexpr int kMaxPictureSide = 16384;
    static constexpr long long kRefusedPicturePixels = 24ll << 20;
    // Resized copies larger than this are not made; such a picture is stretched as it is drawn.
    static constexpr long long kMaxCopyPixels = 16ll << 20;

  private:
    struct Picture {
        std::string path;
        SDL_Texture* texture = nullptr;
        // ARGB8888 pixels for making copies (resized, tinted, masked, halved): decoded when a
        // copy is made and let go soon after, so a picture is held once, at the size shown.
        SDL_Surface* pixels = nullptr;
        int w = 0, h = 0; // of the decoded pixels
        float scale = 1;  // decoded pixels per picture pixel (below 1 for reduced pictures)
        bool missing = false;
        long long lastUsed = 0;
        long long pixelsUsed = 0; // tick_ when the decoded pixels were last needed
        // Halved copies for turned pictures drawn far below natural size (built on first need).
        std::vector<SDL_Texture*> smaller;
        bool smallerBuilt = false;
    };
    // Where a quad lands: an upright rectangle (possibly mirrored), a turned rectangle, or
    // a skewed shape.
    struct Placement {
        enum Kind { Upright, Turned, Skewed, Empty } kind = Empty;
        SDL_Rect dst{};   // Upright: whole pixels
        SDL_FRect fdst{}; // Turned: the unturned rectangle
        double angle = 0;
        bool flipX = false, flipY = false;
    };
    struct Scaled {
        SDL_Texture* texture = nullptr;
        size_t bytes = 0;
        long long lastUsed = 0;
    };
    struct MaskedCopy {
        detail::MaskedImage image;
        SDL_Texture* texture = nullptr;
        long long lastUsed = 0;
        uint32_t tint = 0xffffffffu; // baked into the texture
    };
    struct TextKey {
        std::string text, font;
        int size, outline, wrap, halign;
        bool deva;
        int fontStyle; // TTF_STYLE_* bits
        // Spelled out: the browser build's std::string has no <=> to default one from.
        auto tied() const { return std::tie(text, font, size, outline, wrap, halign, deva, fontStyle); }
        bool operator<(const TextKey& o) const { return tied() < o.tied(); }
        bool operator==(const TextKey& o) const { return tied() == o.tied(); }
    };
    struct ColouredText {
        bool outline = false;
        uint32_t tint = 0;
        SDL_Texture* texture = nullptr;
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr; // white; coloured copies are made per colour shown
        SDL_Texture* outline = nullptr;
        int w = 0, h = 0;
        int outlinePx = 0;
        std::list<TextKey>::iterator lru;
        std::vector<ColouredText> coloured;
        size_t bytes = 0;     // of every texture above
        bool editing = false; // drawn with TextStyle::editing
        long long lastUsed = 0;
    };
    static constexpr size_t kColoursPerText = 4;

    std::filesystem::path resolve(const std::string& path) const;
    Picture* picture(const std::string& path);
    SDL_Surface* loadSurface(const std::string& path); // ARGB8888, caller frees; null if missing
    // A picture file decoded, reduced when too large (scale: decoded per file pixel).
    SDL_Surface* loadPicture(const std::string& path, float& scale);
    // The decoded pixels of a picture, decoded again if they were let go (null if the file is gone).
    SDL_Surface* decoded(Picture& p);
    static void freePicture(Picture& p);
    void releaseUnusedSince(long long frame);
    void buildSmaller(Picture& p);
    SDL_Texture* fullTexture(Picture& p); // the picture at its own size, made on first need
    static Placement place(const std::array<Vec2, 4>& corners);
    // Draws src of a picture into an upright destination through a cached resized copy.
    void blitUpright(Picture& p, const std::string& path, SDL_Rect src, SDL_Rect dst, bool flipX, bool flipY,
                     Color tint);
    // The same, stretched as it is drawn (no copy is kept).
    void stretchUpright(Picture& p, SDL_Rect src, SDL_Rect dst, bool flipX, bool flipY, Color tint);
    void drawPictureQuad(Picture& p, const std::string& path, SDL_FRect src,
                         const std::array<Vec2, 4>& corners, Color tint);
    // Keeps a resized or tinted copy (w x h ARGB8888 pixels) under the copies' byte budget.
    std::unordered_map<std::string, Scaled>::iterator
    storeCopy(const std::string& key, const std::vector<uint32_t>& px, int w, int h);
    // The whole picture with a tint baked in (null while the tint is still changing).
    SDL_Texture* tintedPicture(Picture& p, const std::string& path, Color tint);
    // Texture and source rectangle to use for drawing `src` of a picture at `scale`.
    SDL_Texture* pickLevel(Picture& p, SDL_FRect& src, float scale);
    void drawTextureQuad(SDL_Texture* tex, SDL_FRect src, int texW, int texH,
                         const std::array<Vec2, 4>& corners, Color tint);
    // A cached picture of a disc (or ring) in a colour, ready to draw (its modulation set).
    SDL_Texture* discTexture(int size, float diameter, float band, Color colour);
    void fillRectI(int x, int y, int w, int h);
    // A screen-sized streaming texture for pixels made on the CPU each draw (lines, pictures
    // blown up far beyond the screen).
    SDL_Texture* screenTexture();
    const detail::AlphaImage* maskAlpha(const std::string& picture);
    TTF_Font* font(const std::string& path, int size, int outline, int fontStyle = 0);
    TextEntry* text(const std::string& utf8, const TextStyle& style, int wrapWidth);
    // The face a text is drawn with (Devanagari and mixed-script texts switch faces).
    TTF_Font* textFont(const std::string& utf8, const TextStyle& style, std::string& fontPath,
                       bool& shapeDeva, int& size);
    void dropText(std::map<TextKey, TextEntry>::iterator it);
    // The text (or its outline) of a cache key drawn in white, or with a tint baked in.
    SDL_Texture* renderText(const TextKey& key, bool outline, uint32_t tint);
    // The texture to draw a text in a colour: a baked copy, or the white one modulated.
    SDL_Texture* colouredText(TextEntry& e, bool outline, Color c);
    static void freeText(TextEntry& e);
    void applyClip();

    SDL_Renderer* renderer_;
    std::filesystem::path contentDir_;
    int width_ = 0, height_ = 0;
    long long frame_ = 0;
    bool provisional_ = false;
    std::unordered_map<std::string, Picture> pictures_;
    std::unordered_map<std::string, Scaled> scaled_;
    // Last size asked for per picture region: a region whose size changes from frame to
    // frame is being animated and is stretched on the fly instead of filling the cache.
    struct SizeSeen {
        int w = 0, h = 0;
        uint32_t tint = 0;
        long long frame = -10;
    };
    std::unordered_map<std::string, std::array<SizeSeen, 4>> sizesSeen_;
    bool settledSize(const std::string& region, int w, int h, uint32_t tint);
    size_t scaledBytes_ = 0;
    long long tick_ = 0; // frames drawn or kept
    bool releaseAfterNextFrame_ = false;
    std::set<std::string> reportedMissing_;
    // Masked copies by (picture, source rectangle, inside flag) and the how-many-th draw of
    // that key in the frame, so two sprites showing the same picture keep separate copies.
    std::map<std::pair<std::string, int>, std::unique_ptr<MaskedCopy>> masked_;
    std::unordered_map<std::string, int> maskedUses_;
    struct MaskAlpha {
        std::unique_ptr<detail::AlphaImage> image;
        long long lastUsed = 0;
    };
    std::unordered_map<std::string, MaskAlpha> maskAlphas_;
    struct Font {
        TTF_Font* font = nullptr;
        long long lastUsed = 0;
    };
    std::map<std::tuple<std::string, int, int, int>, Font> fonts_;
    // Font files by full path, read once; the fonts above read their faces from these bytes,
    // so they must outlive every font (fonts_ is closed first in the destructor).
    std::map<std::string, std::vector<char>> fontFiles_;
    std::map<TextKey, TextEntry> texts_;
    std::list<TextKey> textLru_;
    size_t textBytes_ = 0;
    std::list<TextKey> editingTexts_; // newest first
    std::vector<SDL_Rect> clips_;
    bool clippedOut_ = false;
    struct ShapeTexture {
        SDL_Texture* texture = nullptr;
        long long lastUsed = 0;
    };
    // size, diameter and band in 1/4 px, colour
    std::map<std::tuple<int, int, int, uint32_t>, ShapeTexture> shapes_;
    detail::Coverage coverage_;
    std::vector<uint32_t> lineBuffer_;
    SDL_Texture* lineTexture_ = nullptr; // see screenTexture()
    int lineW_ = 0, lineH_ = 0;
    std::vector<SDL_Vertex> triangleBuffer_;
    struct PixelTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        long long version = -1;
        long long lastUsed = 0;
    };
    std::unordered_map<std::string, PixelTexture> pixelTextures_;
};

} // namespace slate::render
