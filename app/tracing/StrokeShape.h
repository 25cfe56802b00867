#pragma once
// Judging strokes by their shape, apart from the tracing rules: how far a finger strayed from a
// stroke while tracing it (the measures kept for the learning record), and whether a letter
// written freely from memory matches the item's strokes. Plain functions of points in world
// units of the tracing plane, so they know nothing of alphabets, scenes or input.
#include "engine/core/math.h"

#include <string>
#include <vector>

using StrokePoints = std::vector<slate::Vec2>;

// Distance from p to the polyline (a single point counts as a dot; an empty one is infinitely far).
float distanceToPolyline(slate::Vec2 p, const StrokePoints& line);

// The polyline's points spread evenly every `step` along it (ends kept); a single point stays one.
StrokePoints resample(const StrokePoints& line, float step);

// What is kept for each finished stroke.
struct StrokeMeasure {
    int stroke = 0;          // index of the item's stroke
    float meanDistance = 0;  // of the finger from the stroke, world units
    float worstDistance = 0; // the farthest it strayed
    float seconds = 0;       // from the touch that began it to its last point
    bool reversed = false;   // drawn from its end to its start
    bool helped = false;     // drawn for the child after repeated misses
};

// The mean and worst distance of the finger's way from the stroke; zero for an empty way.
void measureWay(const StrokePoints& way, const StrokePoints& stroke, StrokeMeasure& out);

// How freely written strokes compare with an item. Lengths scale with `tolerance`, the
// distance (world units) that ink may lie from the item's strokes and still be on them.
struct ShapeVerdict {
    enum class Reason { Matches, NoInk, TooSmall, TooBig, PartMissing, StrayInk, EndsAndCorners };
    Reason reason = Reason::NoInk;
    bool accepted() const { return reason == Reason::Matches; }
    float sizeRatio = 0;      // ink's extent over the item's
    float worstCoverage = 0;  // the least covered item stroke's share within tolerance
    float worstPrecision = 0; // the written stroke with the most ink away from the item
    int keyPointsMissed = 0;  // item ends and corners with no end or corner of the ink near them
    // One entry per written stroke: which item stroke it follows and whether it runs backwards.
    std::vector<StrokeMeasure> strokes;
};

struct ShapeJudgeSettings {
    float tolerance = 0.6f;     // world units; the letters are about 5 tall
    float minSizeRatio = 0.7f;  // smaller than this is "too small"
    float maxSizeRatio = 1.45f; // larger is "too big"
    float minCoverage = 0.85f;  // of every item stroke (a missing bar or dot fails)
    float minPrecision = 0.8f;  // of every written stroke (a scribble fails)
    float sampleStep = 0.1f;
    float cornerAngle = 1.05f; // radians of turn (over a short window) that make a corner
};

// Where a shape's strokes end (unless a stroke closes on itself, like an O, whose start is
// anyone's choice) and where they turn sharply: what tells a B from an 8 or a mirrored B when
// the ink lies close to the item everywhere.
StrokePoints keyPoints(const std::vector<StrokePoints>& strokes, const ShapeJudgeSettings& settings = {});

// Any order and direction of the written strokes, and any split or join of them, is judged by
// the shape alone: the ink, moved so that its extent is centred where the item's is, must cover
// every item stroke, keep to them, and have an end or a corner near each of the item's. Size
// is not corrected: a letter far too small or too big is refused even when its shape is right.
ShapeVerdict judgeShape(const std::vector<StrokePoints>& item, const std::vector<StrokePoints>& written,
                        const ShapeJudgeSettings& settings = {});

const char* reasonText(ShapeVerdict::Reason r);
