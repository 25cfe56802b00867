#pragma once
// A polyline through a list of positions with round joins. Width in world units; the
// positions are world coordinates, or the object's local ones with useWorldSpace off.
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/drawable.h"

#include <vector>

namespace slate::render {

class LineRenderer : public Component, public Drawable {
  public:
    static void reflect(TypeBuilder<LineRenderer>& t);

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Growing adds points at the origin; shrinking drops points from the end.
    void setPositionCount(int n);
    // Out-of-range indexes are reported as an error line and ignored (getPosition gives 0).
    void setPosition(int i, Vec3 p);
    Vec3 getPosition(int i) const;
    const std::vector<Vec3>& positions() const { return positions_; }
    void setPositions(std::vector<Vec3> p) { positions_ = std::move(p); }

    float widthMultiplier() const { return widthMultiplier_; }
    void setWidthMultiplier(float w) { widthMultiplier_ = w; }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    bool useWorldSpace() const { return useWorldSpace_; }
    void setUseWorldSpace(bool w) { useWorldSpace_ = w; }
    void setSortingOrder(int o) { sortingOrder_ = o; }

    int sortingOrder() const override { return sortingOrder_; }
    void draw(DrawContext& ctx) override;

  private:
    std::vector<Vec3> positions_;
    float widthMultiplier_ = 1;
    Color color_ = Color::white();
    bool useWorldSpace_ = true;
    int sortingOrder_ = 0;
    std::vector<Vec2> scratch_;
};

} // namespace slate::render
