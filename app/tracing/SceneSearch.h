#pragma once
// Finds a scene object by name: a root of that name first, then anywhere below the roots
// (depth first, inactive objects included), like looking an object up by its name alone.
#include "engine/core/scene.h"

#include <string_view>

namespace tracing {

inline slate::GameObject* findInSubtree(slate::GameObject* o, std::string_view name) {
    if (o->isDestroying()) return nullptr;
    if (o->name() == name) return o;
    for (auto* c : o->transform().children())
        if (auto* f = findInSubtree(c, name)) return f;
    return nullptr;
}

inline slate::GameObject* findByName(const slate::Scene& scene, std::string_view name) {
    if (auto* root = scene.find(name)) return root;
    for (auto* r : scene.roots())
        if (auto* f = findInSubtree(r, name)) return f;
    return nullptr;
}

} // namespace tracing
