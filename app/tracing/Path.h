#pragma once
// One stroke of a trace item: its points in tracing order, in world units of the tracing
// plane. Point 0 is where the child starts, the last point where the stroke ends.
#include "engine/core/math.h"
#include "engine/core/registry.h"

#include <array>
#include <vector>

class Path {
  public:
    std::vector<slate::Vec2> points;

    Path() = default;
    // The editing start shape: four points on a horizontal line through the centre.
    explicit Path(slate::Vec2 centre);

    slate::Vec2& operator[](int i) { return points[static_cast<size_t>(i)]; }
    const slate::Vec2& operator[](int i) const { return points[static_cast<size_t>(i)]; }

    int NumPoints() const { return static_cast<int>(points.size()); }
    // A segment is four consecutive points sharing its ends with its neighbours.
    int NumSegments() const { return (NumPoints() - 4) / 3 + 1; }

    void AddSegment(slate::Vec2 anchorPos);
    std::array<slate::Vec2, 4> GetPointsInSegment(int i) const;
    void MovePoint(int i, slate::Vec2 pos);
};

// Scene files write a path as its list of points: [[x, y], ...] (or {"points": [...]}).
template <> struct slate::FieldCodec<Path> {
    static bool read(const Setting& j, Path& v, LoadContext& ctx, std::string& err) {
        Setting pts = j.contains("points") ? j["points"] : j;
        return FieldCodec<std::vector<Vec2>>::read(pts, v.points, ctx, err);
    }
};
