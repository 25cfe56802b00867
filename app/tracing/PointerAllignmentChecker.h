#pragma once
// Lives on the pointer under the finger. While the pointer lies on the current stroke it
// paints mask stamps that wipe the stroke's guide away; lifting the finger or sliding off
// the stroke removes the pointer and every stamp (the tracing progress stays).
#include "engine/core/component.h"
#include "engine/core/registry.h"

class PointerAllignmentChecker : public slate::Component {
  public:
    slate::Template myMask;

    static void reflect(slate::TypeBuilder<PointerAllignmentChecker>& t) {
        t.field("myMask", &PointerAllignmentChecker::myMask);
    }

    void awake() override;
    void update() override;
    void onTriggerEnter2D(slate::Collider2D& other) override;
    void onTriggerExit2D(slate::Collider2D& other) override;
    void onDestroy() override;

  private:
    void RemovePointer();
    void RemoveStamps();
    slate::GameObject* masksParent();
    slate::Handle<slate::GameObject> masks_;
    bool touchingPath_ = false; // overlapping a "myPath" collider
};
