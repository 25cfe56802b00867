#pragma once
// Right and wrong told by shape and motion as well as colour, so a colour-blind child sees which
// is which: a right answer gets a tick badge and a hop, a wrong one a cross badge and a shake.
// The badge sits inside the upper-right corner of what was chosen (a button, a card, a picture in
// the world) and is drawn over it; the motion ends exactly where the object was.
//
//   shell::showVerdict(button->gameObject(), shell::Verdict::Right);
//   shell::showVerdict(card, shell::Verdict::Wrong, 0.7f); // the cross goes by itself
#include "engine/core/object.h"

namespace shell {

enum class Verdict { Right, Wrong };

inline constexpr const char* kVerdictMarkName = "AnswerMark";
inline constexpr const char* kRightMarkPicture = "pictures/icon_check_green.png";
inline constexpr const char* kWrongMarkPicture = "pictures/icon_cross_red.png";

// Marks `target` and moves it (`move` false: a screen with motions of its own only wants the
// mark); a mark already there is replaced. With `seconds` > 0 the mark goes by itself after
// that long, otherwise it stays until clearVerdict (or the target goes).
void showVerdict(slate::GameObject& target, Verdict verdict, float seconds = 0, bool move = true);
void clearVerdict(slate::GameObject& target);
// The mark on `target` now, or null.
slate::GameObject* verdictMark(const slate::GameObject& target);

} // namespace shell
