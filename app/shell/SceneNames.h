#pragma once
// Small helpers the shell components share for checking scene names before moving.
#include <string>

namespace slate {
class Engine;
}

namespace shell {
// True if a scene of that name can be loaded (its file exists in content/scenes).
bool sceneExists(const slate::Engine& engine, const std::string& name);
} // namespace shell
