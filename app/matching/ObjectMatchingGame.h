#pragma once
// A picture the child links to its form by dragging a line (its object also has a 2D
// collider and a LineRenderer). A press on the object's own collider starts a two-point line
// that follows the primary pointer; on release the collider under the last pointer position
// is asked for an `ObjectMatchForm`. The right form ("Correct Form!") adds 10 to the scene's
// `ScoreManager` and switches this component off, so the line stays as drawn and the object
// no longer reacts; anything else erases the line.
//
// Only the object that was dragged is judged on a release: an object that was never dragged
// has no drop point to judge, and judging it anyway (at the world origin, its starting
// `endPoint`) could score points without any drag.
#include "matching/ObjectMatchForm.h"

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace slate::render {
class LineRenderer;
}

class ObjectMatchingGame : public slate::Component {
  public:
    int matchId = 0;

    // After each judged release: true for the right form (the object is then locked).
    slate::Event<bool> onDrop;

    bool IsDragging() const { return isDragging; }
    slate::Vec3 EndPoint() const { return endPoint; }
    ObjectMatchForm* MatchedForm() const { return objectMatchForm.get(); }
    slate::render::LineRenderer* Line() const { return lineRenderer.get(); }

    static void reflect(slate::TypeBuilder<ObjectMatchingGame>& t);

    void start() override;
    void update() override;

  private:
    bool PointerWorld(slate::Vec3& out) const;

    slate::Handle<slate::render::LineRenderer> lineRenderer;
    bool isDragging = false;
    slate::Vec3 endPoint{0, 0, 0};
    slate::Handle<ObjectMatchForm> objectMatchForm;
    // For the learning record: drops on a wrong form, and when the picture was first shown.
    int wrongDrops_ = 0;
    double startedAt_ = 0;
};
