/*
 * Runs two square slides around a scene change. At scene start one square is parked off screen and
 * the other begins sliding away; GotoScene then starts a routine that slides the parked square in,
 * waits, and loads the named scene. A missing square is logged and skipped, and the load still
 * happens.
 */
#include "shell/SceneMover.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "shell/ScreenSize.h"

void SceneMover::start() {
    auto [w, h] = shell::screenSize(engine());
    TransitionSquareIn = engine().findWithTag("InTrans");
    if (TransitionSquareIn)
        TransitionSquareIn->transform().setPosition(
            {static_cast<float>(-2 * w), static_cast<float>(h / 2), 0.f});
    else
        slate::log::error("SceneMover: no active object tagged \"InTrans\" in the scene.");
    TransitionSquare = engine().findWithTag("OutTrans");
    if (TransitionSquare)
        slate::tween::moveX(*TransitionSquare, static_cast<float>(-2 * w), transitionTime,
                            slate::Ease::Linear);
    else
        slate::log::error("SceneMover: no active object tagged \"OutTrans\" in the scene.");
}

void SceneMover::GotoScene(std::string SceneName) {
    startRoutine(Transition(std::move(SceneName)));
}

// The name is held by value because the routine is still using it after GotoScene has returned.
slate::Routine SceneMover::Transition(std::string sceneName) {
    if (TransitionSquareIn) {
        auto [w, h] = shell::screenSize(engine());
        slate::tween::moveX(*TransitionSquareIn, static_cast<float>(w / 2), transitionTime,
                            slate::Ease::Linear);
    }
    // One second longer than the slide, so the square is at rest before the load: a transitionTime
    // of 0.5 waits 1.5 seconds.
    co_await slate::WaitSeconds{transitionTime + 1.0f};
    engine().loadScene(sceneName);
}

void SceneMover::reflect(slate::TypeBuilder<SceneMover>& t) {
    t.field("TransitionSquare", &SceneMover::TransitionSquare);
    t.field("TransitionSquareIn", &SceneMover::TransitionSquareIn);
    t.field("transitionTime", &SceneMover::transitionTime);
    t.method("GotoScene", &SceneMover::GotoScene);
}
