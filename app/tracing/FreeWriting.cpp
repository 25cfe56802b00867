/*
 * Turns touch or mouse input into inked strokes and hands them to judgeShape once the hand has
 * rested. Each frame update() picks one pointer and drives begin, extend and end; these fill
 * strokes_, the points to be judged, and ink_, one line object per stroke in the same order. end()
 * notes the time of the lift, and update() calls JudgeNow when restSeconds have passed with no new
 * stroke. A verdict then blocks further strokes until Clear empties everything together.
 */
#include "tracing/FreeWriting.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"

#include <cmath>

using namespace slate;

namespace {
constexpr int ORDER_INK = 25;       // above the ruled lines and guides, under the hand
constexpr float MIN_STEP = 0.05f;   // closer points add nothing to the ink or the judgement
constexpr size_t MAX_POINTS = 4000; // per stroke: a finger held down for minutes stays cheap
constexpr size_t MAX_STROKES = 64;  // a child drumming on the screen
} // namespace

void FreeWriting::onDestroy() {
    onJudged = nullptr;
}

// Converts a touch width in pixels to world units by projecting two screen points that far apart.
// A size of zero, a negative one or NaN tells nothing about the width, so it passes, as does any
// touch while there is no main camera.
bool FreeWriting::fingerSized(float pixels) const {
    if (!(pixels > 0)) return true;
    auto* camera = render::Camera::main(engine());
    if (!camera) return true;
    Vec3 a = camera->screenToWorldPoint({0, 0, 0}), b = camera->screenToWorldPoint({pixels, 0, 0});
    return Vec2::distance(a.xy(), b.xy()) <= maxTouchSize;
}

void FreeWriting::update() {
    auto* input = engine().get<Input>();
    auto* camera = render::Camera::main(engine());
    if (!input || !camera) return;
    auto world = [&](Vec2 screen) {
        Vec3 w = camera->screenToWorldPoint({screen.x, screen.y, 0});
        return Vec2{w.x, w.y};
    };
    if (input->touchCount() > 0) {
        const Touch* mine = nullptr;
        // A stroke belongs to the finger that began it, so a second finger or a resting hand can't
        // pull the line away.
        if (finger_)
            for (const Touch& t : input->touches())
                if (t.fingerId == *finger_) mine = &t;
        // Only a touch in its Began phase can start a stroke. One rejected as too wide isn't taken
        // up later, even if it narrows.
        if (!mine && !down_)
            for (const Touch& t : input->touches())
                if (t.phase == TouchPhase::Began && fingerSized(t.size)) {
                    mine = &t;
                    finger_ = t.fingerId;
                    begin(world(t.position));
                    break;
                }
        if (mine && down_) {
            if (mine->phase == TouchPhase::Moved) extend(world(mine->position));
            if (mine->phase == TouchPhase::Ended || mine->phase == TouchPhase::Canceled) {
                // The lift position is added before the stroke closes, so the ink reaches where
                // the finger left the screen.
                extend(world(mine->position));
                end();
            }
        }
    } else if (input->getMouseButtonDown(0) && !down_) {
        // With finger_ empty, the later frames of this stroke go to the mouse branch below.
        finger_.reset();
        begin(world(input->mousePosition()));
    } else if (down_ && !finger_) {
        extend(world(input->mousePosition()));
        // The second test also closes the stroke if the frame with the release was missed.
        if (input->getMouseButtonUp(0) || !input->getMouseButton(0)) end();
    } else if (down_ && finger_) {
        end(); // the touch vanished without an end
    }
    // liftedAt_ is -1 while nothing waits to be judged. With a rest of 1.6 s, a lift at 10.0 is
    // judged in the first frame at or after 11.6, unless a new stroke begins before that.
    if (!down_ && liftedAt_ >= 0 && engine().clock().time() - liftedAt_ >= restSeconds) JudgeNow();
}

void FreeWriting::begin(Vec2 w) {
    if (verdict_) return; // judged: the ink stays until the item moves on
    if (strokes_.size() >= MAX_STROKES) return;
    down_ = true;
    // Cancels the pending judgement, so an item of several strokes is judged only after its last
    // lift.
    liftedAt_ = -1;
    strokes_.push_back({w});
    GameObject* line = scene().createObject("Ink " + std::to_string(strokes_.size()), &gameObject());
    auto* r = line->addComponent<render::LineRenderer>();
    r->setWidthMultiplier(inkWidth);
    r->setColor(inkColor);
    r->setSortingOrder(ORDER_INK);
    r->setPositions({{w.x, w.y, 0}, {w.x, w.y, 0}}); // a tap shows as a dot
    ink_.emplace_back(line);
}

void FreeWriting::extend(Vec2 w) {
    if (!down_ || strokes_.empty() || !std::isfinite(w.x) || !std::isfinite(w.y)) return;
    StrokePoints& s = strokes_.back();
    // The distance is taken from the last point kept, not from the last frame, so slow movement
    // adds up until it passes MIN_STEP.
    if (Vec2::distance(s.back(), w) < MIN_STEP || s.size() >= MAX_POINTS) return;
    s.push_back(w);
    if (auto& line = ink_.back())
        if (auto* r = line->getComponent<render::LineRenderer>()) {
            std::vector<Vec3> p;
            p.reserve(s.size());
            for (Vec2 q : s)
                p.push_back({q.x, q.y, 0});
            // The line gets the whole stroke anew, which also replaces the doubled point of the
            // dot.
            r->setPositions(std::move(p));
        }
}

void FreeWriting::end() {
    down_ = false;
    finger_.reset();
    liftedAt_ = engine().clock().time();
}

void FreeWriting::JudgeNow() {
    // Cleared before the early return, or update() would call this again every frame.
    liftedAt_ = -1;
    if (verdict_ || strokes_.empty()) return;
    verdict_ = judgeShape(item, strokes_, judge);
    log::info(log::format("Written from memory in {0} strokes: {1}", static_cast<int>(strokes_.size()),
                          std::string(reasonText(verdict_->reason))));
    if (!verdict_->accepted() && audioSource && lookTogetherClip) audioSource->playOneShot(lookTogetherClip);
    // The callback gets a reference to verdict_, which Clear resets, so it must read what it needs
    // before it calls Clear.
    if (onJudged) onJudged(*verdict_);
}

// A finger still on the screen draws nothing after this until it is lifted and put down again,
// since only a new press begins a stroke.
void FreeWriting::Clear() {
    for (auto& line : ink_)
        if (line) scene().destroy(line.get());
    ink_.clear();
    strokes_.clear();
    verdict_.reset();
    down_ = false;
    finger_.reset();
    liftedAt_ = -1;
}
