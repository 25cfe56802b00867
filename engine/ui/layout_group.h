#pragma once
// Layout groups place the active children of their object (those with a RectTransform and
// no LayoutElement.ignoreLayout). A placed child gets anchors and pivot-independent
// top-left anchoring (anchorMin = anchorMax = (0, 1)) with its size in sizeDelta.
//
// Groups rebuild only when something they depend on changes (their rectangle, settings,
// the list of children or, for the vertical/horizontal groups, the children's sizes), so a
// child moved by a tween or a drag stays where it was put until the next change.
// RectTransform::rebuildLayout() forces a rebuild at once.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_types.h"

#include <vector>

namespace slate::ui {

class RectTransform;

// Per-child layout settings.
class LayoutElement : public Component {
  public:
    bool ignoreLayout = false;
    float preferredWidth = -1; // < 0: not set (the child's own size is used)
    float preferredHeight = -1;
    static void reflect(TypeBuilder<LayoutElement>& t);
};

class LayoutGroup : public Component {
  public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children inside `self` (this object's rectangle in its own frame).
    void layout(Rect self, bool force);
    // Size this group would like (used by ContentSizeFitter), given its current rectangle.
    virtual Vec2 preferredSize(Rect self) = 0;
    void setDirty() { signature_.clear(); }

    std::vector<RectTransform*> layoutChildren() const;

  protected:
    virtual void place(Rect self, const std::vector<RectTransform*>& children) = 0;
    // Numbers that, when unchanged, mean the placement would come out the same.
    virtual void describe(std::vector<float>& sig, const std::vector<RectTransform*>& children) const = 0;
    // Puts a child's top-left corner at (x, yDown) from the top-left of `self`, with a size.
    static void setChild(RectTransform& child, Rect self, float x, float yDown, Vec2 size);
    template <class T> static void reflectGroup(TypeBuilder<T>& t) {
        t.template field<RectOffset>("padding", &T::padding);
        t.template field<TextAnchor>("childAlignment", &T::childAlignment);
    }

  private:
    std::vector<float> signature_;
};

class GridLayoutGroup : public LayoutGroup {
  public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    static void reflect(TypeBuilder<GridLayoutGroup>& t);
    Vec2 preferredSize(Rect self) override;
    // Columns and rows the children fill for a rectangle and a child count.
    void cellCounts(Rect self, int count, int& columns, int& rows) const;

  protected:
    void place(Rect self, const std::vector<RectTransform*>& children) override;
    void describe(std::vector<float>& sig, const std::vector<RectTransform*>& children) const override;
};

// Children one after another along an axis (vertical: top to bottom; horizontal: left to
// right). Without childControl the children keep their sizes; with it the group sets them
// (preferred size from a LayoutElement, else the current size; across the axis: the full
// width/height). childForceExpand shares the spare room along the axis between the children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;

    Vec2 preferredSize(Rect self) override;

  protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    template <class T> static void reflectLine(TypeBuilder<T>& t) {
        reflectGroup(t);
        t.template field<float>("spacing", &T::spacing);
        t.template field<bool>("childControlWidth", &T::childControlWidth);
        t.template field<bool>("childControlHeight", &T::childControlHeight);
        t.template field<bool>("childForceExpandWidth", &T::childForceExpandWidth);
        t.template field<bool>("childForceExpandHeight", &T::childForceExpandHeight);
        t.template field<bool>("reverseArrangement", &T::reverseArrangement);
    }
    void place(Rect self, const std::vector<RectTransform*>& children) override;
    void describe(std::vector<float>& sig, const std::vector<RectTransform*>& children) const override;

  private:
    Vec2 childSize(RectTransform& child, Rect self) const;
    bool vertical_;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    static void reflect(TypeBuilder<VerticalLayoutGroup>& t) { reflectLine(t); }
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    static void reflect(TypeBuilder<HorizontalLayoutGroup>& t) { reflectLine(t); }
};

// Sizes its object to the preferred size of the layout group on it (e.g. a scroll view's
// content that grows with its grid).
class ContentSizeFitter : public Component {
  public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    static void reflect(TypeBuilder<ContentSizeFitter>& t);
    void fit(RectTransform& rt, Rect parent);
};

} // namespace slate::ui
