#pragma once
// Runs the launch hooks the subsystems added to the engine's registry (Registry::addLaunchHook),
// once, before the first scene loads.
namespace slate {

class Engine;

void runLaunchHooks(Engine& engine);

} // namespace slate
