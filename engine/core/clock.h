#pragma once
#include <algorithm>
#include <chrono>

namespace slate {

// The one source of time. In real mode the platform measures each frame; in fixed mode
// every frame advances by the same step, so test runs replay exactly.
class Clock {
  public:
    void setFixedStep(double seconds) { fixedStep_ = seconds; }
    double fixedStep() const { return fixedStep_; }
    bool isFixed() const { return fixedStep_ > 0; }

    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int targetFrameRate() const { return targetFrameRate_; }

    // The next real-time step may be as long as `seconds`: the loop waited that long on
    // purpose (nothing was due), so the time counts.
    void allowLongerStep(double seconds) { allowed_ = seconds; }

    // Called by the engine once at the start of each frame with the measured real time.
    void advance(double realDelta) {
        double dt = isFixed() ? fixedStep_ : realDelta;
        if (dt < 0) dt = 0;
        // A stall (debugger, load) must not teleport things.
        if (!isFixed() && dt > std::max(0.25, allowed_ + 0.05)) dt = std::max(0.25, allowed_ + 0.05);
        allowed_ = 0;
        delta_ = dt;
        time_ += dt;
        ++frame_;
    }

    float deltaTime() const { return static_cast<float>(delta_); }
    double time() const { return time_; }
    long long frameCount() const { return frame_; }

  private:
    double fixedStep_ = 0;
    int targetFrameRate_ = -1;
    double allowed_ = 0;
    double delta_ = 0;
    double time_ = 0;
    long long frame_ = 0;
};

} // namespace slate
