#pragma once
// Covers scene changes with sliding squares: the "OutTrans" square covers the screen as
// the scene opens and slides off to the left; before the next scene loads, the "InTrans"
// square slides in from two screen widths left and rests centred on the screen.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <string>

class SceneMover : public slate::Component {
  public:
    slate::Handle<slate::GameObject> TransitionSquare;   // tagged "OutTrans", found at scene start
    slate::Handle<slate::GameObject> TransitionSquareIn; // tagged "InTrans", found at scene start
    float transitionTime = 0;                            // seconds per slide

    void GotoScene(std::string SceneName);

    void start() override;
    static void reflect(slate::TypeBuilder<SceneMover>& t);

  private:
    slate::Routine Transition(std::string sceneName);
};
