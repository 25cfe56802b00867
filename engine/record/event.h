#pragma once
// One thing that happened in an activity. The columns every activity has (what, which item,
// how it ended, how long, the main count) are columns of their own, so the progress view can
// sum and group them; the few measures one activity alone has go into `data`, a small JSON
// object built with with().
//
// Builders below give each activity's events their fixed names; use them rather than
// spelling the strings, so the progress view and the CSV columns stay right.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace slate::record {

struct Event {
    std::string activity; // "tracing", "quiz", "memory", "puzzle", "match3", "matching", "ar"
    std::string kind;     // "stroke", "item", "answer", "game", "pair", "model"
    std::string item;     // "capital:A", "small:b", "number:12"; a question; a picture; a model
    std::string outcome;  // "completed", "wrong start", "right", "wrong", "finished", ...
    double seconds = 0;   // how long it took
    int count = 0;        // the activity's main count: restarts, turns, taps, moves, wrong choices
    std::string data;     // a JSON object ("" for none)

    Event& with(std::string_view key, double value);
    Event& with(std::string_view key, std::int64_t value);
    Event& with(std::string_view key, int value) { return with(key, static_cast<std::int64_t>(value)); }
    Event& with(std::string_view key, bool value);
    Event& with(std::string_view key, std::string_view value);
    Event& with(std::string_view key, const char* value) { return with(key, std::string_view(value)); }
};

// Activities and outcomes, as stored.
namespace activity {
inline constexpr const char* Tracing = "tracing";
inline constexpr const char* Quiz = "quiz";
inline constexpr const char* Memory = "memory";
inline constexpr const char* Puzzle = "puzzle";
inline constexpr const char* MatchThree = "match3";
inline constexpr const char* Matching = "matching";
inline constexpr const char* AR = "ar";
} // namespace activity

namespace outcome {
inline constexpr const char* Completed = "completed";
// Why a tracing stroke started again.
inline constexpr const char* WrongStart = "wrong start";
inline constexpr const char* SlidOff = "slid off";
inline constexpr const char* Lifted = "lifted";
inline constexpr const char* Right = "right";
inline constexpr const char* Wrong = "wrong";
inline constexpr const char* Finished = "finished";
inline constexpr const char* Viewed = "viewed";
} // namespace outcome

// "capital:A", "small:a", "number:7": the tracing item's name everywhere in the record.
// `letterCase` is the menu's "capital", "small" or "numbers"/"number".
std::string tracingItem(std::string_view letterCase, std::string_view letterOrNumber);

// A point of a traced shape, in the item's own units; kept with a completed item so the
// progress view can draw the last traced shape small.
struct ShapePoint {
    float x = 0, y = 0;
    bool penDown = true; // false: the pen lifts before this point (a new stroke begins)
};

// One stroke of a tracing item ended: completed, or restarted (WrongStart, SlidOff, Lifted).
// `restarts`: restarts of this stroke so far; `meanDistance`: the finger's mean distance
// from the path, in world units.
Event strokeOutcome(std::string_view item, int stroke, std::string_view how, int restarts, int hints,
                    double seconds, double meanDistance);
// The whole item was traced. `restarts`: over all its strokes. `shape` may be empty.
Event tracingDone(std::string_view item, int restarts, int hints, double seconds, double meanDistance,
                  const std::vector<ShapePoint>& shape = {});
// A quiz question answered. `question` is what was asked (the letter or number); `answer` the
// button chosen.
Event quizAnswer(std::string_view game, std::string_view question, std::string_view answer, bool right,
                 bool firstTry, double seconds);
// `cards`: how many cards were dealt (the grid's size); `turns`: pairs of cards turned over.
Event memoryGame(int cards, int turns, int pairs, double seconds);
Event puzzleGame(std::string_view picture, int taps, double seconds);
Event matchThreeGame(int score, int moves, double seconds);
// One pair of a matching game settled: how many wrong choices before the right one.
Event pairMatched(std::string_view game, std::string_view pair, int wrongChoices, double seconds);
Event modelViewed(std::string_view model);

// An event as the worker writes it: stamped on the main thread when it was recorded.
struct StampedEvent {
    Event event;
    std::int64_t child = 0; // 0: the device's first child
    std::int64_t at = 0;    // milliseconds since 1970, UTC
};

} // namespace slate::record
