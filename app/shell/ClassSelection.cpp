#include "shell/ClassSelection.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/record/learning_record.h"

#include <array>

namespace {
// The class names a child's profile holds, in the order of the class buttons.
constexpr std::array<const char*, 3> kGrades{"Nursery", "LKG", "UKG"};
} // namespace

void ClassSelection::start() {
    auto* record = engine().get<slate::record::LearningRecord>();
    if (record && !whoIsPlayingScene.empty() && record->children().size() >= 2 && !record->chosenThisRun()) {
        engine().loadScene(whoIsPlayingScene);
        return;
    }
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
    // The child playing keeps this class: choosing the child later forwards to it again.
    auto* record = engine().get<slate::record::LearningRecord>();
    if (record && classIndex >= 0 && classIndex < static_cast<int>(kGrades.size()))
        if (const auto* child = record->currentChild(); child && child->grade != kGrades[classIndex])
            record->changeChild(child->id,
                                [grade = std::string(kGrades[classIndex])](auto& c) { c.grade = grade; });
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
    t.field("whoIsPlayingScene", &ClassSelection::whoIsPlayingScene);
    t.method("SelectClass", &ClassSelection::SelectClass);
    t.method("LoadClassScene", &ClassSelection::LoadClassScene);
}
