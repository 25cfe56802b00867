/*
 * Turns pointer input into one judged line per drag. A press on this object's collider starts the
 * drag, the following updates move the line's free end and remember it, and the release judges the
 * form under that remembered point. A right drop disables the component before listeners are told,
 * so they already see the picture as done.
 */
#include "matching/ObjectMatchingGame.h"

#include "shell/ScoreManager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/record/learning_record.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"

using namespace slate;

void ObjectMatchingGame::reflect(TypeBuilder<ObjectMatchingGame>& t) {
    t.field("matchId", &ObjectMatchingGame::matchId);
}

void ObjectMatchingGame::start() {
    // Taken before the LineRenderer check; the time written for a match is measured from here.
    startedAt_ = engine().clock().time();
    lineRenderer = getComponent<render::LineRenderer>();
    auto* line = lineRenderer.get();
    if (!line) {
        log::error(log::format("ObjectMatchingGame on {0} has no LineRenderer; it cannot draw its line.",
                               gameObject().name()));
        return;
    }
    line->setPositionCount(2);
    // Two points that no drag has placed yet would draw a dot at the origin.
    line->setEnabled(false);
}

bool ObjectMatchingGame::PointerWorld(Vec3& out) const {
    auto* input = engine().get<Input>();
    auto* camera = render::Camera::main(engine());
    if (!input || !camera) return false;
    Vec2 screen = input->primaryPosition();
    Vec3 w = camera->screenToWorldPoint({screen.x, screen.y, 0});
    // Depth is dropped so that the line's points lie on the z = 0 plane.
    out = {w.x, w.y, 0};
    return true;
}

void ObjectMatchingGame::update() {
    auto* input = engine().get<Input>();
    auto* line = lineRenderer.get();
    // Without a line the picture does not react at all, so no drop is ever judged.
    if (!input || !line) return;
    Physics2D& physics = Physics2D::of(engine());
    Vec3 w;

    if (input->getPrimaryButtonDown() && PointerWorld(w)) {
        Collider2D* hit = physics.overlapPoint(w.xy());
        // All pictures see the same press; only the one whose collider was hit begins a drag.
        if (hit && &hit->gameObject() == &gameObject()) {
            isDragging = true;
            line->setEnabled(true);
            line->setPosition(0, w);
        }
    }

    // Also runs in the frame of the press and in that of the release, so endPoint is fresh before
    // it is judged below.
    if (isDragging && PointerWorld(w)) {
        line->setPosition(1, w);
        endPoint = w;
    }

    if (input->getPrimaryButtonUp()) {
        bool dragged = isDragging;
        isDragging = false;
        // A release that ends no drag of this object leaves its line, its form and its listeners
        // alone.
        if (!dragged) return;
        Collider2D* hit = physics.overlapPoint(endPoint.xy());
        // Replaced on each judged release, so it can hold a wrong form, or none after a drop in
        // the air.
        objectMatchForm = hit ? hit->gameObject().getComponent<ObjectMatchForm>() : nullptr;
        bool correct = objectMatchForm && objectMatchForm->Get_ID() == matchId;
        // Only a drop on a form is a choice; a line let go in the air is not a wrong answer.
        if (objectMatchForm && !correct) ++wrongDrops_;
        if (correct) {
            record::write(engine(), record::pairMatched(engine().activeSceneName(), gameObject().name(),
                                                        wrongDrops_, engine().clock().time() - startedAt_));
            log::info("Correct Form!");
            if (auto* score = ScoreManager::instance.get())
                score->AddScore(10);
            else
                log::error("Correct Form! but the scene has no ScoreManager to add the points to.");
            // Must come before onDrop: MatchRounds counts enabled pictures in its listener to see
            // whether the round is complete.
            setEnabled(false);
        } else {
            // Dropping to zero points discards the failed line; the count of two is restored below
            // for the next drag.
            line->setPositionCount(0);
        }
        line->setPositionCount(2);
        if (!correct) line->setEnabled(false);
        onDrop.invoke(correct);
    }
}
