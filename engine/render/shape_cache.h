#pragma once
// The SDL painter's discs and rings (private to the render layer): coverage pictures of a size,
// diameter, band and colour, drawn whole for circles and in quarters for the corners of
// rounded boxes. A colour still changing from frame to frame modulates the white disc.
#include "engine/render/sdl_common_impl.h"
#include "engine/render/shapes_impl.h"

#include <map>
#include <tuple>

namespace slate::render::detail {

class ShapeCache {
  public:
    explicit ShapeCache(PainterState& state) : s_(state) {}
    // A disc (band 0) or ring of `diameter` in a size x size square, in a colour, ready to draw
    // (its modulation set); null if no texture could be made.
    SDL_Texture* disc(int size, float diameter, float band, Color colour);
    // Shapes not drawn for `frames` (a box that was animated, say) are let go.
    void sweep(long long frames);
    void releaseUnusedSince(long long frame);
    size_t bytes() const;

  private:
    struct Shape {
        TextureHandle texture;
        long long lastUsed = 0;
    };
    PainterState& s_;
    Coverage coverage_;
    // size, diameter and band in 1/4 px, colour
    std::map<std::tuple<int, int, int, uint32_t>, Shape> shapes_;
};

} // namespace slate::render::detail
