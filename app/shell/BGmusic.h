#pragma once
// The background music object: the first one to come alive keeps playing across scene
// loads; any later copy (each screen carries one) removes itself, so the tune never
// restarts or doubles. The player and clip are authored on the same object.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class BGmusic : public slate::Component {
  public:
    // The live music object, or empty (a destroyed instance reads as empty).
    static slate::Handle<BGmusic> instance;

    void awake() override;
};
