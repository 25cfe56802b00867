#pragma once
// Keeps exactly one path object of the trace item active: the current one.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class PathDrawer;

class PathTracingHandler : public slate::Component {
  public:
    static slate::Handle<PathTracingHandler> Instance;

    int currentPathIndex = 0;

    void ResetTracing();
    void UpdatePathState(int pathIndex);

    static void reflect(slate::TypeBuilder<PathTracingHandler>& t) {
        t.method("ResetTracing", &PathTracingHandler::ResetTracing);
        t.method("UpdatePathState", &PathTracingHandler::UpdatePathState);
    }

    void awake() override;
    void start() override;
    void onDestroy() override;

    PathDrawer* activeDrawer() const { return _pathDrawer.get(); }

  private:
    void ActivatePath(int index);
    void DeactivateAllPaths();
    void InitializePaths();
    slate::Routine StartUp();

    slate::Handle<PathDrawer> _pathDrawer;
    bool duplicate_ = false; // a later copy that is on its way out
};
