#pragma once
namespace slate {
class Registry;
}

// Every component of this subsystem, by the name scene files use.
void registerPuzzleComponents(slate::Registry& registry);
