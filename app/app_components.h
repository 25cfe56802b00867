#pragma once
namespace slate {
class Registry;
}

// Every app subsystem's components and launch hooks. A new subsystem adds its own
// register…Components call here; a scene naming a component nobody registered fails to load with
// "unknown component type".
void registerAppComponents(slate::Registry& registry);
