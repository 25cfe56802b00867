/*
 * Switches the trace item's path objects so that no more than the current one is active, and
 * remembers that one's PathDrawer for activeDrawer(). Startup waits for the scene to settle, then
 * goes through InitializePaths to ActivatePath(0); UpdatePathState and ResetTracing later end in
 * the same ActivatePath. The list belongs to the PathGenerateHandler, which is looked up again on
 * each call because it can be null or replaced.
 */
#include "tracing/PathTracingHandler.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "tracing/PathDrawer.h"
#include "tracing/PathGenerateHandler.h"

using namespace slate;

Handle<PathTracingHandler> PathTracingHandler::Instance;

void PathTracingHandler::awake() {
    if (Instance && Instance.get() != this) {
        log::error("Multiple instances of PathTracingHandler detected. Destroying duplicate.");
        // Destroys are carried out later in the frame, so start() may still run on this copy; the
        // flag keeps it from starting a second setup.
        duplicate_ = true;
        scene().destroy(&gameObject());
        return;
    }
    Instance = this;
}

void PathTracingHandler::onDestroy() {
    // A duplicate going away must not clear the handle of the instance that stays.
    if (Instance.get() == this) Instance = nullptr;
}

void PathTracingHandler::start() {
    if (duplicate_) return;
    startRoutine(StartUp());
}

Routine PathTracingHandler::StartUp() {
    // One frame lets the other components wake. The wait after it happens once; if there is still
    // no handler, InitializePaths logs a warning and nothing retries.
    co_await NextFrame{};
    // The trace item may come alive a moment later than this component: give it one more try.
    if (!PathGenerateHandler::Instance) co_await WaitSeconds{0.1f};
    InitializePaths();
}

void PathTracingHandler::DeactivateAllPaths() {
    auto* handler = PathGenerateHandler::Instance.get();
    if (!handler) return;
    for (int i = 0; i < handler->pathCount(); ++i)
        if (GameObject* o = handler->pathAt(i)) o->setActive(false);
}

void PathTracingHandler::InitializePaths() {
    auto* handler = PathGenerateHandler::Instance.get();
    if (!handler) {
        log::warn("PathGenerateHandler.Instance is null");
        return;
    }
    if (handler->pathCount() == 0) {
        log::warn("No paths available in myListOfPaths");
        return;
    }
    DeactivateAllPaths();
    currentPathIndex = 0;
    ActivatePath(0);
    log::info(log::format("Initialized paths: Total paths = {0}, Active path = 0", handler->pathCount()));
}

void PathTracingHandler::ActivatePath(int index) {
    auto* handler = PathGenerateHandler::Instance.get();
    if (!handler || index < 0 || index >= handler->pathCount()) {
        log::warn(log::format("Cannot activate path {0}: Invalid path or handler state", index));
        return;
    }
    DeactivateAllPaths();
    currentPathIndex = index;
    GameObject* path = handler->pathAt(index);
    // The handle is replaced even when the path is missing or has no drawer, so activeDrawer()
    // then gives null and not the previous stroke.
    _pathDrawer = path ? path->getComponent<PathDrawer>() : nullptr;
    if (_pathDrawer) {
        path->setActive(true);
        log::info(
            log::format("Activated path {0} with {1} points.", index + 1, _pathDrawer->path.NumPoints()));
    } else {
        log::warn(log::format("No PathDrawer component found on path {0}", index));
    }
}

void PathTracingHandler::ResetTracing() {
    log::info("Resetting path tracing...");
    currentPathIndex = 0;
    auto* handler = PathGenerateHandler::Instance.get();
    if (handler && handler->pathCount() > 0) {
        DeactivateAllPaths();
        ActivatePath(0);
    } else {
        log::warn("Cannot reset tracing: PathGenerateHandler not ready");
    }
}

void PathTracingHandler::UpdatePathState(int pathIndex) {
    auto* handler = PathGenerateHandler::Instance.get();
    if (handler && pathIndex >= 0 && pathIndex < handler->pathCount())
        ActivatePath(pathIndex);
    else
        log::warn(log::format("Cannot update path state for index {0}: Invalid state", pathIndex));
}
