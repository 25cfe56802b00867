#pragma once
// A scene written out as text, one line an object in build order: its path, tag, active flag,
// local position and scale, and its components (type, enabled). Two scenes with the same
// outline were built alike, so tests compare loads of one file made in different ways.
#include "engine/core/scene.h"

#include <cstdio>
#include <string>
#include <typeinfo>

namespace slate::testing {

inline void outlineObject(const GameObject& o, const std::string& parent, std::string& out) {
    const std::string path = parent.empty() ? o.name() : parent + "/" + o.name();
    const Vec3 p = o.transform().localPosition(), s = o.transform().localScale();
    char nums[160];
    std::snprintf(nums, sizeof nums, " (%.4f %.4f %.4f) x(%.4f %.4f %.4f)", p.x, p.y, p.z, s.x, s.y, s.z);
    out += path + " [" + o.tag() + "]" + (o.activeSelf() ? " on" : " off") + nums;
    for (const auto& c : o.components()) {
        const Component& comp = *c;
        out += std::string(" ") + typeid(comp).name() + (comp.enabled() ? "+" : "-");
    }
    out += "\n";
    for (const GameObject* child : o.transform().children())
        outlineObject(*child, path, out);
}

inline std::string sceneOutline(const Scene& scene) {
    std::string out;
    for (const GameObject* root : scene.roots())
        outlineObject(*root, "", out);
    return out;
}

} // namespace slate::testing
