#pragma once
// Taps a UI object where a child's finger would: the middle of its rectangle on screen.
#include "support/scene_fixture.h"

#include "engine/ui/rect_transform.h"

namespace quiztest {

inline bool tapObject(slate::testing::SceneFixture& f, slate::GameObject* obj) {
    if (!obj) return false;
    auto* rt = obj->getComponent<slate::ui::RectTransform>();
    if (!rt) return false;
    slate::Rect r = rt->worldRect(); // pixels, origin bottom-left
    f.tap(r.x + r.w / 2, static_cast<float>(f.height()) - (r.y + r.h / 2));
    return true;
}

} // namespace quiztest
