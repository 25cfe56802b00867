/*
 * Turns finished activities into Event values for the learning record. Each builder fills the
 * shared columns, and measures of its own go into `data` through with(). Every with() leaves
 * `data` a closed JSON object, which the next call reopens by overwriting the last brace, so
 * `data` set by hand must be empty or end with a member and '}'. Nothing looks for a key used
 * twice.
 */
#include "engine/record/event.h"

#include <cmath>
#include <cstdio>

namespace slate::record {

namespace {

void appendJsonString(std::string& out, std::string_view s) {
    out += '"';
    // Unsigned matters: as signed chars, UTF-8 bytes from 0x80 up would be negative, pass the c <
    // 0x20 test and be escaped instead of copied.
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// Opens the object or adds a comma, then the key.
void appendKey(std::string& data, std::string_view key) {
    // with("stroke", 2) on empty data gives {"stroke":2}; with("hints", 1) then turns the brace
    // into a comma: {"stroke":2,"hints":1}.
    if (data.empty())
        data = "{";
    else
        data.back() = ','; // the closing brace makes room for the next member
    appendJsonString(data, key);
    data += ':';
}

// Six significant digits: 0.123456789 is stored as 0.123457, 1234567 as 1.23457e+06.
std::string number(double v) {
    if (!std::isfinite(v)) return "null"; // JSON has no infinities
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

} // namespace

Event& Event::with(std::string_view key, double value) {
    appendKey(data, key);
    data += number(value);
    data += '}';
    return *this;
}

Event& Event::with(std::string_view key, std::int64_t value) {
    appendKey(data, key);
    data += std::to_string(value);
    data += '}';
    return *this;
}

Event& Event::with(std::string_view key, bool value) {
    appendKey(data, key);
    data += value ? "true" : "false";
    data += '}';
    return *this;
}

Event& Event::with(std::string_view key, std::string_view value) {
    appendKey(data, key);
    appendJsonString(data, value);
    data += '}';
    return *this;
}

// Only "numbers" is rewritten, so ("numbers", "12") and ("number", "12") both give "number:12" and
// group as one item.
std::string tracingItem(std::string_view letterCase, std::string_view letterOrNumber) {
    std::string c(letterCase);
    if (c == "numbers") c = "number";
    return c + ":" + std::string(letterOrNumber);
}

Event strokeOutcome(std::string_view item, int stroke, std::string_view how, int restarts, int hints,
                    double seconds, double meanDistance) {
    Event e{activity::Tracing, "stroke", std::string(item), std::string(how), seconds, restarts, {}};
    // Most strokes need no hint: a zero is left out (the file holds a year of these).
    e.with("stroke", stroke);
    if (hints) e.with("hints", hints);
    e.with("distance", meanDistance);
    return e;
}

Event tracingDone(std::string_view item, int restarts, int hints, double seconds, double meanDistance,
                  const std::vector<ShapePoint>& shape) {
    Event e{activity::Tracing, "item", std::string(item), outcome::Completed, seconds, restarts, {}};
    // Hints are written here even when zero, unlike in strokeOutcome.
    e.with("hints", hints).with("distance", meanDistance);
    if (!shape.empty()) {
        // "x,y x,y|x,y": '|' lifts the pen. A few hundred points draw a thumbnail; more only
        // make the file grow, so long shapes keep every n-th point.
        const std::size_t kMaxPoints = 240;
        // Rounded up: 240 points give step 1, 241 give 2, 600 give 3. The empty check above keeps
        // the step from being 0, which would break the modulo below.
        const std::size_t stepBy = (shape.size() + kMaxPoints - 1) / kMaxPoints;
        std::string text;
        char buf[48];
        for (std::size_t i = 0; i < shape.size(); ++i) {
            const ShapePoint& p = shape[i];
            // The first and last point of each stroke stay whatever the step, so thinning doesn't
            // shorten strokes; the result can therefore hold somewhat more than kMaxPoints.
            const bool keep = i % stepBy == 0 || !p.penDown || i + 1 == shape.size() ||
                              (i + 1 < shape.size() && !shape[i + 1].penDown);
            if (!keep || !std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            // The separator comes before a point, so the first one written has none: (0,0), (1,0),
            // then (5,5) with penDown false gives "0.00,0.00 1.00,0.00|5.00,5.00".
            if (!text.empty()) text += p.penDown ? ' ' : '|';
            std::snprintf(buf, sizeof buf, "%.2f,%.2f", static_cast<double>(p.x), static_cast<double>(p.y));
            text += buf;
        }
        e.with("shape", text);
    }
    return e;
}

Event quizAnswer(std::string_view game, std::string_view question, std::string_view answer, bool right,
                 bool firstTry, double seconds) {
    // The count column holds wrong tries as far as they are known: 0 for a first try, 1 for any
    // later one.
    Event e{
        activity::Quiz,   "answer", std::string(question), right ? outcome::Right : outcome::Wrong, seconds,
        firstTry ? 0 : 1, {}};
    e.with("game", game).with("answer", answer);
    return e;
}

Event memoryGame(int cards, int turns, int pairs, double seconds) {
    Event e{
        activity::Memory, "game", std::to_string(cards) + " cards", outcome::Finished, seconds, turns, {}};
    e.with("pairs", pairs);
    return e;
}

Event puzzleGame(std::string_view picture, int taps, double seconds) {
    return Event{activity::Puzzle, "game", std::string(picture), outcome::Finished, seconds, taps, {}};
}

Event matchThreeGame(int score, int moves, double seconds) {
    Event e{activity::MatchThree, "game", "", outcome::Finished, seconds, moves, {}};
    e.with("score", score);
    return e;
}

// Right means no wrong choice at all; a pair found after two wrong ones is stored as Wrong with
// count 2.
Event pairMatched(std::string_view game, std::string_view pair, int wrongChoices, double seconds) {
    Event e{activity::Matching,
            "pair",
            std::string(pair),
            wrongChoices == 0 ? outcome::Right : outcome::Wrong,
            seconds,
            wrongChoices,
            {}};
    e.with("game", game);
    return e;
}

Event modelViewed(std::string_view model) {
    return Event{activity::AR, "model", std::string(model), outcome::Viewed, 0, 0, {}};
}

} // namespace slate::record
