#pragma once
// The components of one kind that are awake in one engine (cameras, canvases, masks, model
// renderers), kept by that engine (Engine::live<T>()): no component sees another engine's, and
// the list outlives every component on it because the engine ends its scenes first.
//
//   class Camera : public Component {
//       void awake() override { live_.join(engine().live<Camera>(), this); }
//       void onDestroy() override { live_.leave(); }
//       LiveEntry<Camera> live_; // leaves on destruction too
//   };
#include <algorithm>
#include <iterator>
#include <vector>

namespace slate {

template <class T> class LiveEntry {
  public:
    LiveEntry() = default;
    LiveEntry(const LiveEntry&) = delete;
    LiveEntry& operator=(const LiveEntry&) = delete;
    ~LiveEntry() { leave(); }

    // Appends `self` once; a second join before leave() changes nothing.
    void join(std::vector<T*>& list, T* self) {
        if (list_) return;
        list_ = &list;
        self_ = self;
        list.push_back(self);
    }
    void leave() {
        if (!list_) return;
        // Entries usually go newest first (stamps, a scene's objects): search from the back.
        auto it = std::find(list_->rbegin(), list_->rend(), self_);
        if (it != list_->rend()) list_->erase(std::next(it).base());
        list_ = nullptr;
    }
    bool joined() const { return list_ != nullptr; }

  private:
    std::vector<T*>* list_ = nullptr;
    T* self_ = nullptr;
};

} // namespace slate
