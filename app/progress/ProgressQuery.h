#pragma once
// What the progress screen shows for one child, read on the storage worker from the raw events
// and the daily summaries of older ones. The rules are stated here, once:
//  - a tracing item is "can do it" once it was completed without a restart on two different
//    days, "practising" once tried at all, else "not tried";
//  - "Practise next": items that went wrong in the last 7 days and are not yet "can do it"
//    (latest first), then items practised but not seen for longest, then items not tried yet
//    in the menu's order; five in all.
#include "engine/record/record_store.h"

#include <cstdint>
#include <string>
#include <vector>

namespace progress {

enum class ItemState { NotTried = 0, Practising = 1, CanDo = 2 };

struct ItemProgress {
    std::string item; // "capital:A", "small:a", "number:7"
    ItemState state = ItemState::NotTried;
    int tries = 0;
    int restarts = 0;
    double seconds = 0;
    int lastDay = 0; // yyyymmdd, 0 when never
};

struct QuizMiss {
    std::string item; // the right answer that was missed
    int wrong = 0;
    std::string picture;
};

struct ActivityTotal {
    std::string activity;
    int played = 0; // games, or answers for the quizzes
    int best = 0;   // best score (match three), or right answers (quizzes)
    double seconds = 0;
};

struct ProgressData {
    std::vector<ItemProgress> items;  // every tracing item in the menu's order
    std::vector<QuizMiss> quizMisses; // most often wrong first, at most five
    std::vector<float> minutesPerDay; // the last 14 days, oldest first
    std::vector<int> dayLabels;       // their days (yyyymmdd)
    std::vector<float> learntPerWeek; // items reaching "can do it" in each of the last 8 weeks
    std::vector<std::string> practiseNext;
    std::vector<ActivityTotal> totals;
};

// Every tracing item in the menu's order: 26 capitals, 26 small letters, numbers 0 to 100.
const std::vector<std::string>& tracingItems();
// The letter or number an item name shows ("capital:A" -> "A").
inline std::string itemText(const std::string& item) {
    auto colon = item.find(':');
    return colon == std::string::npos ? item : item.substr(colon + 1);
}

ProgressData queryProgress(slate::record::RecordStore& store, std::int64_t child, std::int64_t nowMs);
// The days an item was practised, oldest first (read when a grown-up asks for its history).
std::vector<int> itemDays(slate::record::RecordStore& store, std::int64_t child, const std::string& item);

} // namespace progress
