#pragma once
// A picture in the world, centred on its object and following its position, rotation and
// scale. Drawn only while its object is active in the hierarchy and it is enabled.
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/drawable.h"

#include <string>

namespace slate::render {

// How a sprite reacts to the active SpriteMasks.
enum class MaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

class SpriteRenderer : public Component, public Drawable {
  public:
    static void reflect(TypeBuilder<SpriteRenderer>& t);

    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string contentPath) { sprite_ = std::move(contentPath); }
    // Source rectangle in picture pixels, top-left origin; w == 0 means the whole picture.
    Rect rect() const { return rect_; }
    void setRect(Rect r) { rect_ = r; }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    // Size in world units; {0, 0} = picture size / pixelsPerUnit.
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) { size_ = s; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    void setPixelsPerUnit(float p) { pixelsPerUnit_ = p; }
    bool flipX() const { return flipX_; }
    void setFlipX(bool f) { flipX_ = f; }
    bool flipY() const { return flipY_; }
    void setFlipY(bool f) { flipY_ = f; }
    void setSortingOrder(int o) { sortingOrder_ = o; }
    MaskInteraction maskInteraction() const { return maskInteraction_; }
    void setMaskInteraction(MaskInteraction m) { maskInteraction_ = m; }

    // Size in world units before the transform's scale ({0, 0} if the picture is missing).
    Vec2 localSize();
    // World-space corners (top-left, top-right, bottom-right, bottom-left) and their bounds.
    std::array<Vec3, 4> worldCorners();
    Rect bounds();

    int sortingOrder() const override { return sortingOrder_; }
    void draw(DrawContext& ctx) override;

  private:
    Vec2 pictureSize(Painter* painter);

    std::string sprite_;
    Rect rect_{};
    Color color_ = Color::white();
    Vec2 size_{0, 0};
    float pixelsPerUnit_ = 100;
    bool flipX_ = false, flipY_ = false;
    int sortingOrder_ = 0;
    MaskInteraction maskInteraction_ = MaskInteraction::None;
};

} // namespace slate::render

namespace slate {
// "None" | "VisibleInsideMask" | "VisibleOutsideMask".
template <> struct FieldCodec<render::MaskInteraction> {
    static bool read(const Setting& j, render::MaskInteraction& v, LoadContext&, std::string& err);
};
} // namespace slate
