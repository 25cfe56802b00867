#pragma once
// Work the app wants done once at launch, before the first scene loads (e.g. the frame rate).
#include <functional>
#include <vector>

namespace slate {

class Engine;

inline std::vector<std::function<void(Engine&)>>& launchHooks() {
    static std::vector<std::function<void(Engine&)>> hooks;
    return hooks;
}
inline bool addLaunchHook(std::function<void(Engine&)> fn) {
    launchHooks().push_back(std::move(fn));
    return true;
}
inline void runLaunchHooks(Engine& e) {
    for (auto& h : launchHooks())
        h(e);
}

} // namespace slate
