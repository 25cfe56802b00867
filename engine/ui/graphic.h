#pragma once
// What a canvas draws: images, labels and rounded panels, plus the shadow and outline
// effects that decorate the graphic of the same object. Sizes are reference pixels and
// scale with the canvas; colours multiply (a graphic's colour, the tint its button gives
// it, and the alpha of the canvas groups above it).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/render/display_list.h"
#include "engine/ui/ui_types.h"

#include <array>
#include <string>
#include <vector>

namespace slate {
class Engine;
}
namespace slate::render {
class Painter;
}

namespace slate::ui {

class RectTransform;
class UiEffect;

// Drawing state handed down the hierarchy while a canvas draws.
struct UiPaint {
    render::Painter& painter;
    Engine& engine;
    float screenHeight = 0;
    float alpha = 1; // product of the canvas group alphas above
    float k = 1;     // press-scale of buttons above: screen p -> p * k + b
    Vec2 b{0, 0};

    // Screen point (bottom-left origin, y up) -> painter pixels (top-left origin, y down).
    Vec2 toPainter(Vec2 screen) const {
        Vec2 p = screen * k + b;
        return {p.x, screenHeight - p.y};
    }
    Rect toPainter(Rect screen) const {
        Vec2 lo = Vec2{screen.x, screen.y} * k + b;
        float w = screen.w * k, h = screen.h * k;
        return {lo.x, screenHeight - (lo.y + h), w, h};
    }
};

// Something a canvas draws and hit-tests. Implemented by graphics and the text input.
class UiElement {
  public:
    virtual ~UiElement() = default;
    virtual void drawUi(UiPaint& paint) = 0;
    virtual bool isRaycastTarget() const { return false; }
    // The screen point (pixels, y up) is inside this element.
    virtual bool raycastUi(Vec2 screen) = 0;
};

class Graphic : public Component, public UiElement {
  public:
    Color color = Color::white();
    bool raycastTarget = true;

    void setColor(Color c) { color = c; }
    // Multiplier set by a button's tint transition (white when none).
    Color tint() const { return tint_; }
    void setTint(Color c) { tint_ = c; }

    RectTransform* rectTransform() const;
    bool isRaycastTarget() const override { return raycastTarget; }
    bool raycastUi(Vec2 screen) override;

    void awake() override;

  protected:
    Color finalColor(const UiPaint& p) const {
        Color c = color * tint_;
        c.a *= p.alpha;
        return c;
    }
    // Enabled effects on this object, in component order.
    std::vector<UiEffect*> effects() const;
    // Corners on screen (lower-left, upper-left, upper-right, lower-right) of a local
    // rectangle, and whether the object is upright (so plain rectangles suffice).
    std::array<Vec2, 4> screenCorners(Rect local) const;
    bool upright() const;
    // Pixels per reference pixel on screen for this object.
    float pixelScale(const UiPaint& p) const;

  private:
    Color tint_ = Color::white();
};

class Image : public Graphic {
  public:
    std::string sprite; // picture path under the content folder; empty = plain colour
    ImageType type = ImageType::Simple;
    SliceBorder border;                // Sliced: picture pixels kept unstretched at each edge
    float pixelsPerUnitMultiplier = 1; // Sliced: larger = thinner border on screen
    bool preserveAspect = false;       // Simple: fit the picture inside the rectangle
    Rect sourceRect{};                 // part of the picture in picture pixels (top-left origin); w = 0: all

    static void reflect(TypeBuilder<Image>& t);
    void setSprite(const std::string& path, Rect source = {}) {
        sprite = path;
        sourceRect = source;
    }
    void drawUi(UiPaint& paint) override;

    // The rectangle actually covered (preserveAspect shrinks it), local reference pixels.
    Rect drawnRect(Vec2 pictureSize) const;
    // Size in picture pixels of what is shown: sourceRect when set, else the whole picture
    // (asks the renderer; {0, 0} without one or when the picture cannot be read).
    Vec2 pictureSize() const;
    // Sets the rectangle's size to pictureSize() (reference pixels = picture pixels).
    void setNativeSize();
};

class Label : public Graphic {
  public:
    std::string text;
    // A key of the message catalogue: when set, the text is the catalogue's, in the language
    // shown, with messageArgs filled into its placeholders, and follows a change of language.
    std::string message;
    std::vector<std::string> messageArgs;
    std::string font = "fonts/Andika-Bold.ttf";
    float fontSize = 36; // reference pixels
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    bool bestFit = false; // shrink (down to minFontSize) until the text fits
    float minFontSize = 12;

    Label() {
        color = Color::black();
        raycastTarget = false;
    }
    static void reflect(TypeBuilder<Label>& t);
    // A literal text: it replaces a catalogue text the label had.
    void setText(std::string t) {
        text = std::move(t);
        message.clear();
    }
    void setMessage(std::string key, std::vector<std::string> args = {});
    // The text drawn now (a catalogue text looked up again if the language changed).
    const std::string& shownText();
    void drawUi(UiPaint& paint) override;
    // The painter style this label draws with: pixels per reference pixel, the final colour
    // (tint and group alpha applied); the effects on the object become outline and shadow.
    render::TextStyle textStyle(float pixelScale, Color finalColor) const;

  private:
    std::string resolvedMessage_;
    uint64_t resolvedGeneration_ = 0;
};

class RoundedRect : public Graphic {
  public:
    float radius = 24;     // reference pixels; clamped to half the shorter side
    float borderWidth = 0; // reference pixels; 0 = no border
    Color borderColor = Color::black();
    bool fill = true; // false: border only

    static void reflect(TypeBuilder<RoundedRect>& t);
    void drawUi(UiPaint& paint) override;
};

// Effects: drawn by the Image, Label or RoundedRect on the same object.
class UiEffect : public Component {
  public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};  // reference pixels, y up
    bool useGraphicAlpha = true; // multiply by the graphic's alpha
    virtual bool isOutline() const { return false; }
};

// A copy of the graphic, offset by effectDistance, drawn underneath.
class Shadow : public UiEffect {
  public:
    static void reflect(TypeBuilder<Shadow>& t);
};

// A rim of effectColor around the graphic, effectDistance thick (text: its outline).
class Outline : public UiEffect {
  public:
    static void reflect(TypeBuilder<Outline>& t);
    bool isOutline() const override { return true; }
};

} // namespace slate::ui
