/*
 * Rebuilds the look of each button in a grid once, when the scene starts. For every direct child
 * with a Button it adds a frame object, then an inset copy of the button's picture, then sets the
 * tints. The button's own image stays as an almost invisible touch surface, while the frame and
 * the copy ignore touches. The press colour is applied to the copy through pointer events, and it
 * asks ScrollRectButton whether a scroll is under way.
 */
#include "tracing_menu/AddBordersToGridButtons.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_event_hook.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "tracing_menu/ScrollRectButton.h"

#include <vector>

namespace {
// Adds the rect when the object has none, so callers can lay out a freshly created object without
// a check.
slate::ui::RectTransform* rectOf(slate::GameObject* o) {
    auto* rt = o->getComponent<slate::ui::RectTransform>();
    return rt ? rt : o->addComponent<slate::ui::RectTransform>();
}
// Anchors over the whole parent, the lower-left corner at `lower` and the upper-right at
// `upper` from the parent's corners.
void fillParent(slate::ui::RectTransform* rt, slate::Vec2 lower, slate::Vec2 upper) {
    // With the anchors on the parent's corners, sizeDelta is the difference from the parent's size
    // and anchoredPosition the shift of the centre. Corners {-5, -5} and {5, 5} give a sizeDelta
    // of {10, 10} and no shift, so the rect reaches 5 past the parent on each side.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = {upper.x - lower.x, upper.y - lower.y};
    rt->anchoredPosition = {(lower.x + upper.x) / 2, (lower.y + upper.y) / 2};
}
} // namespace

void AddBordersToGridButtons::start() {
    if (!gridPanel) {
        slate::log::error("Grid Panel not assigned!");
        return;
    }
    std::vector<slate::Handle<slate::GameObject>> children;
    for (auto* c : gridPanel->transform().children())
        children.emplace_back(c);
    // Children without a Button are left as they are. The frame goes in first, so that the inset
    // picture made next comes after it in the drawing order.
    for (auto& h : children) {
        slate::GameObject* child = h.get();
        if (!child) continue;
        auto* button = child->getComponent<slate::ui::Button>();
        if (!button) continue;
        AddBorderToButton(*button);
        ShrinkButtonSprite(*button);
        AddButtonClickHandler(*button);
    }
}

void AddBordersToGridButtons::AddBorderToButton(slate::ui::Button& button) {
    slate::GameObject* border = scene().createObject("Border", &button.gameObject());
    // First among the children, so the frame is drawn before the button's other children and stays
    // behind them.
    border->transform().setSiblingIndex(0);
    fillParent(rectOf(border), {-borderPadding, -borderPadding}, {borderPadding, borderPadding});
    auto* img = border->addComponent<slate::ui::Image>();
    img->sprite = borderSprite;
    img->type = slate::ui::ImageType::Sliced;
    img->border = borderSlice;
    img->color = borderColor;
    img->raycastTarget = false;
}

void AddBordersToGridButtons::ShrinkButtonSprite(slate::ui::Button& button) {
    slate::GameObject& obj = button.gameObject();
    auto* own = obj.getComponent<slate::ui::Image>();
    // A button without an image of its own keeps its frame and tints but gets no inset copy, no
    // ScrollRectButton and no press colour.
    if (!own) return;
    slate::GameObject* inset = scene().createObject("SpriteContainer", &obj);
    // The inset on each side, in layout units: a spriteScale of 0.95 gives 0.05 * 0.5 * 100 = 2.5,
    // so the copy is 5 smaller than the button in width and height.
    float x = (1 - spriteScale) * 0.5f * 100;
    fillParent(rectOf(inset), {x, x}, {-x, -x});
    auto* img = inset->addComponent<slate::ui::Image>();
    // The copy has to take over the picture's settings, above all its colour, before the button's
    // own image is faded out below.
    img->sprite = own->sprite;
    img->type = own->type;
    img->border = own->border;
    img->sourceRect = own->sourceRect;
    img->pixelsPerUnitMultiplier = own->pixelsPerUnitMultiplier;
    img->preserveAspect = own->preserveAspect;
    img->color = own->color;
    img->raycastTarget = false;
    // The inset copy is drawn after the button's own children; text on the button has to stay
    // readable on top of it, so those children move after it.
    std::vector<slate::GameObject*> texts;
    for (auto* c : obj.transform().children())
        if (c != inset && c->getComponentInChildren<slate::ui::Label>(true)) texts.push_back(c);
    // Collected first and moved afterwards, because moving a child changes the list being walked.
    // Each goes to the last place in turn, which keeps their order among themselves.
    for (auto* t : texts)
        t->transform().setSiblingIndex(obj.transform().childCount() - 1);

    // Nearly invisible, but still what the touches land on.
    own->color = {1, 1, 1, 0.01f};
    own->raycastTarget = true;

    obj.addComponent<ScrollRectButton>();

    // The pressed look multiplies the picture's own colour (for a white picture this is the
    // plain grey and white of a press and a release), so tinted faces keep their colour.
    const slate::Color rest = img->color;
    // The listeners hold handles and test them, since the picture or the button may be gone by the
    // time an event arrives.
    slate::Handle<slate::ui::Image> face(img);
    slate::Handle<slate::ui::Button> guarded(&button);
    auto* hook = obj.addComponent<slate::ui::PointerEventHook>();
    hook->pointerDown.addListener(
        [face, guarded, rest](slate::ui::PointerEventData&) {
            // No darkening during a scroll or on a disabled button. A face of {1, 0.5, 0.5, 1}
            // becomes {0.7, 0.35, 0.35, 1}.
            if (!ScrollRectButton::IsScrolling() && guarded && guarded->isInteractable() && face)
                face->color = rest * slate::Color{0.7f, 0.7f, 0.7f, 1};
        },
        lifetime());
    // Restores the colour without asking about scrolling: a press that turns into a scroll must
    // not leave the face dark.
    auto release = [face, rest](slate::ui::PointerEventData&) {
        if (face) face->color = rest;
    };
    hook->pointerUp.addListener(release, lifetime());
    hook->pointerExit.addListener(release, lifetime());
}

// Sets only the tints and the fade time; no click listener is added here.
void AddBordersToGridButtons::AddButtonClickHandler(slate::ui::Button& button) {
    button.normalColor = {1, 1, 1, 1};
    button.highlightedColor = {0.9f, 0.9f, 0.9f, 1};
    button.pressedColor = {0.7f, 0.7f, 0.7f, 1};
    button.selectedColor = {1, 1, 1, 1};
    button.disabledColor = {0.7f, 0.7f, 0.7f, 0.5f};
    button.fadeDuration = 0.1f;
}

void AddBordersToGridButtons::reflect(slate::TypeBuilder<AddBordersToGridButtons>& t) {
    t.field("gridPanel", &AddBordersToGridButtons::gridPanel);
    t.field("borderSprite", &AddBordersToGridButtons::borderSprite);
    t.field("borderPadding", &AddBordersToGridButtons::borderPadding);
    t.field("spriteScale", &AddBordersToGridButtons::spriteScale);
    t.field("borderSlice", &AddBordersToGridButtons::borderSlice);
    t.field("borderColor", &AddBordersToGridButtons::borderColor);
}
