#pragma once
// The SDL painter's masked pictures (private to the render layer): each masked draw keeps its
// picture region with the masks cut out (mask_raster_impl.h) in a streaming texture, updated
// only where masks were added or removed, and the alpha of every mask picture.
#include "engine/render/mask_raster_impl.h"
#include "engine/render/picture_cache.h"
#include "engine/render/sdl_common_impl.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace slate::render::detail {

class MaskedCopies {
  public:
    struct Copy {
        MaskedImage image;
        TextureHandle texture;
        long long lastUsed = 0;
        uint32_t tint = kUntinted; // baked into the texture
    };
    MaskedCopies(PainterState& state, PictureCache& pictures) : s_(state), pictures_(pictures) {}

    // The copy of the how-many-th draw of `key` this frame (empty when new), so two sprites
    // showing the same picture keep separate copies.
    std::unique_ptr<Copy>& slot(const std::string& key);
    // The alpha of a mask picture (null if it cannot be read).
    const AlphaImage* alpha(const std::string& picture);
    // Copies the frame did not draw are let go.
    void endFrame();
    void releaseUnusedSince(long long frame);

    int rebuilds() const;
    size_t bytes() const;

  private:
    struct Alpha {
        std::unique_ptr<AlphaImage> image;
        long long lastUsed = 0;
    };
    PainterState& s_;
    PictureCache& pictures_;
    // By (picture, source rectangle, inside flag, size) and the how-many-th draw of that key.
    std::map<std::pair<std::string, int>, std::unique_ptr<Copy>> copies_;
    std::unordered_map<std::string, int> uses_;
    std::unordered_map<std::string, Alpha> alphas_;
};

} // namespace slate::render::detail
