#pragma once
// A drop target of the drag-line matching game (its object also has a 2D collider). An
// object and a form belong together when their matchId values are equal.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class ObjectMatchForm : public slate::Component {
  public:
    int matchId = 0;

    int Get_ID() const { return matchId; }

    static void reflect(slate::TypeBuilder<ObjectMatchForm>& t) {
        t.field("matchId", &ObjectMatchForm::matchId);
    }
};
