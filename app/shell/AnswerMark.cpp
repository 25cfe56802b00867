/*
 * Shows a verdict on an object as a badge child plus a short hop or shake. showVerdict replaces
 * the old badge, then uses a VerdictMotion component kept on the target to hold the resting scale
 * and rotation and the two running tweens, one for the motion and one for the badge's expiry. Any
 * earlier motion must be settled before the resting values are read, or a half-finished hop would
 * become the new normal size.
 */
#include "shell/AnswerMark.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace slate;

namespace shell {
namespace {

constexpr float kHopSeconds = 0.4f;
constexpr float kHopGrowth = 0.15f;
constexpr float kShakeSeconds = 0.45f;
constexpr float kShakeDegrees = 7.f;

// What a target looked like before its motion began, so a second motion started while one
// runs comes back to the true place and size, not to a moment of the first.
class VerdictMotion : public Component {
  public:
    Vec3 homeScale{1, 1, 1};
    float homeRotation = 0;
    Tween tween;
    Tween expiry;
    bool moving = false;

    // Does nothing to the transform unless a motion is under way; the stored home values may be
    // out of date by then and would undo a later change of scale or rotation.
    void settle() {
        if (tween) tween.kill();
        if (!moving) return;
        transform().setLocalScale(homeScale);
        transform().setRotation(homeRotation);
        moving = false;
    }
    void onDestroy() override {
        if (tween) tween.kill();
        if (expiry) expiry.kill();
    }
    static void reflect(TypeBuilder<VerdictMotion>&) {}
};

// The component is added at the first verdict and reused afterwards, so a second verdict finds the
// first one's tweens and home values.
VerdictMotion& motionOf(GameObject& target) {
    if (auto* m = target.getComponent<VerdictMotion>()) return *m;
    return *target.addComponent<VerdictMotion>();
}

void removeMark(GameObject& target) {
    GameObject* old = verdictMark(target);
    if (!old) return;
    // Gone from sight and from verdictMark() now; the object itself goes at the end of the frame.
    old->setName(std::string(kVerdictMarkName) + ".old");
    old->setActive(false);
    target.scene().destroy(old);
}

void addUiMark(GameObject& target, GameObject& mark, const char* picture) {
    const Vec2 size = ui::rectOf(&target)->size();
    // 45% of the shorter side, held between 40 and 150: a 200 x 100 button gets 45, while a 60 x
    // 60 one would get 27 and is raised to 40.
    const float side = std::clamp(0.45f * std::min(size.x, size.y), 40.f, 150.f);
    auto* rt = mark.addComponent<ui::RectTransform>();
    rt->anchorMin = rt->anchorMax = {1, 1};
    rt->pivot = {1, 1};
    rt->anchoredPosition = {-side * 0.08f, -side * 0.08f};
    rt->sizeDelta = {side, side};
    // A layout on the target must not place the badge among its contents.
    mark.addComponent<ui::LayoutElement>()->ignoreLayout = true;
    auto* img = mark.addComponent<ui::Image>();
    img->setSprite(picture);
    img->preserveAspect = true;
    // The badge lies over the target, so it must not catch taps meant for it.
    img->raycastTarget = false;
}

void addWorldMark(GameObject& target, GameObject& mark, const char* picture) {
    auto* sprite = target.getComponent<render::SpriteRenderer>();
    const Vec2 size = sprite ? sprite->localSize() : Vec2{1, 1};
    const float side = 0.45f * std::min(size.x, size.y);
    // The badge's centre sits 0.55 of its side in from the corner, leaving a margin of 0.05. For a
    // 2 x 2 sprite the side is 0.9 and the centre is at 0.505.
    mark.transform().setLocalPosition({size.x / 2 - side * 0.55f, size.y / 2 - side * 0.55f, 0});
    auto* r = mark.addComponent<render::SpriteRenderer>();
    r->setSprite(picture);
    r->setSize({side, side});
    r->setSortingOrder((sprite ? sprite->sortingOrder() : 0) + 1);
}

} // namespace

GameObject* verdictMark(const GameObject& target) {
    for (GameObject* c : target.transform().children())
        if (c->name() == kVerdictMarkName) return c;
    return nullptr;
}

void clearVerdict(GameObject& target) {
    removeMark(target);
    if (auto* m = target.getComponent<VerdictMotion>()) {
        // Without this an old timer could fire later and remove a newer mark.
        if (m->expiry) m->expiry.kill();
        m->settle();
    }
}

void showVerdict(GameObject& target, Verdict verdict, float seconds, bool move) {
    Engine& engine = target.scene().engine();
    removeMark(target);
    const char* picture = verdict == Verdict::Right ? kRightMarkPicture : kWrongMarkPicture;
    GameObject* mark = target.scene().createObject(kVerdictMarkName, &target);
    if (ui::rectOf(&target))
        addUiMark(target, *mark, picture);
    else
        addWorldMark(target, *mark, picture);

    VerdictMotion& m = motionOf(target);
    // Has to precede the reading of localScale and rotation below. It also ends a running motion
    // when `move` is false.
    m.settle();
    if (m.expiry) m.expiry.kill();
    Handle<GameObject> t(&target);
    std::weak_ptr<void> owner = m.lifetime();
    if (seconds > 0) {
        // This tween changes nothing; it serves as a timer whose completion removes the badge.
        m.expiry = tween::value(
            engine, 0, 1, seconds, [](float) {}, Ease::Linear, owner);
        m.expiry.onComplete([t] {
            if (t) removeMark(*t);
        });
    }
    if (!move) return;
    m.homeScale = target.transform().localScale();
    m.homeRotation = target.transform().rotation();
    m.moving = true;
    const Vec3 home = m.homeScale;
    const float rot = m.homeRotation;
    if (verdict == Verdict::Right) {
        m.tween = tween::value(
            engine, 0, 1, kHopSeconds,
            [t, home](float k) {
                // The sine goes from 0 to 1 and back to 0, so the scale peaks at 1.15 times home
                // halfway through.
                if (t) t->transform().setLocalScale(home * (1 + kHopGrowth * std::sin(kPi * k)));
            },
            Ease::Linear, owner);
    } else {
        // A shake that dies away: a small turn to and fro about the object's own centre leaves
        // its place to whatever lays it out.
        m.tween = tween::value(
            engine, 0, 1, kShakeSeconds,
            [t, rot](float k) {
                // Three full swings, each weaker through the factor 1 - k. The first peak, near k
                // = 1/12, is about 6.4 degrees.
                if (t) t->transform().setRotation(rot + kShakeDegrees * std::sin(k * kPi * 6) * (1 - k));
            },
            Ease::Linear, owner);
    }
    // Settling restores the exact home values and clears `moving`, so later changes to the target
    // are not overwritten.
    m.tween.onComplete([t] {
        if (!t) return;
        if (auto* mm = t->getComponent<VerdictMotion>()) mm->settle();
    });
}

} // namespace shell
