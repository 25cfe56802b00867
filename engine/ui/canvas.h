#pragma once
// Screen-space UI root. A Canvas draws the UI objects below it as an overlay on top of the
// world, in hierarchy order (parents before children, earlier siblings first), skipping
// inactive objects and disabled components. It scales its layout units ("reference
// pixels") to the screen: the scale factor is the logarithmic blend of
// screen.width / referenceResolution.x and screen.height / referenceResolution.y by
// matchWidthOrHeight (0 = follow the width, 1 = follow the height). The canvas object sits
// at the screen centre with that scale, so every UI object's world position is its pivot in
// screen pixels (origin bottom-left, y up).
#include "engine/core/component.h"
#include "engine/core/live_list.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/render/drawable.h"

#include <vector>

namespace slate::ui {

class Canvas : public Component, public render::Drawable {
  public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    int order = 0; // "sortingOrder": higher canvases draw later and take touches first

    static void reflect(TypeBuilder<Canvas>& t);
    // Active root canvases of an engine in drawing order (bottom-most first): by
    // sortingOrder, then the active scene before the surviving objects, then hierarchy order.
    static std::vector<Canvas*> all(Engine& engine);

    // Drawable
    render::DrawSpace space() const override { return render::DrawSpace::Overlay; }
    int sortingOrder() const override { return order; }
    void setSortingOrder(int o) { order = o; }
    void draw(render::DrawContext& ctx) override;

    // Screen size in pixels: the override when set, else the renderer's output, else the
    // size of the last frame drawn, else the reference resolution.
    Vec2 screenSize() const;
    void setScreenSizeOverride(int width, int height) { overrideW_ = width, overrideH_ = height; }
    float scaleFactor() const;
    // The canvas rectangle in reference pixels (screen size / scale factor), centred on 0.
    Rect localRect() const;

    // Positions every UI object below the canvas now (runs before drawing, before the event
    // system's hit tests and after lateUpdate). `force` also rebuilds unchanged layout groups.
    void updateLayout(bool force = false);
    void applyRootTransform();

    // The top-most raycast-target UI object under a screen point (pixels, y up), or null.
    GameObject* raycast(Vec2 screen);

    // A canvas under another canvas is only a container; its own settings are not used.
    bool isRootCanvas() const;
    static Canvas* rootCanvasOn(const GameObject* obj);
    // The root canvas above (or on) an object.
    static Canvas* canvasOf(const GameObject* obj);

    void awake() override;
    void start() override;
    void lateUpdate() override;
    void onDestroy() override;

  private:
    LiveEntry<Canvas> live_;
    int overrideW_ = 0, overrideH_ = 0;
    int lastDrawW_ = 0, lastDrawH_ = 0;
};

// Fades and switches off interaction for everything below it (itself included).
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static void reflect(TypeBuilder<CanvasGroup>& t);

    // Combined effect of the groups on an object and its ancestors.
    static float alphaAt(const GameObject* obj);
    static bool interactableAt(const GameObject* obj);
    static bool blocksRaycastsAt(const GameObject* obj);
};

// Clips what is drawn below this object to its rectangle (and hides it from touches
// outside). A scroll view clips its viewport without one.
class RectMask : public Component {
  public:
    static void reflect(TypeBuilder<RectMask>&) {}
};

} // namespace slate::ui
