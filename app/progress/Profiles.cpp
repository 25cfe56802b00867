/*
 * Small lookups shared by the profile screens: a class name's position, a child's display name and
 * the engine's learning record.
 */
#include "progress/Profiles.h"

#include "engine/core/messages.h"

namespace progress {

int gradeIndex(const std::string& grade) {
    for (std::size_t i = 0; i < kGrades.size(); ++i)
        if (grade == kGrades[i]) return static_cast<int>(i);
    return -1;
}

std::string shownName(slate::Engine& engine, const slate::record::Child& child, int position) {
    if (!child.name.empty()) return child.name;
    // position counts from 0, so the second child is shown as number 2.
    return slate::tr(engine, "children.unnamed", position + 1);
}

slate::record::LearningRecord* recordOf(slate::Engine& engine) {
    return engine.get<slate::record::LearningRecord>();
}

} // namespace progress
