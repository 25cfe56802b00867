#pragma once
namespace slate {
class Registry;
}

// Every component of this subsystem, by the name scene files use.
void registerProgressComponents(slate::Registry& registry);
