#pragma once
// Writing an item from memory on blank lines: the child's strokes are inked as they are drawn
// and, once the finger has rested a moment, judged by shape against the item's strokes. A
// match ends the item as a traced one does (win sound, praise, stars); otherwise a gentle
// voice says "Let's look at it together" and the item is shown again with the full guide, to
// be traced as on the first level.
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "tracing/StrokeShape.h"

#include <functional>
#include <optional>
#include <vector>

class FreeWriting : public slate::Component {
  public:
    // Settings
    float restSeconds = 1.6f; // after the last lift, how long before the letter is judged
    float inkWidth = 0.3f;
    slate::Color inkColor{0.23f, 0.18f, 0.36f, 1};
    float maxTouchSize = 2.0f; // world units; wider touches are a palm
    ShapeJudgeSettings judge;
    slate::AudioClip lookTogetherClip;
    slate::Handle<slate::AudioSource> audioSource;

    // What the item is judged against (world points of its strokes), and what to do with the verdict.
    std::vector<StrokePoints> item;
    std::function<void(const ShapeVerdict&)> onJudged;

    const std::vector<StrokePoints>& written() const { return strokes_; }
    std::optional<ShapeVerdict> verdict() const { return verdict_; }
    // Judges what is written now (the rest after the last lift does the same).
    void JudgeNow();
    // Clears the ink and starts over (the restart button).
    void Clear();

    static void reflect(slate::TypeBuilder<FreeWriting>& t) {
        t.field("restSeconds", &FreeWriting::restSeconds);
        t.field("inkWidth", &FreeWriting::inkWidth);
        t.field("inkColor", &FreeWriting::inkColor);
        t.field("maxTouchSize", &FreeWriting::maxTouchSize);
        t.field("lookTogetherClip", &FreeWriting::lookTogetherClip);
        t.field("audioSource", &FreeWriting::audioSource);
    }

    void update() override;
    void onDestroy() override;

  private:
    void begin(slate::Vec2 world);
    void extend(slate::Vec2 world);
    void end();
    bool fingerSized(float pixels) const;

    std::vector<StrokePoints> strokes_;
    std::vector<slate::Handle<slate::GameObject>> ink_;
    std::optional<int> finger_; // the touch that writes; none while the mouse does
    bool down_ = false;
    double liftedAt_ = -1;
    std::optional<ShapeVerdict> verdict_;
};
