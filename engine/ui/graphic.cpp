/*
 * Draws images, labels and rounded panels by projecting a local rectangle to the screen and
 * handing it to the painter. Each drawUi combines colour, tint and group alpha, maps the rectangle
 * through the object's transform and then through UiPaint, which applies the press-scale and flips
 * y. Effects are read from the same object at draw time: images and panels paint them as extra
 * shapes before the graphic itself, while a label folds them into its text style. A label also
 * refreshes its catalogue text on the way to being drawn.
 */
#include "engine/ui/graphic.h"

#include "engine/core/engine.h"
#include "engine/core/messages.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace slate::ui {

// ---- Graphic ----

RectTransform* Graphic::rectTransform() const {
    return rectOf(&gameObject());
}

void Graphic::awake() {
    // A graphic always needs a rectangle; a bare one gets the default 100 x 100.
    if (!rectTransform()) gameObject().addComponent<RectTransform>();
}

// Tests the rectangle and not the picture, so the margins left by preserveAspect also take the
// pointer.
bool Graphic::raycastUi(Vec2 screen) {
    RectTransform* rt = rectTransform();
    return rt && rt->containsScreenPoint(screen);
}

std::vector<UiEffect*> Graphic::effects() const {
    std::vector<UiEffect*> out;
    for (UiEffect* e : partsOf(&gameObject()).effects)
        if (e->enabled() && !e->isDestroyed()) out.push_back(e);
    return out;
}

// Corners are transformed one by one, so rotation and mirroring survive; z is dropped.
std::array<Vec2, 4> Graphic::screenCorners(Rect r) const {
    const Transform& t = transform();
    Vec3 a = t.transformPoint({r.x, r.y, 0}), b = t.transformPoint({r.x, r.y + r.h, 0}),
         c = t.transformPoint({r.x + r.w, r.y + r.h, 0}), d = t.transformPoint({r.x + r.w, r.y, 0});
    return {a.xy(), b.xy(), c.xy(), d.xy()};
}

bool Graphic::upright() const {
    // remainder brings the angle into -180 to 180, so 359.995 becomes -0.005 and still counts as
    // upright.
    float rot = std::remainder(transform().rotation(), 360.f);
    Vec3 s = transform().lossyScale();
    return std::fabs(rot) < 0.01f && s.x > 0 && s.y > 0;
}

// Uses the vertical scale alone. A scale of 2 with a press-scale of 0.95 gives 1.9, so a 36 unit
// font is drawn at 68.4 pixels.
float Graphic::pixelScale(const UiPaint& p) const {
    return std::fabs(transform().lossyScale().y) * p.k;
}

namespace {

// The upright box around four corners. For a turned object it is larger than the shape: a 100 x
// 100 square at 45 degrees gives about 141 x 141.
Rect boundsOf(const std::array<Vec2, 4>& c) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Color effectColorFor(const UiEffect& e, Color graphic) {
    Color c = e.effectColor;
    // The graphic colour passed in is the final one, so the group alpha reaches the effect through
    // this product: 0.5 on a graphic at 0.6 gives 0.3.
    if (e.useGraphicAlpha) c.a *= graphic.a;
    return c;
}

} // namespace

// ---- Image ----

void Image::reflect(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite);
    // color is declared in Graphic, so &Image::color is a pointer to a Graphic member; naming the
    // value type lets it convert to a member of Image.
    t.field<Color>("color", &Image::color);
    t.field("imageType", &Image::type); // "type" names the component in scene files
    t.field("border", &Image::border);
    t.field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
    t.field("preserveAspect", &Image::preserveAspect);
    t.field<bool>("raycastTarget", &Image::raycastTarget);
}

Rect Image::drawnRect(Vec2 pictureSize) const {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    if (!preserveAspect || type != ImageType::Simple) return r;
    // The proportions are those of the part shown, when a source rectangle is set.
    Vec2 src = sourceRect.w > 0 ? Vec2{sourceRect.w, sourceRect.h} : pictureSize;
    if (src.x <= 0 || src.y <= 0 || r.w <= 0 || r.h <= 0) return r;
    float aspect = src.x / src.y;
    // rt cannot be null here: without one the rectangle is empty and the check above has returned.
    Vec2 pv = rt->pivot;
    // The rectangle is too wide, so the height is kept and the pivot shares out the spare width. A
    // square picture in 200 x 100 becomes 100 wide, shifted 50 with a pivot of 0.5 and 0 with a
    // pivot of 0.
    if (r.w / r.h > aspect) {
        float w = r.h * aspect;
        return {r.x + (r.w - w) * pv.x, r.y, w, r.h};
    }
    // Too tall, so the width is kept: a 2:1 picture in 100 x 200 becomes 50 high, shifted 75 with
    // a pivot of 0.5.
    float h = r.w / aspect;
    return {r.x, r.y + (r.h - h) * pv.y, r.w, h};
}

Vec2 Image::pictureSize() const {
    if (sourceRect.w > 0 && sourceRect.h > 0) return {sourceRect.w, sourceRect.h};
    if (sprite.empty()) return {};
    auto* r = engine().get<render::Renderer>();
    return r ? r->painter().imageSize(sprite) : Vec2{};
}

void Image::setNativeSize() {
    Vec2 s = pictureSize();
    // An unknown picture size leaves the rectangle as it was.
    if (auto* rt = rectTransform(); rt && s.x > 0 && s.y > 0) rt->setSize(s);
}

void Image::drawUi(UiPaint& p) {
    if (!rectTransform()) return;
    Color c = finalColor(p);
    // A fully transparent image returns before its effects too, including those that ignore the
    // graphic's alpha.
    if (c.a <= 0) return;
    // The picture is measured just when its proportions matter for the layout.
    Vec2 pic = (preserveAspect && !sprite.empty()) ? p.painter.imageSize(sprite) : Vec2{};
    Rect r = drawnRect(pic);
    float px = pixelScale(p);
    bool up = upright();
    // Draws one copy in the given colour. The offset is added in local units before the transform,
    // so it scales and turns with the object.
    auto shape = [&](Vec2 offset, Color col) {
        Rect lr{r.x + offset.x, r.y + offset.y, r.w, r.h};
        auto corners = screenCorners(lr);
        if (up || sprite.empty()) {
            Rect dst = p.toPainter(boundsOf(corners));
            if (sprite.empty())
                p.painter.fillRect(dst, col);
            else if (type == ImageType::Sliced && !border.empty())
                p.painter.drawImageSliced(sprite, Rect{border.left, border.top, border.right, border.bottom},
                                          dst, col, px / std::max(0.01f, pixelsPerUnitMultiplier));
            else
                p.painter.drawImage(sprite, sourceRect, dst, col);
            return;
        }
        // screenCorners starts at the lower left; the quad starts at the upper left, hence the
        // shifted order. A turned or mirrored picture needs its real corners.
        std::array<Vec2, 4> quad{p.toPainter(corners[1]), p.toPainter(corners[2]), p.toPainter(corners[3]),
                                 p.toPainter(corners[0])};
        p.painter.drawImageQuad(sprite, sourceRect, quad, col);
    };
    // Effects go first so that the graphic covers them.
    for (UiEffect* e : effects()) {
        Color ec = effectColorFor(*e, c);
        if (ec.a <= 0) continue;
        Vec2 d = e->effectDistance;
        if (e->isOutline()) {
            // The outline is four copies pushed to the diagonals; a distance of (1, -1) puts one
            // at each combination of plus and minus 1.
            for (Vec2 o : {Vec2{d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, d.y}, Vec2{-d.x, -d.y}})
                shape(o, ec);
        } else {
            shape(d, ec);
        }
    }
    shape({0, 0}, c);
}

// ---- Label ----

void Label::reflect(TypeBuilder<Label>& t) {
    t.field("text", &Label::text);
    t.field("message", &Label::message);
    t.field("messageArgs", &Label::messageArgs);
    t.field("font", &Label::font);
    t.field("fontSize", &Label::fontSize);
    t.field<Color>("color", &Label::color);
    t.field("alignment", &Label::alignment);
    t.field("wrap", &Label::wrap);
    t.field("bestFit", &Label::bestFit);
    t.field("minFontSize", &Label::minFontSize);
    t.field<bool>("raycastTarget", &Label::raycastTarget);
}

render::TextStyle Label::textStyle(float px, Color c) const {
    render::TextStyle s;
    s.font = font;
    s.size = fontSize * px;
    s.color = c;
    s.halign = toHAlign(alignment);
    s.valign = toVAlign(alignment);
    s.wrap = wrap;
    for (UiEffect* e : effects()) {
        Color ec = effectColorFor(*e, c);
        // The style has room for one outline and one shadow, so the last effect of a kind wins.
        if (e->isOutline()) {
            // Text takes a single outline width, so the larger component counts: (2, -3) at 2
            // pixels per unit gives 6.
            s.outlineWidth = std::max(std::fabs(e->effectDistance.x), std::fabs(e->effectDistance.y)) * px;
            s.outlineColor = ec;
        } else {
            // y changes sign because the painter counts downwards: (1, -1) at 2 pixels per unit
            // becomes (2, 2), to the lower right.
            s.shadowOffset = {e->effectDistance.x * px, -e->effectDistance.y * px};
            s.shadowColor = ec;
        }
    }
    return s;
}

void Label::setMessage(std::string key, std::vector<std::string> args) {
    message = std::move(key);
    messageArgs = std::move(args);
    // Forces a new lookup when the key stays the same and just the arguments differ, which the
    // check in shownText cannot notice.
    resolvedGeneration_ = 0;
    shownText();
}

const std::string& Label::shownText() {
    if (message.empty()) return text;
    Messages& m = messages(engine());
    // Compares the key and the catalogue generation, not messageArgs, so changed arguments have to
    // come in through setMessage. The result overwrites text.
    if (resolvedGeneration_ != m.generation() || resolvedMessage_ != message) {
        text = m.fill(message, messageArgs);
        resolvedMessage_ = message;
        resolvedGeneration_ = m.generation();
    }
    return text;
}

void Label::drawUi(UiPaint& p) {
    RectTransform* rt = rectTransform();
    const std::string& shown = shownText();
    if (!rt || shown.empty()) return;
    Color c = finalColor(p);
    if (c.a <= 0) return;
    Rect box = p.toPainter(boundsOf(screenCorners(rt->rect())));
    float px = pixelScale(p);
    render::TextStyle style = textStyle(px, c);
    // Shrinks by a tenth at a time until the text fits within half a pixel or reaches the minimum,
    // then draws at that size even if it overflows. From 36 down to 12 takes 11 steps; the cap of
    // 24 bounds the measuring per draw. Without wrap, a width of 0 is passed to the measurement.
    if (bestFit) {
        float smallest = std::max(1.f, minFontSize * px);
        for (int i = 0; i < 24 && style.size > smallest; ++i) {
            Vec2 m = p.painter.measureText(shown, style, wrap ? box.w : 0);
            if (m.x <= box.w + 0.5f && m.y <= box.h + 0.5f) break;
            style.size = std::max(smallest, style.size * 0.9f);
        }
    }
    p.painter.drawText(shown, style, box);
}

// ---- RoundedRect ----

void RoundedRect::reflect(TypeBuilder<RoundedRect>& t) {
    t.field<Color>("color", &RoundedRect::color);
    t.field("radius", &RoundedRect::radius);
    t.field("borderWidth", &RoundedRect::borderWidth);
    t.field("borderColor", &RoundedRect::borderColor);
    t.field("fill", &RoundedRect::fill);
    t.field<bool>("raycastTarget", &RoundedRect::raycastTarget);
}

void RoundedRect::drawUi(UiPaint& p) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Color c = finalColor(p);
    Rect dst = p.toPainter(boundsOf(screenCorners(rt->rect())));
    float px = pixelScale(p);
    // Half the shorter side is the limit, so opposite corners cannot overlap: a radius of 24 on a
    // 100 x 40 box becomes 20.
    float rad = std::clamp(radius * px, 0.f, std::min(dst.w, dst.h) / 2);
    for (UiEffect* e : effects()) {
        Color ec = effectColorFor(*e, c);
        if (ec.a <= 0) continue;
        if (e->isOutline()) {
            // The rim is one larger shape behind the panel. Growing the radius by the same amount
            // keeps it evenly thick round the corners.
            float d = std::max(std::fabs(e->effectDistance.x), std::fabs(e->effectDistance.y)) * px;
            p.painter.fillRoundRect({dst.x - d, dst.y - d, dst.w + 2 * d, dst.h + 2 * d}, rad + d, ec);
        } else {
            // The vertical offset is subtracted because dst is already in painter pixels, where y
            // grows downwards.
            Rect s{dst.x + e->effectDistance.x * px, dst.y - e->effectDistance.y * px, dst.w, dst.h};
            p.painter.fillRoundRect(s, rad, ec);
        }
    }
    if (fill && c.a > 0) p.painter.fillRoundRect(dst, rad, c);
    if (borderWidth > 0) {
        // The border takes the tint and the group alpha but not the panel's own colour, so it can
        // show on a transparent panel.
        Color bc = borderColor * tint();
        bc.a *= p.alpha;
        if (bc.a > 0) p.painter.strokeRoundRect(dst, rad, borderWidth * px, bc);
    }
}

// ---- Effects ----

void Shadow::reflect(TypeBuilder<Shadow>& t) {
    t.field<Color>("effectColor", &Shadow::effectColor);
    t.field<Vec2>("effectDistance", &Shadow::effectDistance);
    t.field<bool>("useGraphicAlpha", &Shadow::useGraphicAlpha);
}

void Outline::reflect(TypeBuilder<Outline>& t) {
    t.field<Color>("effectColor", &Outline::effectColor);
    t.field<Vec2>("effectDistance", &Outline::effectDistance);
    t.field<bool>("useGraphicAlpha", &Outline::useGraphicAlpha);
}

} // namespace slate::ui
