/*
 * Compares strokes as plain polylines. The base is the distance from a point to a segment, from
 * which distanceToPolyline, measureWay and the tolerance tests are built; resample makes spacing
 * even so that counting samples amounts to measuring length. judgeShape drops broken points,
 * centres the ink on the item, pairs strokes, then measures coverage, precision and key points
 * before it picks one reason. It works on its own copy of the ink and keeps no state between
 * calls.
 */
#include "tracing/StrokeShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

using slate::Vec2;

namespace {

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    // A segment of no length has no direction to project on and would divide by zero, so it is
    // treated as a dot.
    if (len2 <= 0) return Vec2::distance(p, a);
    // t is where p falls along the segment, held between its ends. For a = (0,0), b = (2,0), p =
    // (5,4), t is 10/4 = 2.5, held to 1, so the distance is taken from b and is 5.
    float t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f);
    return Vec2::distance(p, a + ab * t);
}

bool finite(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

struct Box {
    // The corners start inverted so that the first point added sets both. The centre and extent
    // mean nothing before that; judgeShape returns before it reads a box without points.
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    bool empty = true;
    void add(Vec2 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        empty = false;
    }
    Vec2 centre() const { return (lo + hi) * 0.5f; }
    // The larger side: a thin letter (I, l, 1) still has a size.
    float extent() const { return std::max(hi.x - lo.x, hi.y - lo.y); }
};

float nearest(Vec2 p, const std::vector<StrokePoints>& lines) {
    float best = std::numeric_limits<float>::infinity();
    for (const auto& l : lines)
        best = std::min(best, distanceToPolyline(p, l));
    return best;
}

} // namespace

float distanceToPolyline(Vec2 p, const StrokePoints& line) {
    if (line.empty()) return std::numeric_limits<float>::infinity();
    if (line.size() == 1) return Vec2::distance(p, line[0]);
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i + 1 < line.size(); ++i)
        best = std::min(best, segmentDistance(p, line[i], line[i + 1]));
    return best;
}

StrokePoints resample(const StrokePoints& line, float step) {
    StrokePoints out;
    if (line.empty()) return out;
    out.push_back(line[0]);
    // A step of zero or less would never get past the end of a segment in the loop below, so the
    // line is returned unchanged; NaN is caught too.
    if (!(step > 0)) return line;
    float carried = 0; // length walked since the last sample
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        Vec2 a = line[i], b = line[i + 1];
        float len = Vec2::distance(a, b);
        if (!(len > 0)) continue;
        // Spacing runs on across the corners. With step 1 and two segments of 1.5, the first gives
        // a sample at 1 and carries 0.5; the second starts at 0.5 and gives samples at 2 and 3
        // along the whole line.
        float at = step - carried;
        while (at <= len) {
            out.push_back(a + (b - a) * (at / len));
            at += step;
        }
        carried = len - (at - step);
    }
    // The true end is kept even if the last gap is shorter than a step, unless a sample already
    // lies on it.
    if (line.size() > 1 && Vec2::distance(out.back(), line.back()) > 1e-4f) out.push_back(line.back());
    return out;
}

// Writes only the two distances and leaves the other fields of out alone. The mean is per point,
// not per length, so a way with crowded points leans towards them; judgeShape resamples first for
// that reason.
void measureWay(const StrokePoints& way, const StrokePoints& stroke, StrokeMeasure& out) {
    out.meanDistance = out.worstDistance = 0;
    if (way.empty() || stroke.empty()) return;
    double sum = 0;
    for (Vec2 p : way) {
        float d = distanceToPolyline(p, stroke);
        sum += d;
        out.worstDistance = std::max(out.worstDistance, d);
    }
    out.meanDistance = static_cast<float>(sum / static_cast<double>(way.size()));
}

StrokePoints keyPoints(const std::vector<StrokePoints>& strokes, const ShapeJudgeSettings& s) {
    StrokePoints out;
    const float closedWithin = 0.3f;
    // Samples on each side over which a turn is measured: 0.3 / 0.1 = 3 by default, and at least 1
    // for coarse steps.
    const int window = std::max(1, static_cast<int>(std::lround(0.3f / s.sampleStep)));
    for (const auto& st : strokes) {
        StrokePoints r = resample(st, s.sampleStep);
        if (r.empty()) continue;
        if (r.size() == 1) {
            out.push_back(r[0]); // a dot is all end
            continue;
        }
        if (Vec2::distance(r.front(), r.back()) > closedWithin) {
            out.push_back(r.front());
            out.push_back(r.back());
        }
        for (int i = window; i + window < static_cast<int>(r.size()); ++i) {
            Vec2 a = r[static_cast<size_t>(i)] - r[static_cast<size_t>(i - window)];
            Vec2 b = r[static_cast<size_t>(i + window)] - r[static_cast<size_t>(i)];
            float t = std::fabs(Vec2::turn(a, b));
            // Left and right turns count alike. One corner can add several neighbours: with the
            // default settings a right angle on a sample turns 1.57 there and about 1.11 one
            // sample to either side, all above 1.05, so it gives three key points.
            if (t >= s.cornerAngle) out.push_back(r[static_cast<size_t>(i)]);
        }
    }
    return out;
}

ShapeVerdict judgeShape(const std::vector<StrokePoints>& item, const std::vector<StrokePoints>& written,
                        const ShapeJudgeSettings& s) {
    ShapeVerdict v;
    // Non-finite points (a broken input report) are dropped rather than poisoning the sums.
    std::vector<StrokePoints> ink;
    Box inkBox, itemBox;
    for (const auto& w : written) {
        StrokePoints clean;
        for (Vec2 p : w)
            if (finite(p)) clean.push_back(p);
        if (clean.empty()) continue;
        for (Vec2 p : clean)
            inkBox.add(p);
        ink.push_back(std::move(clean));
    }
    for (const auto& st : item)
        for (Vec2 p : st)
            itemBox.add(p);
    // The untouched verdict says NoInk, and this covers an item without points as well. Past here
    // the item has at least one stroke, which the indexing below relies on.
    if (ink.empty() || itemBox.empty) return v;

    // A dot-sized item (a full stop) has no extent to compare sizes with.
    float itemExtent = std::max(itemBox.extent(), s.tolerance);
    v.sizeRatio = inkBox.extent() / itemExtent;
    // Only the position is corrected, so where the child wrote does not matter but the size still
    // does.
    Vec2 shift = itemBox.centre() - inkBox.centre();
    for (auto& st : ink)
        for (auto& p : st)
            p = p + shift;

    // Which item stroke each written stroke follows, and which way round.
    for (const auto& st : ink) {
        StrokeMeasure m;
        float best = std::numeric_limits<float>::infinity();
        for (size_t k = 0; k < item.size(); ++k) {
            StrokeMeasure trial;
            // The closest stroke by mean distance wins, and the earlier one on a tie. Several
            // written strokes may follow the same item stroke.
            measureWay(resample(st, s.sampleStep), item[k], trial);
            if (trial.meanDistance < best) {
                best = trial.meanDistance;
                m = trial;
                m.stroke = static_cast<int>(k);
            }
        }
        const StrokePoints& target = item[static_cast<size_t>(m.stroke)];
        // Both pairings of the ends are summed and the shorter wins; a tie counts as forward. Ink
        // from (0,5) to (0,0) over a stroke from (0,0) to (0,5) gives forward 10 and backward 0,
        // so it is reversed. This is only recorded and never refuses a letter.
        if (target.size() > 1 && st.size() > 1) {
            float forward =
                Vec2::distance(st.front(), target.front()) + Vec2::distance(st.back(), target.back());
            float backward =
                Vec2::distance(st.front(), target.back()) + Vec2::distance(st.back(), target.front());
            m.reversed = backward < forward;
        }
        // Strokes left without a finite point were dropped, so entries follow the order of ink and
        // may not line up with the indexes of written.
        v.strokes.push_back(m);
    }

    // The minimum is kept, not the average, so well covered strokes cannot hide a missing one.
    // With 51 samples, 44 covered gives 0.863 and passes the default 0.85; 43 gives 0.843 and
    // fails.
    v.worstCoverage = 1;
    for (const auto& st : item) {
        StrokePoints samples = resample(st, s.sampleStep);
        if (samples.empty()) continue;
        int covered = 0;
        for (Vec2 p : samples)
            covered += nearest(p, ink) <= s.tolerance ? 1 : 0;
        v.worstCoverage =
            std::min(v.worstCoverage, static_cast<float>(covered) / static_cast<float>(samples.size()));
    }
    // The same test the other way round. Each ink stroke has at least one point, so its samples
    // are never empty and the division holds.
    v.worstPrecision = 1;
    for (const auto& st : ink) {
        StrokePoints samples = resample(st, s.sampleStep);
        int kept = 0;
        for (Vec2 p : samples)
            kept += nearest(p, item) <= s.tolerance ? 1 : 0;
        v.worstPrecision =
            std::min(v.worstPrecision, static_cast<float>(kept) / static_cast<float>(samples.size()));
    }

    // The ink is already shifted here, so both sets share one position. One ink point may answer
    // for several of the item's.
    StrokePoints wanted = keyPoints(item, s), found = keyPoints(ink, s);
    for (Vec2 k : wanted)
        if (std::none_of(found.begin(), found.end(),
                         [&](Vec2 q) { return Vec2::distance(k, q) <= s.tolerance; }))
            ++v.keyPointsMissed;

    // The first failed test names the reason, so the order matters: wrong size usually spoils
    // coverage too and is the more useful thing to report. The measures are filled in whichever
    // reason is chosen.
    if (v.sizeRatio < s.minSizeRatio)
        v.reason = ShapeVerdict::Reason::TooSmall;
    else if (v.sizeRatio > s.maxSizeRatio)
        v.reason = ShapeVerdict::Reason::TooBig;
    else if (v.worstCoverage < s.minCoverage)
        v.reason = ShapeVerdict::Reason::PartMissing;
    else if (v.worstPrecision < s.minPrecision)
        v.reason = ShapeVerdict::Reason::StrayInk;
    else if (v.keyPointsMissed > 0)
        v.reason = ShapeVerdict::Reason::EndsAndCorners;
    else
        v.reason = ShapeVerdict::Reason::Matches;
    return v;
}

const char* reasonText(ShapeVerdict::Reason r) {
    switch (r) {
    case ShapeVerdict::Reason::Matches:
        return "matches";
    case ShapeVerdict::Reason::NoInk:
        return "nothing written";
    case ShapeVerdict::Reason::TooSmall:
        return "too small";
    case ShapeVerdict::Reason::TooBig:
        return "too big";
    case ShapeVerdict::Reason::PartMissing:
        return "a part is missing";
    case ShapeVerdict::Reason::StrayInk:
        return "ink away from the letter";
    case ShapeVerdict::Reason::EndsAndCorners:
        return "ends and corners elsewhere";
    }
    return "?";
}
