#pragma once
namespace slate {
class Registry;
}

namespace slate::ui {
// Every component of this layer, by the name scene files use.
void registerUiComponents(Registry& registry);
} // namespace slate::ui
