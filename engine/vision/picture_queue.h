#pragma once
// The pictures on their way from the camera worker to the main thread. A recording's pictures
// queue up and are taken as they fall due; a live camera's matter only while they are the
// newest, and both sides hold to that: the worker replaces a picture not yet taken, and a
// frame takes only the last of those that came. Not locked: the tracking service holds its
// mutex around every call.
#include "engine/vision/vision_types.h"

#include <cstddef>
#include <deque>
#include <vector>

namespace slate::vision {

class PictureQueue {
  public:
    // Worker side.
    void put(TrackedFrame frame, bool live) {
        if (live) pictures_.clear();
        pictures_.push_back(std::move(frame));
    }
    // Main side, a live camera: the newest picture that came (none when none did).
    std::vector<TrackedFrame> takeNewest() {
        std::vector<TrackedFrame> out;
        if (!pictures_.empty()) out.push_back(std::move(pictures_.back()));
        pictures_.clear();
        return out;
    }
    // Main side, a recording: every picture up to index `due`, in order.
    std::vector<TrackedFrame> takeDue(long long due) {
        std::vector<TrackedFrame> out;
        while (!pictures_.empty() && pictures_.front().index <= due) {
            out.push_back(std::move(pictures_.front()));
            pictures_.pop_front();
        }
        return out;
    }

    bool empty() const { return pictures_.empty(); }
    std::size_t size() const { return pictures_.size(); }
    const TrackedFrame& newest() const { return pictures_.back(); }
    void clear() { pictures_.clear(); }

  private:
    std::deque<TrackedFrame> pictures_;
};

} // namespace slate::vision
