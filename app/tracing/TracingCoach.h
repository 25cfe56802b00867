#pragma once
// What a teacher beside the child would do on top of the tracing rules. It counts how often the
// current stroke had to be started again (a wrong start, a slide off, a lift): after the second
// time the hand shows the stroke again, slower, and a voice says where it starts and which way
// it goes; after the third the stroke draws itself in a lighter colour, counts as helped, and
// the game goes on with the next one. It keeps the measures of every finished stroke, and at
// the end of the item tells the support store how it went, which decides how much help the item
// gets next time (the levels of SupportLevels.h, shown here when the item opens).
//
// The tracing engine reports to it; without one in the scene the engine behaves as before.
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/record/event.h"
#include "tracing/FreeWriting.h"
#include "tracing/StrokeShape.h"
#include "tracing/SupportLevels.h"

#include <string>
#include <vector>

class TracingCoach : public slate::Component {
  public:
    static slate::Handle<TracingCoach> Instance;

    enum class Direction { Down, Across, Round, Up };
    enum class Miss { WrongStart, SlidOff, Lifted };

    // Settings
    slate::AudioClip cueDown;      // "Start at the green dot, then go down."
    slate::AudioClip cueAcross;    // "... then go across."
    slate::AudioClip cueRound;     // "... then go round."
    slate::AudioClip cueUp;        // "... then go up."
    slate::AudioClip lookTogether; // "Let's look at it together."
    // The same words for the items of `hindiGroup`, said in Hindi.
    std::string hindiGroup = "Item_Sprite_Hindi";
    slate::AudioClip cueDownHindi, cueAcrossHindi, cueRoundHindi, cueUpHindi, lookTogetherHindi, promptHindi;
    slate::AudioClip promptCapital;                // "Write the capital letter" (then the item's name)
    slate::AudioClip promptSmall;                  // "Write the small letter"
    slate::AudioClip promptNumber;                 // "Write the number"
    slate::AudioClip promptOther;                  // "Write this one"
    slate::Handle<slate::AudioSource> audioSource; // none: a source on this object
    int replayAfter = 2;                           // misses of one stroke before the slow replay
    int helpAfter = 3;                             // misses before the stroke is drawn for the child
    float replaySpeed = 0.5f;                      // of the hand's usual speed
    float helpedSeconds = 1.0f;                    // the helped stroke draws itself in this long
    float helpedWidth = 0.55f;
    slate::Color helpedColor{0.62f, 0.80f, 0.98f, 0.85f}; // lighter than anything the child draws
    bool useStore = true; // read and write the child's levels (tests of the rules alone turn it off)

    // Reports of the tracing engine.
    // The current stroke had to be started again; says or shows what fits the count.
    static void Missed(Miss how);
    // The finger went down on the current stroke's start.
    void StrokeBegan();
    // The current stroke was finished by the child along `way` (finger positions).
    void StrokeFinished(int stroke, const StrokePoints& way);
    // A new current stroke: the next one, or (with `reset`) back to the first one.
    void StrokeChanged(int stroke, bool reset = false);
    // The last stroke is done: the item's completion is recorded.
    void ItemFinished();

    // Views for the progress screens, the log and tests.
    int misses() const { return misses_; }
    bool anyHelped() const { return helpedItem_; }
    bool restarted() const { return restartedItem_; }
    const std::vector<StrokeMeasure>& measures() const { return measures_; }
    SupportLevel level() const { return level_; }
    const std::string& itemKey() const { return itemKey_; }
    // The letter written from memory, while the item is at that level and not yet shown again.
    FreeWriting* freeWriting() const { return freeWriting_.get(); }
    // The way the stroke sets off, as the voice names it: a stroke that keeps turning is round
    // (single sharp corners do not count), otherwise the main direction of its first part.
    static Direction directionOf(const StrokePoints& stroke);
    static const char* directionName(Direction d);

    static void reflect(slate::TypeBuilder<TracingCoach>& t) {
        t.field("cueDown", &TracingCoach::cueDown);
        t.field("cueAcross", &TracingCoach::cueAcross);
        t.field("cueRound", &TracingCoach::cueRound);
        t.field("cueUp", &TracingCoach::cueUp);
        t.field("audioSource", &TracingCoach::audioSource);
        t.field("lookTogether", &TracingCoach::lookTogether);
        t.field("hindiGroup", &TracingCoach::hindiGroup);
        t.field("cueDownHindi", &TracingCoach::cueDownHindi);
        t.field("cueAcrossHindi", &TracingCoach::cueAcrossHindi);
        t.field("cueRoundHindi", &TracingCoach::cueRoundHindi);
        t.field("cueUpHindi", &TracingCoach::cueUpHindi);
        t.field("lookTogetherHindi", &TracingCoach::lookTogetherHindi);
        t.field("promptHindi", &TracingCoach::promptHindi);
        t.field("promptCapital", &TracingCoach::promptCapital);
        t.field("promptSmall", &TracingCoach::promptSmall);
        t.field("promptNumber", &TracingCoach::promptNumber);
        t.field("promptOther", &TracingCoach::promptOther);
        t.field("replayAfter", &TracingCoach::replayAfter);
        t.field("helpAfter", &TracingCoach::helpAfter);
        t.field("replaySpeed", &TracingCoach::replaySpeed);
        t.field("helpedSeconds", &TracingCoach::helpedSeconds);
        t.field("helpedWidth", &TracingCoach::helpedWidth);
        t.field("helpedColor", &TracingCoach::helpedColor);
        t.field("useStore", &TracingCoach::useStore);
    }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    void StrokeMissed(Miss how);
    void recordStroke(const StrokeMeasure& m, const char* how);
    void Replay();
    void Help();
    slate::Routine DrawHelped(slate::Handle<slate::GameObject> line, StrokePoints points);
    // The item that the loader opened: its level applied, its counters cleared.
    void ItemOpened();
    void applyLevel();
    void startFromMemory();
    void FromMemoryJudged(const ShapeVerdict& v);
    slate::Routine LookTogether();
    slate::Routine SayPrompt(slate::AudioClip prompt, slate::AudioClip name);
    void showModel();
    void mirrorControls();
    void holdHand(bool held);
    void say(const slate::AudioClip& clip);
    const slate::AudioClip& cueFor(Direction d) const;
    StrokePoints strokePoints(int stroke) const;

    slate::Handle<slate::Component> openedHandler_; // the PathGenerateHandler the item opened with
    std::string itemKey_;
    SupportLevel level_ = SupportLevel::Model;
    int stroke_ = 0;
    int misses_ = 0;
    bool helpingNow_ = false;
    bool helpedItem_ = false;
    bool restartedItem_ = false;
    bool finished_ = false;
    double strokeStart_ = -1;
    std::vector<StrokeMeasure> measures_;
    std::vector<slate::Handle<slate::GameObject>> helpedLines_;
    slate::Handle<FreeWriting> freeWriting_;
    std::string group_;
    std::string recordItem_; // the item's name in the learning record ("capital:A")
    int itemRestarts_ = 0;
    int hints_ = 0; // slow replays shown for the item
    double itemStart_ = -1;
    std::vector<slate::record::ShapePoint> shape_; // the child's own strokes, for the progress view
    bool controlsMirrored_ = false;
    float judgeTolerance_ = ShapeJudgeSettings{}.tolerance;
};
