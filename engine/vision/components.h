#pragma once
namespace slate {
class Registry;
}

namespace slate::vision {
// Every component of this layer, by the name scene files use.
void registerVisionComponents(Registry& registry);
} // namespace slate::vision
