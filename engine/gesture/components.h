#pragma once
namespace slate {
class Registry;
}

namespace slate {
// Every component of this layer, by the name scene files use.
void registerGestureComponents(Registry& registry);
} // namespace slate
