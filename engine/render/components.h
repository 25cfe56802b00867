#pragma once
namespace slate {
class Registry;
}

namespace slate::render {
// Every component of this layer, by the name scene files use.
void registerRenderComponents(Registry& registry);
} // namespace slate::render
