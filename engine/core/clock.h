#pragma once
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

    // Called by the engine once at the start of each frame with the measured real time.
    void advance(double realDelta) {
        double dt = isFixed() ? fixedStep_ : realDelta;
        if (dt < 0) dt = 0;
        if (!isFixed() && dt > 0.25) dt = 0.25; // a stall (debugger, load) must not teleport things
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
    double delta_ = 0;
    double time_ = 0;
    long long frame_ = 0;
};

} // namespace slate
