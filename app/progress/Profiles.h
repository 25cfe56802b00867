#pragma once
// What the profile screens share: the pictures a child can have and the classes a child can be in.
#include "engine/core/engine.h"
#include "engine/record/learning_record.h"

#include <array>
#include <string>

namespace progress {

// Animals we drew for the cards, big and clear enough to be a child's sign without reading.
inline constexpr std::array<const char*, slate::record::kPictureCount> kProfilePictures{
    "cards/Animals/cat.png",    "cards/Animals/dog.png",     "cards/Animals/elephant.png",
    "cards/Animals/lion.png",   "cards/Animals/monkey.png",  "cards/Animals/panda.png",
    "cards/Animals/rabbit.png", "cards/Animals/tiger.png",   "cards/Animals/duck.png",
    "cards/Animals/frog.png",   "cards/Animals/giraffe.png", "cards/Animals/horse.png"};

inline const char* profilePicture(int index) {
    return kProfilePictures[index >= 0 && index < slate::record::kPictureCount ? index : 0];
}

// The class names in the order of the class buttons ("SelectedClass" holds the position).
inline constexpr std::array<const char*, 3> kGrades{"Nursery", "LKG", "UKG"};
int gradeIndex(const std::string& grade); // -1 when none

// The name a grown-up sees: the child's own, or "Child 2" while it has none.
std::string shownName(slate::Engine& engine, const slate::record::Child& child, int position);

slate::record::LearningRecord* recordOf(slate::Engine& engine);

} // namespace progress
