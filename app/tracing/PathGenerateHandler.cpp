#include "tracing/PathGenerateHandler.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "tracing/PathDrawer.h"

using namespace slate;

Handle<PathGenerateHandler> PathGenerateHandler::Instance;

void PathGenerateHandler::awake() {
    // A trace item whose strokes break the rules the tracing relies on (a missing path object,
    // fewer than two points) would be shown but could never be finished: hide it instead and
    // leave no current handler, so the other parts report their own "not ready" lines.
    for (int i = 0; i < pathCount(); ++i) {
        GameObject* o = pathAt(i);
        PathDrawer* drawer = o ? o->getComponent<PathDrawer>() : nullptr;
        std::string problem;
        if (!drawer)
            problem = log::format("path {0} is missing or has no PathDrawer", i);
        else if (drawer->path.NumPoints() < 2)
            problem =
                log::format("path {0} has {1} points (at least 2 are needed)", i, drawer->path.NumPoints());
        if (problem.empty()) continue;
        log::error("Trace item " + gameObject().name() + " cannot be shown: " + problem + ".");
        Instance = nullptr;
        gameObject().setActive(false);
        return;
    }
    Instance = this;
}

void PathGenerateHandler::onDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

GameObject* PathGenerateHandler::pathAt(int i) const {
    if (i < 0 || i >= pathCount()) return nullptr;
    return myListOfPaths[static_cast<size_t>(i)].get();
}

void PathGenerateHandler::GenerateLine() {
    GameObject* copy = scene().instantiate(LinePathPrefab, Spawnpoint.get());
    if (!copy) return; // the scene already logged why
    copy->transform().setParent(&gameObject(), true);
    theCurrentNumber = pathCount();
    myListOfPaths.emplace_back(copy);
    theCurrentNumber += 1;
    if (auto* drawer = copy->getComponent<PathDrawer>()) drawer->MyCurrentNumber = theCurrentNumber;
}

void PathGenerateHandler::RemovePath(int itemNum) {
    if (itemNum < 0 || itemNum >= pathCount()) {
        log::warn("Invalid path index specified for removal.");
        return;
    }
    GameObject* doomed = myListOfPaths[static_cast<size_t>(itemNum)].get();
    myListOfPaths.erase(myListOfPaths.begin() + itemNum);
    if (doomed) scene().destroyImmediate(doomed);
    theCurrentNumber = pathCount();
    for (int i = 0; i < pathCount(); ++i)
        if (GameObject* o = pathAt(i))
            if (auto* drawer = o->getComponent<PathDrawer>()) drawer->MyCurrentNumber = i + 1;
}
