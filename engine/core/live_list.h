#pragma once
#include <vector>

namespace slate {

// The components of one kind that are awake now, in every engine of the process. The list is never
// destroyed: an engine held by a static (a tool's or a fuzz target's world) is torn down during
// static destruction, and its components still take themselves off the list then.
template <class T> std::vector<T*>& liveList() {
    static auto* list = new std::vector<T*>();
    return *list;
}

} // namespace slate
