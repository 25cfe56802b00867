#include "shell/ClassSelection.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

void ClassSelection::start() {
    int index = engine().prefs().getInt(playerPrefsKey, -1);
    if (index >= 0 && index < static_cast<int>(classSceneNames.size())) {
        LoadClassScene(index);
        return;
    }
    // A stored index with no class behind it (an older app had more classes, or the file was
    // edited) is not an error for the child: the buttons are simply offered again.
    if (index != -1)
        slate::log::warn(slate::log::format(
            "Stored class index {0} has no class scene; showing the class choice.", index));
}

void ClassSelection::SelectClass(int classIndex) {
    auto& prefs = engine().prefs();
    prefs.setInt(playerPrefsKey, classIndex);
    prefs.save();
    LoadClassScene(classIndex);
}

void ClassSelection::LoadClassScene(int classIndex) {
    if (classIndex < 0 || classIndex >= static_cast<int>(classSceneNames.size())) {
        slate::log::warn(slate::log::format("Class index {0} has no class scene.", classIndex));
        return;
    }
    engine().loadScene(classSceneNames[classIndex]);
}

void ClassSelection::reflect(slate::TypeBuilder<ClassSelection>& t) {
    t.field("classSceneNames", &ClassSelection::classSceneNames);
    t.field("playerPrefsKey", &ClassSelection::playerPrefsKey);
    t.method("SelectClass", &ClassSelection::SelectClass);
    t.method("LoadClassScene", &ClassSelection::LoadClassScene);
}
