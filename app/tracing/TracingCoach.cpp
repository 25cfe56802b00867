/*
 * Decides how much help a child gets while tracing an item. update notices a new
 * PathGenerateHandler, ItemOpened loads the stored support level, and applyLevel turns it into
 * guides to follow or into writing from memory. TouchMovementHandler then reports starts, misses
 * and finishes; as misses_ grows, the answer goes from a hint to a slow replay to drawing the
 * stroke. ItemFinished stores the outcome and gets the next level back. helpedItem_ and
 * restartedItem_ carry that outcome, so they have to be set before ItemFinished reads them.
 */
#include "tracing/TracingCoach.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/record/event.h"
#include "engine/record/learning_record.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_mask.h"
#include "engine/ui/rect_transform.h"
#include "shell/SpokenInstruction.h"
#include "tracing/Game_Manager.h"
#include "tracing/GuideSpriteHandler.h"
#include "tracing/HandGuideHandler.h"
#include "tracing/PathDrawer.h"
#include "tracing/PathGenerateHandler.h"
#include "tracing/TouchMovementHandler.h"
#include "tracing/TraceItemVoice.h"
#include "tracing/TracingHint.h"

#include <algorithm>
#include <cmath>

using namespace slate;

Handle<TracingCoach> TracingCoach::Instance;

namespace {

// A disc over a start dot: wide enough for the dot moved aside where strokes share a start.
constexpr float START_DOT_WINDOW = 1.5f;
constexpr int ORDER_HELPED = 20; // above the guides, under the pointer and the hand

// Left and right turns count alike, so the two halves of an S add up instead of cancelling.
float turn(Vec2 a, Vec2 b) {
    return std::fabs(Vec2::turn(a, b));
}

} // namespace

void TracingCoach::awake() {
    Instance = this;
}

void TracingCoach::onDestroy() {
    // A later coach takes the handle over in awake, and the older one's end must not clear it.
    if (Instance.get() == this) Instance = nullptr;
}

void TracingCoach::start() {
    if (!audioSource) audioSource = gameObject().addComponent<AudioSource>();
}

void TracingCoach::update() {
    // The loader activates the item a frame into the scene; its handler is then the current one.
    auto* handler = PathGenerateHandler::Instance.get();
    // Compared by identity, so ItemOpened runs once for a handler and again when another one takes
    // its place.
    if (handler && openedHandler_.get() != handler) {
        openedHandler_ = handler;
        ItemOpened();
    }
}

// Adds up the turns under 60 degrees and calls the stroke round above 135. A circle of 12 even
// sides has 11 inner turns of 30 degrees, 330 in all, so it is round; an L has a single turn of
// 90, which is left out as a corner. A stroke that is not round is named after its first unit of
// length, so the L is Down.
TracingCoach::Direction TracingCoach::directionOf(const StrokePoints& stroke) {
    if (stroke.size() < 2) return Direction::Down; // a dot is a tap downwards
    float smoothTurning = 0;
    for (size_t i = 1; i + 1 < stroke.size(); ++i) {
        float t = turn(stroke[i] - stroke[i - 1], stroke[i + 1] - stroke[i]);
        if (t < slate::kPi / 3) smoothTurning += t;
    }
    if (smoothTurning > slate::kPi * 0.75f) return Direction::Round;
    // The first part: about a unit along the stroke.
    Vec2 from = stroke.front(), to = stroke.back();
    float walked = 0;
    for (size_t i = 1; i < stroke.size(); ++i) {
        walked += Vec2::distance(stroke[i - 1], stroke[i]);
        to = stroke[i];
        if (walked >= 1.0f) break;
    }
    Vec2 d = to - from;
    // A tie between sideways and vertical counts as vertical.
    if (std::fabs(d.x) > std::fabs(d.y)) return Direction::Across;
    return d.y > 0 ? Direction::Up : Direction::Down;
}

const char* TracingCoach::directionName(Direction d) {
    switch (d) {
    case Direction::Down:
        return "down";
    case Direction::Across:
        return "across";
    case Direction::Round:
        return "round";
    case Direction::Up:
        return "up";
    }
    return "down";
}

// An unset Hindi cue is returned as it is, with no fallback to the general one, and say then stays
// silent.
const AudioClip& TracingCoach::cueFor(Direction d) const {
    if (group_ == hindiGroup) {
        switch (d) {
        case Direction::Across:
            return cueAcrossHindi;
        case Direction::Round:
            return cueRoundHindi;
        case Direction::Up:
            return cueUpHindi;
        case Direction::Down:
            return cueDownHindi;
        }
    }
    switch (d) {
    case Direction::Across:
        return cueAcross;
    case Direction::Round:
        return cueRound;
    case Direction::Up:
        return cueUp;
    case Direction::Down:
        break;
    }
    return cueDown;
}

// Returns a copy, which stays valid after the stroke changes. A missing handler, path or drawer
// gives an empty list, which directionOf reads as Down and Help takes as a reason to do nothing.
StrokePoints TracingCoach::strokePoints(int stroke) const {
    auto* handler = PathGenerateHandler::Instance.get();
    GameObject* o = handler ? handler->pathAt(stroke) : nullptr;
    auto* drawer = o ? o->getComponent<PathDrawer>() : nullptr;
    return drawer ? drawer->path.points : StrokePoints{};
}

void TracingCoach::say(const AudioClip& clip) {
    if (audioSource && clip) audioSource->playOneShot(clip);
}

void TracingCoach::holdHand(bool held) {
    if (auto* hand = HandGuideHandler::Instance.get()) hand->held = held;
}

// Relies on update having found a handler, since the pointer is not tested here.
void TracingCoach::ItemOpened() {
    auto* handler = PathGenerateHandler::Instance.get();
    GameObject& item = handler->gameObject();
    GameObject* group = item.transform().parent();
    group_ = group ? group->name() : std::string();
    // An item "a" under the group "Item_Sprite_Small" gets the key "Item_Sprite_Small/a", while
    // its record is made from "small" and "a". A group outside the four below is recorded under
    // its own name.
    itemKey_ = (group ? group_ + "/" : std::string()) + item.name();
    const char* letterCase = group_ == "Item_Sprite"          ? "capital"
                             : group_ == "Item_Sprite_Small"  ? "small"
                             : group_ == "Item_Sprite_Number" ? "numbers"
                             : group_ == "Item_Sprite_Hindi"  ? "hindi"
                                                              : nullptr;
    recordItem_ = record::tracingItem(letterCase ? letterCase : group_, item.name());
    itemRestarts_ = hints_ = 0;
    itemStart_ = engine().clock().time();
    measures_.clear();
    shape_.clear();
    helpedItem_ = restartedItem_ = finished_ = false;
    stroke_ = 0;
    misses_ = 0;
    // The default, which stays in force when useStore is off.
    level_ = SupportLevel::Model;
    if (useStore) {
        SupportStore store = supportStoreOf(engine());
        level_ = store.levelFor(itemKey_);
        // A standard tolerance leaves the distances set on the touch handler as they are.
        if (auto* touch = TouchMovementHandler::Instance.get();
            touch && store.tolerance() != Tolerance::Standard) {
            ToleranceDistances d = distancesFor(store.tolerance());
            touch->maxPointsDistance = d.reach;
            touch->abandonDistance = d.abandon;
        }
        if (auto* hand = HandGuideHandler::Instance.get()) hand->mirrored = store.leftHanded();
        // Mirroring a second time would put the controls back where they were, hence the flag.
        if (store.leftHanded() && !controlsMirrored_) mirrorControls();
        judgeTolerance_ = distancesFor(store.tolerance()).shape;
    }
    log::info(log::format("Tracing {0} at support level {1}", itemKey_, static_cast<int>(level_)));
    // Has to come last: it reads level_, and writing from memory also needs group_ and
    // judgeTolerance_.
    applyLevel();
}

void TracingCoach::mirrorControls() {
    // A left hand reaching for a control at the right edge covers the letter: every control
    // changes sides (the home and previous buttons come to the right, restart and next to the
    // left), centred things stay where they are.
    controlsMirrored_ = true;
    GameObject* canvas = scene().find("Canvas");
    if (!canvas) return;
    // The walk mirrors the canvas's children and their children; anything deeper keeps its place
    // within its parent.
    std::vector<GameObject*> open{canvas};
    while (!open.empty()) {
        GameObject* o = open.back();
        open.pop_back();
        for (auto* child : o->transform().children()) {
            if (auto* rt = child->getComponent<ui::RectTransform>()) {
                // Anchors from 0.8 to 1 become 0 to 0.2. Both are read before either is written,
                // because the new minimum comes from the old maximum.
                float lo = rt->anchorMin.x, hi = rt->anchorMax.x;
                rt->anchorMin.x = 1 - hi;
                rt->anchorMax.x = 1 - lo;
                rt->pivot.x = 1 - rt->pivot.x;
                rt->anchoredPosition.x = -rt->anchoredPosition.x;
            }
            if (child->transform().parent() == canvas) open.push_back(child); // buttons, not their insides
        }
    }
}

// Takes guides away according to level_. At Model the item stays as it was authored, and
// FromMemory hands over to free writing instead of leaving dots.
void TracingCoach::applyLevel() {
    auto* handler = PathGenerateHandler::Instance.get();
    if (!handler || level_ == SupportLevel::Model) return;
    GameObject& item = handler->gameObject();
    // The solid body of the letter is the model: from the second level on only the strokes'
    // outlines and start dots are left to follow.
    for (auto* child : item.transform().children()) {
        const std::string& n = child->name();
        if (n == "Tracing Fill (15)" || n == "Fill Shadow") child->setActive(false);
    }
    holdHand(true);
    if (level_ == SupportLevel::FromMemory) {
        startFromMemory();
        return;
    }
    if (level_ >= SupportLevel::StartDots) {
        if (auto* guides = GuideSpriteHandler::Instance.get()) guides->startDotsOnly = true;
        for (int i = 0; i < handler->pathCount(); ++i) {
            StrokePoints s = strokePoints(i);
            // A stroke without points has no start to open a window on.
            if (s.empty()) continue;
            GameObject* window = scene().createObject("Start Dot " + std::to_string(i + 1), &item);
            window->transform().setPosition({s[0].x, s[0].y, 0});
            window->addComponent<render::SpriteMask>()->size = {START_DOT_WINDOW, START_DOT_WINDOW};
        }
    }
}

// Swaps tracing for a FreeWriting object that holds the points of the item's strokes to judge
// against. The guides and the touch handler are switched off here, and showModel has to switch
// both on again if the writing is not accepted.
void TracingCoach::startFromMemory() {
    auto* handler = PathGenerateHandler::Instance.get();
    GameObject& item = handler->gameObject();
    if (auto* guides = GuideSpriteHandler::Instance.get()) guides->gameObject().setActive(false);
    if (auto* touch = TouchMovementHandler::Instance.get()) touch->setEnabled(false);
    GameObject* o = scene().createObject("Free Writing", &item);
    auto* writing = o->addComponent<FreeWriting>();
    for (int i = 0; i < handler->pathCount(); ++i)
        writing->item.push_back(strokePoints(i));
    writing->judge.tolerance = judgeTolerance_;
    // The callback may outlive the coach, so it holds a handle it can test rather than a bare
    // this.
    Handle<TracingCoach> self(this);
    writing->onJudged = [self](const ShapeVerdict& v) {
        if (self) self->FromMemoryJudged(v);
    };
    freeWriting_ = writing;

    // The prompt, then the item's own name in place of the item saying it alone.
    AudioClip name;
    if (auto* voice = item.getComponent<TraceItemVoice>()) {
        // Keeps TraceItemVoice from speaking its opening name, which SayPrompt plays after the
        // prompt.
        voice->quiet = true;
        name = voice->nameClip;
    }
    const AudioClip& prompt = group_ == "Item_Sprite"          ? promptCapital
                              : group_ == "Item_Sprite_Small"  ? promptSmall
                              : group_ == "Item_Sprite_Number" ? promptNumber
                              : group_ == hindiGroup           ? promptHindi
                                                               : promptOther;
    startRoutine(SayPrompt(prompt, name));
}

// The clips are passed by value because the routine runs on after startFromMemory and its local
// name are gone.
Routine TracingCoach::SayPrompt(AudioClip prompt, AudioClip name) {
    co_await WaitSeconds{0.4f};
    co_await WaitUntil{[this] { return !SpokenInstruction::busyIn(engine()); }};
    say(prompt);
    // The pause is fixed and does not follow the clip's length; without a prompt the name comes at
    // once.
    co_await WaitSeconds{prompt ? 1.6f : 0.0f};
    say(name);
}

// Records the strokes in either case, then ends the item or turns to the model. Until showModel
// runs, the child's writing stays on screen.
void TracingCoach::FromMemoryJudged(const ShapeVerdict& v) {
    for (const StrokeMeasure& m : v.strokes) {
        measures_.push_back(m);
        recordStroke(m, v.accepted() ? "written" : "written, not yet");
    }
    if (v.accepted()) {
        log::info("Written from memory: well done");
        // Ends like a traced item: the win sound, the praise and the stars.
        ItemFinished();
        if (Game_Manager::Instance) Game_Manager::Instance->OnGameComplete();
        return;
    }
    log::info(std::string("Written from memory, not yet (") + reasonText(v.reason) +
              "): let's look at it together");
    // Set now so that the item counts as helped when it is finally traced with the model in view.
    helpedItem_ = true;
    say(group_ == hindiGroup ? lookTogetherHindi : lookTogether);
    startRoutine(LookTogether());
}

Routine TracingCoach::LookTogether() {
    co_await WaitSeconds{1.5f}; // the child sees the own letter while the voice speaks
    showModel();
}

void TracingCoach::showModel() {
    // The first level's whole guide, for this showing only: what is stored stays as it was.
    auto* handler = PathGenerateHandler::Instance.get();
    if (!handler) return;
    if (freeWriting_) scene().destroy(&freeWriting_->gameObject());
    freeWriting_ = nullptr;
    // Must be set before InitializeFirstPath below, which calls StrokeChanged; that holds the hand
    // back at any level other than Model and would undo holdHand(false).
    level_ = SupportLevel::Model;
    GameObject& item = handler->gameObject();
    for (auto* child : item.transform().children()) {
        const std::string& n = child->name();
        if (n == "Tracing Fill (15)" || n == "Fill Shadow" || n == "Guides") child->setActive(true);
    }
    if (auto* guides = GuideSpriteHandler::Instance.get()) guides->startDotsOnly = false;
    holdHand(false);
    if (auto* touch = TouchMovementHandler::Instance.get()) {
        touch->setEnabled(true);
        touch->InitializeFirstPath();
    }
    if (auto* hand = HandGuideHandler::Instance.get()) hand->ShowGuide();
}

// Static so that TouchMovementHandler can report a miss without knowing whether a coach exists;
// without one a plain hint has to do.
void TracingCoach::Missed(Miss how) {
    if (auto* coach = Instance.get())
        coach->StrokeMissed(how);
    else if (TracingHint::Instance)
        TracingHint::Instance->Nudge();
}

// Counts the miss for the stroke and for the item, then picks the answer by the stroke's count.
// Misses after the item is finished are ignored.
void TracingCoach::StrokeMissed(Miss how) {
    if (helpingNow_ || finished_) return;
    ++misses_;
    ++itemRestarts_;
    restartedItem_ = true;
    StrokeMeasure m;
    m.stroke = stroke_;
    // Recorded before the answer is chosen, because Help moves on to the next stroke and misses_
    // goes back to 0.
    recordStroke(m, how == Miss::WrongStart ? record::outcome::WrongStart
                    : how == Miss::SlidOff  ? record::outcome::SlidOff
                                            : record::outcome::Lifted);
    log::info(log::format("Stroke {0} started again ({1} times)", stroke_ + 1, misses_));
    // The higher threshold is tested first, or the replay branch would catch its cases too. If
    // replayAfter were 2 and helpAfter 4, the first miss would give a hint, the second and third a
    // replay and the fourth the drawn stroke.
    if (misses_ >= helpAfter) {
        Help();
    } else if (misses_ >= replayAfter) {
        Replay();
    } else {
        // Less support means no hand until the child needs it: this is that moment.
        holdHand(false);
        if (auto* hand = HandGuideHandler::Instance.get()) hand->ShowGuide();
        if (TracingHint::Instance) TracingHint::Instance->Nudge();
    }
}

void TracingCoach::Replay() {
    Direction d = directionOf(strokePoints(stroke_));
    log::info(log::format("Showing stroke {0} again slowly: start at the green dot, then go {1}", stroke_ + 1,
                          std::string(directionName(d))));
    holdHand(false);
    ++hints_;
    if (auto* hand = HandGuideHandler::Instance.get()) {
        // The hand keeps this speed until StrokeChanged sets it back to 1.
        hand->speedFactor = replaySpeed;
        hand->ShowGuide();
    }
    say(cueFor(d));
}

// Draws the stroke for the child and has the touch handler count it as done. Without a handler or
// points it does nothing, so the stroke stays current.
void TracingCoach::Help() {
    auto* touch = TouchMovementHandler::Instance.get();
    StrokePoints points = strokePoints(stroke_);
    if (!touch || points.empty()) return;
    log::info(log::format("Stroke {0} drawn for the child after {1} misses", stroke_ + 1, misses_));
    // Has to precede CompleteStrokeForChild: on the last stroke that call runs straight into
    // ItemFinished, which reads the flag.
    helpedItem_ = true;
    StrokeMeasure m;
    m.stroke = stroke_;
    m.helped = true;
    measures_.push_back(m);
    recordStroke(m, "helped");

    GameObject* parent =
        PathGenerateHandler::Instance ? &PathGenerateHandler::Instance->gameObject() : nullptr;
    GameObject* line = scene().createObject("Helped Stroke " + std::to_string(stroke_ + 1), parent);
    auto* r = line->addComponent<render::LineRenderer>();
    r->setWidthMultiplier(helpedWidth);
    r->setColor(helpedColor);
    r->setSortingOrder(ORDER_HELPED);
    // Kept so that StrokeChanged can remove the drawn lines when a finished item is tried again.
    helpedLines_.emplace_back(line);
    startRoutine(DrawHelped(line, points));

    // The stroke counts as done for the game, so the next one becomes current at once and its
    // guide comes up while this one draws itself in.
    helpingNow_ = true;
    // Calls back into this coach before it returns, through StrokeFinished and then StrokeChanged
    // or ItemFinished. The flag makes StrokeFinished leave at once, so the stroke is not also
    // measured as the child's own.
    touch->CompleteStrokeForChild();
    helpingNow_ = false;
}

// Lengthens the line frame by frame until helpedSeconds have passed; zero or less shows the whole
// stroke at once.
Routine TracingCoach::DrawHelped(Handle<GameObject> line, StrokePoints points) {
    if (auto* hand = HandGuideHandler::Instance.get()) hand->HideGuide();
    // Even spacing makes the line grow at a steady pace, however unevenly the path's points are
    // placed.
    StrokePoints even = resample(points, 0.1f);
    double began = engine().clock().time();
    for (;;) {
        // The line may be destroyed while it is still growing, when a new try clears the helped
        // strokes.
        if (!line) co_return;
        float t =
            helpedSeconds > 0
                ? static_cast<float>((engine().clock().time() - began) / static_cast<double>(helpedSeconds))
                : 1.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        // With 21 points and half the time gone, ceil(10.5) shows 11. At t = 0 the lower bound of
        // 1 still shows the start.
        size_t n = std::max<size_t>(1, static_cast<size_t>(std::ceil(t * static_cast<float>(even.size()))));
        std::vector<Vec3> shown;
        for (size_t i = 0; i < n && i < even.size(); ++i)
            shown.push_back({even[i].x, even[i].y, 0});
        if (shown.size() == 1) shown.push_back(shown[0]); // a dot is drawn as a round blob
        if (auto* r = line->getComponent<render::LineRenderer>()) r->setPositions(std::move(shown));
        if (t >= 1) co_return;
        co_await NextFrame{};
    }
}

// Adds the coach's current counts and level to the measure, so it has to be called before those
// are reset. Strokes are numbered from 1 in the record.
void TracingCoach::recordStroke(const StrokeMeasure& m, const char* how) {
    if (recordItem_.empty()) return;
    record::Event e =
        record::strokeOutcome(recordItem_, m.stroke + 1, how, misses_, hints_, m.seconds, m.meanDistance);
    e.with("worst", static_cast<double>(m.worstDistance))
        .with("reversed", m.reversed)
        .with("helped", m.helped)
        .with("level", static_cast<int>(level_));
    record::write(engine(), std::move(e));
}

void TracingCoach::StrokeBegan() {
    // The clock keeps running across misses: a start at 10 s, a slip, a new start at 13 s and a
    // finish at 16 s give 6 seconds, not 3.
    if (strokeStart_ < 0) strokeStart_ = engine().clock().time();
}

void TracingCoach::StrokeFinished(int stroke, const StrokePoints& way) {
    if (helpingNow_) return; // the helped stroke was recorded as such
    StrokeMeasure m;
    m.stroke = stroke;
    // Has to run while way still belongs to this stroke; the caller clears it once this returns.
    measureWay(way, strokePoints(stroke), m);
    m.seconds = strokeStart_ >= 0 ? static_cast<float>(engine().clock().time() - strokeStart_) : 0.0f;
    measures_.push_back(m);
    recordStroke(m, record::outcome::Completed);
    // The third value is false at a stroke's first point, which keeps the strokes apart in the one
    // list.
    for (size_t i = 0; i < way.size(); ++i)
        shape_.push_back({way[i].x, way[i].y, i > 0});
    log::info(log::format("Stroke {0} measured: mean distance {1}, worst {2}, {3} s, {4}", stroke + 1,
                          m.meanDistance, m.worstDistance, m.seconds,
                          std::string(m.reversed ? "reversed" : "forwards")));
}

// Prepares the counters for another stroke. A reset after the end begins a new try with fresh
// measures, while a reset after some work on the item counts as a restart; on an untouched item it
// counts as neither.
void TracingCoach::StrokeChanged(int stroke, bool reset) {
    if (reset && finished_) {
        // Once more after the end: a new try of the same item, judged on its own.
        finished_ = helpedItem_ = restartedItem_ = false;
        measures_.clear();
        shape_.clear();
        itemRestarts_ = hints_ = 0;
        itemStart_ = engine().clock().time();
        for (auto& line : helpedLines_)
            if (line) scene().destroy(line.get());
        helpedLines_.clear();
    } else if (reset && (!measures_.empty() || misses_ > 0 || strokeStart_ >= 0)) {
        restartedItem_ = true; // the restart button in the middle of the item
    }
    if (reset && freeWriting_) freeWriting_->Clear();
    stroke_ = stroke;
    misses_ = 0;
    // Negative means not begun, so the next StrokeBegan starts the clock.
    strokeStart_ = -1;
    if (auto* hand = HandGuideHandler::Instance.get()) hand->speedFactor = 1.0f;
    // A miss may have released the hand, and the new stroke returns to what the level allows.
    holdHand(level_ != SupportLevel::Model);
}

void TracingCoach::ItemFinished() {
    // Later calls for the same try are dropped, so its outcome is stored once.
    if (finished_) return;
    finished_ = true;
    // Help outranks restarts: an item that was both restarted and helped is stored as helped.
    Completion c = helpedItem_      ? Completion::Helped
                   : restartedItem_ ? Completion::Restarts
                                    : Completion::Clean;
    const char* how = c == Completion::Clean ? "clean" : c == Completion::Helped ? "helped" : "with restarts";
    // Without the store the outcome is just logged, and no record of the finished item is written.
    if (!useStore || itemKey_.empty()) {
        log::info(std::string("Item finished ") + how);
        return;
    }
    SupportStore store = supportStoreOf(engine());
    // The new level is stored and reported but not put into level_; ItemOpened reads it when the
    // item is next opened.
    ItemSupport next = store.record(itemKey_, c);
    // Helped strokes are left out of the mean: distances of 0.2 and 0.4 beside one helped stroke
    // give 0.3. If all strokes were helped, the event gets 0.
    double mean = 0;
    int traced = 0;
    for (const StrokeMeasure& m : measures_)
        if (!m.helped) {
            mean += m.meanDistance;
            ++traced;
        }
    record::Event e = record::tracingDone(recordItem_, itemRestarts_, hints_,
                                          itemStart_ >= 0 ? engine().clock().time() - itemStart_ : 0.0,
                                          traced ? mean / traced : 0.0, shape_);
    e.with("level", static_cast<int>(level_)).with("helped", helpedItem_).with("nextLevel", next.level);
    if (c == Completion::Helped) e.outcome = "helped";
    record::write(engine(), std::move(e));
    log::info(log::format("Item {0} finished {1}; next time at support level {2}", itemKey_, std::string(how),
                          next.level));
}
