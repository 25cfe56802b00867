/*
 * Builds and edits a stroke's points; callers must pass indexes that exist.
 */
#include "tracing/Path.h"

Path::Path(slate::Vec2 centre)
    : points{{centre.x - 1.f, centre.y},
             {centre.x - 0.35f, centre.y},
             {centre.x + 0.35f, centre.y},
             {centre.x + 1.f, centre.y}} {}

void Path::AddSegment(slate::Vec2 anchorPos) {
    points.push_back(anchorPos);
}

// Neighbours share an end: segment 1 is points 3 to 6, so it needs seven points.
std::array<slate::Vec2, 4> Path::GetPointsInSegment(int i) const {
    return {(*this)[i * 3], (*this)[i * 3 + 1], (*this)[i * 3 + 2], (*this)[i * 3 + 3]};
}

void Path::MovePoint(int i, slate::Vec2 pos) {
    (*this)[i] = pos;
}
