/*
 * Finds a font size for the label by measuring its text at maxSize and stepping down by 2 until it
 * fits. Fit runs in each late update but returns early while text, font and rectangle are
 * unchanged.
 */
#include "quiz/FitText.h"

#include "engine/core/engine.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <cmath>

using namespace slate;

void FitText::Fit() {
    auto* label = getComponent<ui::Label>();
    auto* rt = getComponent<ui::RectTransform>();
    auto* renderer = engine().get<render::Renderer>();
    if (!label || !rt || !renderer) return;
    Rect r = rt->rect();
    if (label->text == lastText_ && label->font == lastFont_ && std::abs(r.w - lastW_) < 0.5f &&
        std::abs(r.h - lastH_) < 0.5f)
        return;
    // Stored before the empty check, so an empty label is not looked at again until something
    // changes.
    lastText_ = label->text;
    lastFont_ = label->font;
    lastW_ = r.w, lastH_ = r.h;
    if (label->text.empty() || r.w <= 0 || r.h <= 0) return;
    render::TextStyle style;
    style.font = label->font;
    style.wrap = label->wrap;
    float size = maxSize;
    for (; size > minSize; size -= 2) {
        style.size = size;
        Vec2 m = renderer->painter().measureText(label->text, style, label->wrap ? r.w : 0);
        if (m.x <= r.w && m.y <= r.h) break;
    }
    // Stepping can pass the floor, as from 37 to 35 with a minimum of 36.
    label->fontSize = std::max(size, minSize);
}
