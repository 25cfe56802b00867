#pragma once
// The class choice screen. Once a class was chosen it is remembered, and entering this
// screen forwards straight to that class's scene.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <string>
#include <vector>

class ClassSelection : public slate::Component {
  public:
    std::vector<std::string> classSceneNames; // one per class button, in button order
    std::string playerPrefsKey = "SelectedClass";
    // Asked first when two or more children share the device and none was chosen yet ("" = never).
    std::string whoIsPlayingScene = "WhoIsPlaying";

    void SelectClass(int classIndex);
    void LoadClassScene(int classIndex);

    void start() override;
    static void reflect(slate::TypeBuilder<ClassSelection>& t);
};
