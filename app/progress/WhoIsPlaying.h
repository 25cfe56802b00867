#pragma once
// "Who is playing?": each child's picture as a big button (no reading needed). Choosing one
// makes it the active child, sets the class the class screen forwards to, and goes on.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <cstdint>
#include <string>

class WhoIsPlaying : public slate::Component {
  public:
    slate::Handle<slate::GameObject> cards; // where the children's buttons go
    slate::Template childCard;              // a picture button with "Picture" and "Caption"
    std::string nextScene = "ClassSelection";
    std::string classPrefsKey = "SelectedClass";

    void Choose(std::int64_t childId);

    void start() override;
    static void reflect(slate::TypeBuilder<WhoIsPlaying>& t);

  private:
    void build();
};
