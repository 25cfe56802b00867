/*
 * Judges a choice by list index, so the columns must stay unshuffled.
 */
#include "matching/MatchManager.h"

bool MatchManager::IsCorrect() const {
    int n = static_cast<int>(matchItems.size());
    if (selectedA >= n || selectedB >= n) return false;
    return matchItems[selectedA].itemB == matchItems[selectedB].itemB;
}
