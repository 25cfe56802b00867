#pragma once
namespace slate {
class Registry;
}

namespace slate::platform {
// The engine's own components (sprites, colliders, the UI, the camera picture, ...), one
// register function per layer. The app's start and every test or tool that builds scenes call it
// before the first scene loads.
void registerEngineComponents(Registry& registry);
} // namespace slate::platform
