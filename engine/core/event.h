#pragma once
// Subscriber lists with explicit add/remove. A listener may carry its owner's lifetime
// token; once the owner is gone the listener is skipped and dropped, so a destroyed
// component is never called back.
#include "engine/core/owner.h"

#include <functional>
#include <memory>
#include <vector>

namespace slate {

using ListenerId = int;

template <class... Args> class Event {
  public:
    ListenerId addListener(std::function<void(Args...)> fn, std::weak_ptr<void> owner = {}) {
        ListenerId id = nextId_++;
        listeners_.push_back({id, std::move(fn), OwnerGuard(std::move(owner))});
        return id;
    }
    void removeListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void removeAllListeners() { listeners_.clear(); }
    int listenerCount() const {
        int n = 0;
        for (auto& e : listeners_)
            if (e.owner.alive()) ++n;
        return n;
    }
    // Listeners added while invoking are not called this time.
    void invoke(Args... args) {
        auto snapshot = listeners_;
        for (auto& e : snapshot) {
            if (!e.owner.alive()) continue;
            if (!contains(e.id)) continue; // removed by an earlier listener
            e.fn(args...);
        }
        std::erase_if(listeners_, [](const Entry& e) { return !e.owner.alive(); });
    }

  private:
    struct Entry {
        ListenerId id;
        std::function<void(Args...)> fn;
        OwnerGuard owner; // without a token the listener lives until removed
    };
    bool contains(ListenerId id) const {
        for (auto& e : listeners_)
            if (e.id == id) return true;
        return false;
    }
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

} // namespace slate
