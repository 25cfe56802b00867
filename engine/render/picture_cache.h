#pragma once
// The SDL painter's pictures (private to the render layer): decoded pixels, the textures drawn
// from them, halved copies for pictures shown far below their size, and resized or tinted
// copies under one byte budget. Pixels are decoded when a copy is made and let go soon after,
// so a picture is held once, at the size it is shown.
#include "engine/render/picture_header.h"
#include "engine/render/sdl_common_impl.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace slate::render::detail {

class PictureCache {
  public:
    // Resized and tinted copies kept, least recently drawn out first (never one the frame
    // being drawn uses: a screen needing more keeps what it shows): as many bytes as this many
    // whole screens, so a cheap phone's small screen keeps less than a tall one's; a screen's
    // layers (a background, a panel, the pictures on it) take two or three of them.
    static constexpr size_t kScreensOfCopies = 3;
    static constexpr size_t kLeastCopyBudget = 8u << 20;
    size_t copyBudget() const {
        return std::max(kLeastCopyBudget, kScreensOfCopies * 4 * static_cast<size_t>(std::max(s_.width, 0)) *
                                              static_cast<size_t>(std::max(s_.height, 0)));
    }
    // A picture is decoded at most this large; a larger one is halved until it fits, and a
    // file whose header claims more than kRefusedPicturePixels is not decoded at all (decoding
    // one takes eight bytes a pixel at its peak: the file's pixels and their converted copy).
    static constexpr long long kMaxPicturePixels = 16ll << 20;
    static constexpr int kMaxPictureSide = 16384;
    static constexpr long long kRefusedPicturePixels = 24ll << 20;
    // Resized copies larger than this are not made; such a picture is stretched as it is drawn.
    static constexpr long long kMaxCopyPixels = 16ll << 20;

    struct Picture {
        std::string path;
        TextureHandle texture; // at its own size, made on first need
        // ARGB8888 pixels for making copies (resized, tinted, masked, halved).
        SurfaceHandle pixels;
        int w = 0, h = 0; // of the decoded pixels
        // Decoded pixels per pixel of the picture's own file, across and down (below 1 for a
        // reduced picture or a sized copy).
        float scaleX = 1, scaleY = 1;
        bool missing = false;
        bool opaque = false; // every decoded pixel, known once its texture is made
        long long lastUsed = 0;
        long long pixelsUsed = 0; // tick when the decoded pixels were last needed
        // Halved copies for turned pictures drawn far below natural size (built on first need).
        std::vector<TextureHandle> smaller;
        bool smallerBuilt = false;
    };

    explicit PictureCache(PainterState& state);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The picture of a content path, loaded on first use (null if it cannot be).
    Picture* picture(const std::string& path);
    // The picture to draw `path` from when the whole of it spans drawnW x drawnH screen pixels:
    // its sized copy of that size (laid down as it is, nothing resampled), else the file itself;
    // without the file (a build that ships only copies) the smallest copy no smaller, else the
    // largest. The copies are listed in kSizedList; one whose file is not there is passed over.
    Picture* pictureDrawnAt(const std::string& path, float drawnW, float drawnH);
    // The file pictureDrawnAt would draw from, nothing loaded (source sizes 0: the file itself).
    struct Choice {
        std::string file, source;
        int sourceW = 0, sourceH = 0;
    };
    Choice choose(const std::string& path, float drawnW, float drawnH);
    // Decodes the chosen files not loaded yet side by side, so a frame that opens a scene waits
    // for its largest picture rather than for all of them in turn. Whatever cannot be decoded
    // here is left to the drawing, which reports it.
    void decodeAhead(const std::vector<Choice>& wanted);
    // The size of a picture's own file, from the list of sized copies when it is there, so a
    // layout that only measures decodes nothing.
    std::optional<std::pair<int, int>> listedSize(const std::string& path);
    static constexpr const char* kSizedList = "sized_pictures.txt";
    // With SLATE_DRAWN_PICTURES naming a file, the sizes whole pictures are drawn at upright,
    // per screen size, with the frames each was drawn in and whether the last frame drawn shows
    // it ("resting"), are written there as JSON when the painter ends (the content tool makes
    // its sized copies from them).
    void noteDrawn(const std::string& path, int w, int h);
    bool recording() const { return drawn_ != nullptr; }
    // The decoded pixels of a picture, decoded again if they were let go (null if the file is gone).
    SDL_Surface* decoded(Picture& p);
    // A picture file decoded, reduced when too large (scale: decoded per file pixel).
    SurfaceHandle loadPicture(const std::string& path, float& scale);
    SDL_Texture* fullTexture(Picture& p);
    // Texture and source rectangle to use for drawing `src` of a picture at `scale`.
    SDL_Texture* pickLevel(Picture& p, SDL_FRect& src, float scale);

    // A resized or tinted copy kept under `key`, marked as drawn this frame (null if none).
    SDL_Texture* copy(const std::string& key);
    // Keeps a copy (w x h ARGB8888 pixels) under the copies' byte budget. A tinted copy names
    // its plain copy's key as its family.
    SDL_Texture* storeCopy(const std::string& key, const std::vector<uint32_t>& px, int w, int h,
                           const std::string& family = {});
    // Tinted copies of one plain copy kept at most: past these a tint is the plain copy
    // modulated (the same pixels), so a button pressed and fading back, once for every tap,
    // does not leave a copy for each colour it passed through.
    static constexpr int kTintsPerCopy = 2;
    int tints(const std::string& family) const {
        auto it = tints_.find(family);
        return it == tints_.end() ? 0 : it->second;
    }
    // The whole picture with a tint baked in (null while the tint is still changing).
    SDL_Texture* tintedPicture(Picture& p, Color tint);

    // Copies over the budget that this frame did not draw are let go (a frame's own copies
    // are kept even past it; the next frame that needs fewer gives the rest back).
    void keepToBudget(size_t incoming = 0);
    // Decoded pixels nobody needed lately are let go.
    void releasePixels(long long keptTicks);
    // Copies not drawn for `frames`, and pictures not drawn for `idleFrames`, are let go.
    void sweep(long long frames, long long idleFrames);
    void releaseUnusedSince(long long frame);

    int count() const { return static_cast<int>(pictures_.size()); }
    int copies() const { return static_cast<int>(scaled_.size()); }
    size_t copyBytes() const { return scaledBytes_; }
    // Bytes of copies, decoded pixels and pictures let go since the count was last taken.
    size_t takeLetGoBytes() { return std::exchange(letGoBytes_, 0); }
    // Bytes of the copies the latest frame drew: what the budget cannot take from it.
    size_t copyBytesInUse() const;
    size_t decodedBytes() const;
    // Textures of the pictures themselves and their halved copies.
    size_t textureBytes() const;

  private:
    struct SizedSource {
        int w = 0, h = 0;
        std::vector<std::pair<int, int>> copies; // smallest first
    };
    struct DrawnSizes;
    const SizedSource* sizedSource(const std::string& path);
    void readSizedList();
    Picture* load(const std::string& file, const std::string& source, int sourceW, int sourceH);
    struct Copy {
        TextureHandle texture;
        size_t bytes = 0;
        long long lastUsed = 0;
        std::string family; // of a tinted copy
    };
    SurfaceHandle loadSurface(const std::string& path); // ARGB8888; null if missing
    // A file decoded as ARGB8888 (null if it cannot be); safe on any thread.
    static SurfaceHandle decodeFile(const std::filesystem::path& full, PictureFormat format);
    void buildSmaller(Picture& p);
    void dropCopy(std::unordered_map<std::string, Copy>::iterator it);

    PainterState& s_;
    std::unordered_map<std::string, Picture> pictures_;
    std::unordered_map<std::string, Copy> scaled_;
    size_t scaledBytes_ = 0, letGoBytes_ = 0;
    std::unordered_map<std::string, int> tints_; // tinted copies kept, by family
    std::unordered_map<std::string, SizedSource> sized_;
    std::filesystem::path sizedFrom_; // the content folder sized_ was read from
    bool sizedRead_ = false;
    std::unordered_map<std::string, bool> copyThere_; // sized copies' files looked for
    std::unique_ptr<DrawnSizes> drawn_;
};

} // namespace slate::render::detail
