#pragma once
// Component of a path object: owns the stroke's points, the line that can draw them while
// the content is authored, and the edge collider along them that the pointer overlaps.
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "tracing/Path.h"

#include <vector>

namespace slate::render {
class LineRenderer;
}

class PathDrawer : public slate::Component {
  public:
    Path path;
    slate::Handle<slate::render::LineRenderer> myLineRenderer;
    int MyCurrentNumber = 0;
    std::vector<float> pointsDistance;

    // Authoring operations.
    void CreatePath();
    void DrawPath(const std::vector<slate::Vec2>& points);

    static void reflect(slate::TypeBuilder<PathDrawer>& t) {
        t.field("path", &PathDrawer::path);
        t.field("MyCurrentNumber", &PathDrawer::MyCurrentNumber);
        t.method("CreatePath", &PathDrawer::CreatePath);
    }

    void start() override;
};
