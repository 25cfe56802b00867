/*
 * Puts a question in front of an action: unless a setting turns the gate off, digits named in
 * catalogue texts must be tapped in order on a shuffled pad before the callback given to ask()
 * runs. ask() builds the screen from a JSON design and wires its buttons. Taps change the
 * question, the progress, the count of wrong tries and the lock time, and refresh() redraws the
 * screen from these. Repeated wrong taps lock the pad; afterUpdate() runs the countdown and then
 * sets a new question. Every way out goes through close().
 */
#include "engine/ui/adult_gate.h"

#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace slate::ui {
namespace {

using nlohmann::json;

constexpr const char* kFont = "fonts/Andika-Bold.ttf";
constexpr const char* kInk = "#3A2E5C";
constexpr const char* kDigitColor = "#2F8FE0";
// Keep in step with kDotOpenColor: D9 is 217, and 217 / 255 gives its 0.851.
constexpr const char* kDotOpen = "#D9D4EA";
// The same two colours for code that recolours the dots.
constexpr Color kDotOpenColor{0.851f, 0.831f, 0.918f, 1};
constexpr Color kDotDoneColor{0.184f, 0.651f, 0.369f, 1};
// Cells well over a fingertip (12 mm on a 6-inch phone) with room between them.
constexpr float kCell = 230, kGap = 40;

// Both anchors are the same point, so sizeDelta is the full size and pos is the offset of the
// centre from that point.
json rect(Vec2 anchor, Vec2 pos, Vec2 size) {
    return {
        {"type", "RectTransform"}, {"anchorMin", {anchor.x, anchor.y}},  {"anchorMax", {anchor.x, anchor.y}},
        {"pivot", {0.5, 0.5}},     {"anchoredPosition", {pos.x, pos.y}}, {"sizeDelta", {size.x, size.y}}};
}

json stretch() {
    return {{"type", "RectTransform"}, {"anchorMin", {0, 0}},        {"anchorMax", {1, 1}},
            {"pivot", {0.5, 0.5}},     {"anchoredPosition", {0, 0}}, {"sizeDelta", {0, 0}}};
}

// `text` is a catalogue key, or with `literal` the text itself (the digits).
json label(const std::string& name, const std::string& text, int size, const char* color, json r,
           bool literal = false) {
    return {{"name", name},
            {"components",
             {std::move(r),
              {{"type", "Label"},
               {literal ? "text" : "message", text},
               {"bestFit", true},
               {"font", kFont},
               {"fontSize", size},
               {"color", color},
               {"alignment", "MiddleCenter"},
               {"wrap", true}}}}};
}

// A button with no tint of its own: the dimmed screen and the card take taps without flashing.
json quietButton() {
    return {{"type", "Button"},
            {"pressScale", 1},
            {"highlightedColor", "#FFFFFF"},
            {"pressedColor", "#FFFFFF"},
            {"selectedColor", "#FFFFFF"}};
}

// places[i] is the digit shown in cell i, counted row by row from the top left. Cells are 270
// apart, so i = 5 (column 2, row 1) lands at x = 270, y = -70. Buttons are named after their
// digit, not their cell, so a lookup works wherever the shuffle put them.
json design(const std::array<int, 9>& places) {
    json digits = json::array();
    for (int i = 0; i < 9; ++i) {
        const int d = places[static_cast<size_t>(i)];
        const float x = static_cast<float>(i % 3 - 1) * (kCell + kGap);
        const float y = 200 - static_cast<float>(i / 3) * (kCell + kGap);
        digits.push_back(
            {{"name", "Digit" + std::to_string(d)},
             {"components",
              {rect({0.5f, 0.5f}, {x, y}, {kCell, kCell}),
               {{"type", "RoundedRect"}, {"color", kDigitColor}, {"radius", 48}},
               {{"type", "Button"}, {"pressScale", 0.95}}}},
             {"children", {label("Caption", std::to_string(d), 120, "#FFFFFF", stretch(), true)}}});
    }
    json dots = json::array();
    for (int i = 0; i < AdultGate::kDigits; ++i)
        dots.push_back({{"name", "Dot" + std::to_string(i)},
                        {"components",
                         {rect({0.5f, 0.5f}, {static_cast<float>(i - 1) * 70.0f, 0}, {44, 44}),
                          {{"type", "RoundedRect"}, {"color", kDotOpen}, {"radius", 22}}}}});
    // build(), refresh() and digitButton() find these objects by path, so names and nesting must
    // match there. Question's text is a placeholder until refresh() sets it.
    json card = {
        {"name", "Card"},
        {"components",
         {rect({0.5f, 0.5f}, {0, 0}, {940, 1440}),
          {{"type", "RoundedRect"}, {"color", "#FFFFFF"}, {"radius", 56}},
          quietButton()}},
        {"children",
         {label("Heading", "gate.heading", 60, kInk, rect({0.5f, 1}, {0, -80}, {860, 90})),
          label("Question", "gate.heading", 54, kInk, rect({0.5f, 1}, {0, -220}, {860, 180})),
          {{"name", "Progress"},
           {"components", {rect({0.5f, 1}, {0, -340}, {300, 60})}},
           {"children", std::move(dots)}},
          {{"name", "Digits"},
           {"components", {rect({0.5f, 0.5f}, {0, 0}, {3 * kCell + 2 * kGap, 3 * kCell + 2 * kGap})}},
           {"children", std::move(digits)}},
          {{"name", "Close"},
           {"components",
            {rect({0.5f, 0}, {0, 120}, {520, 150}),
             {{"type", "RoundedRect"}, {"color", "#8A84A3"}, {"radius", 75}},
             {{"type", "Button"}, {"pressScale", 0.95}}}},
           {"children", {label("Caption", "gate.not_now", 56, "#FFFFFF", stretch())}}}}}};
    return {
        {"name", "AdultGate"},
        {"components", {{{"type", "Canvas"}, {"sortingOrder", AdultGate::kCanvasOrder}}}},
        {"children",
         {{{"name", "Backdrop"},
           {"components",
            {stretch(), {{"type", "RoundedRect"}, {"color", "#1E1A33D9"}, {"radius", 0}}, quietButton()}}},
          std::move(card)}}};
}

} // namespace

AdultGate& AdultGate::of(Engine& engine) {
    if (auto* g = engine.get<AdultGate>()) return *g;
    return *engine.add(std::make_unique<AdultGate>());
}

bool AdultGate::skipped(const Engine& engine) const {
    return engine.setting("adultGate") == "off";
}

bool AdultGate::isOpen() const {
    return static_cast<bool>(root_);
}

GameObject* AdultGate::root() const {
    return root_.get();
}

GameObject* AdultGate::digitButton(int digit) const {
    GameObject* root = root_.get();
    return root ? root->transform().find("Card/Digits/Digit" + std::to_string(digit)) : nullptr;
}

// close() leaves lockedUntil_ alone, so closing and reopening the gate does not end a lock.
bool AdultGate::locked(Engine& engine) const {
    return lockedUntil_ > engine.clock().time();
}

void AdultGate::ask(Engine& engine, std::function<void()> onPass, std::weak_ptr<void> owner) {
    if (skipped(engine)) {
        if (!skipLogged_) log::info("Adult gate is off (the adultGate setting).");
        skipLogged_ = true;
        if (onPass) onPass();
        return;
    }
    // A second request while the gate is open is dropped: its onPass never runs, and the first one
    // stays in force.
    if (isOpen()) return;
    Scene* scene = engine.activeScene();
    if (!scene) return;
    onPass_ = std::move(onPass);
    owner_ = OwnerGuard(std::move(owner));
    build(engine);
    log::info("Adult gate opened.");
}

void AdultGate::build(Engine& engine) {
    std::array<int, 9> places{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Shuffles from the last cell down, swapping each with itself or an earlier one. It relies on
    // range() leaving out its upper bound: for i = 8 it must give 0 to 8.
    for (int i = 8; i > 0; --i)
        std::swap(places[static_cast<size_t>(i)],
                  places[static_cast<size_t>(engine.random().range(0, i + 1))]);
    GameObject* root = engine.activeScene()->instantiateDesign(design(places), nullptr, "adult gate");
    if (!root) return;
    root_ = Handle<GameObject>(root);
    // Listeners are tied to the root's lifetime, so they end with this screen. A path that is not
    // found is skipped.
    auto listen = [&](const std::string& path, std::function<void()> fn) {
        if (GameObject* o = root->transform().find(path))
            if (auto* b = o->getComponent<Button>()) b->onClick.addListener(std::move(fn), root->lifetime());
    };
    // A tap beside the digits counts as a wrong try, just like a wrong digit.
    listen("Backdrop", [this, &engine] { onWrongTap(engine); });
    listen("Card", [this, &engine] { onWrongTap(engine); });
    listen("Card/Close", [this] {
        log::info("Adult gate closed.");
        close();
    });
    for (int d = 1; d <= 9; ++d)
        listen("Card/Digits/Digit" + std::to_string(d), [this, &engine, d] { press(engine, d); });
    // When reopened during a lock, the gate shows the countdown first; afterUpdate() sets a new
    // question once the lock ends.
    if (!locked(engine)) {
        wrongTries_ = 0;
        newQuestion(engine);
    }
    refresh(engine);
}

void AdultGate::newQuestion(Engine& engine) {
    // Three different digits, so that no answer is a run of one key.
    std::array<int, 9> pool{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Each step draws from the part of the pool not yet used. If i = 0 draws j = 4, the first
    // digit is 5 and the 1 moves to index 4; if i = 1 then draws j = 4 again, the second digit is
    // 1.
    for (int i = 0; i < kDigits; ++i) {
        const int j = engine.random().range(i, 9);
        std::swap(pool[static_cast<size_t>(i)], pool[static_cast<size_t>(j)]);
        question_[static_cast<size_t>(i)] = pool[static_cast<size_t>(i)];
    }
    answered_ = 0;
}

std::vector<std::string> AdultGate::questionWords(Engine& engine) const {
    std::vector<std::string> words;
    for (int d : question_)
        words.push_back(tr(engine, "gate.digit." + std::to_string(d)));
    return words;
}

std::string AdultGate::questionText(Engine& engine) const {
    return messages(engine).fill("gate.question", questionWords(engine));
}

void AdultGate::press(Engine& engine, int digit) {
    // The open check also keeps answered_ a valid index, since the last right digit closes the
    // gate and resets it.
    if (!isOpen() || locked(engine)) return;
    if (digit != question_[static_cast<size_t>(answered_)]) {
        onWrongTap(engine);
        return;
    }
    if (++answered_ < kDigits) {
        refresh(engine);
        return;
    }
    // The action may load a scene or open another screen: the gate is gone before it runs.
    auto pass = std::move(onPass_);
    // Read before close(), which resets owner_ and clears onPass_. If the owner has gone, the gate
    // still closes but nothing runs.
    const bool ownerGone = !owner_.alive();
    wrongTries_ = 0;
    close();
    log::info("Adult gate answered.");
    if (pass && !ownerGone) pass();
}

void AdultGate::onWrongTap(Engine& engine) {
    // Taps during a lock are ignored, so they neither count nor lengthen it.
    if (locked(engine)) return;
    if (++wrongTries_ >= kWrongTriesBeforeLock) {
        lockedUntil_ = engine.clock().time() + kLockSeconds;
        wrongTries_ = 0;
        log::info("Adult gate locked after three wrong tries.");
    }
    // Another question each time: a place remembered by chance is no help.
    newQuestion(engine);
    refresh(engine);
}

void AdultGate::refresh(Engine& engine) {
    GameObject* root = root_.get();
    if (!root) return;
    const bool isLocked = locked(engine);
    // Remembers what is on screen, so that afterUpdate() can tell a lock has run out and the
    // question must come back.
    showingLock_ = isLocked;
    if (GameObject* q = root->transform().find("Card/Question"))
        if (auto* l = q->getComponent<Label>()) {
            if (isLocked) {
                // Rounded up, so 4.2 seconds left shows 5 and the countdown does not show 0 while
                // the lock holds.
                const int left = static_cast<int>(std::ceil(lockedUntil_ - engine.clock().time()));
                l->setMessage("gate.locked", {std::to_string(left)});
            } else {
                l->setMessage("gate.question", questionWords(engine));
            }
        }
    for (int i = 0; i < kDigits; ++i)
        if (GameObject* dot = root->transform().find("Card/Progress/Dot" + std::to_string(i)))
            if (auto* r = dot->getComponent<RoundedRect>())
                r->setColor(i < answered_ && !isLocked ? kDotDoneColor : kDotOpenColor);
    for (int d = 1; d <= 9; ++d)
        if (GameObject* o = root->transform().find("Card/Digits/Digit" + std::to_string(d)))
            if (auto* b = o->getComponent<Button>()) b->setInteractable(!isLocked);
}

// Also called with root_ already empty, when it just drops the request. Clearing root_ makes
// isOpen() false as soon as this returns, which lets an action run by press() ask again.
void AdultGate::close() {
    if (GameObject* root = root_.get()) root->scene().destroy(root);
    root_ = {};
    onPass_ = nullptr;
    owner_ = {};
    answered_ = 0;
}

void AdultGate::beginFrame(Engine& engine) {
    if (!isOpen()) return;
    // The back key closes the gate; nothing behind it sees that press.
    if (auto* input = engine.get<Input>(); input && input->getKeyDown(Key::Escape)) {
        input->consumeKey(Key::Escape);
        log::info("Adult gate closed.");
        close();
    }
}

void AdultGate::afterUpdate(Engine& engine) {
    if (!isOpen()) return;
    shownAt_ = engine.clock().time();
    // Redraws on each update while the countdown shows. The new question must come before
    // refresh(), which draws it and clears showingLock_.
    if (showingLock_) {
        if (!locked(engine)) newQuestion(engine);
        refresh(engine);
    }
}

void AdultGate::sceneUnloading(Engine&, Scene& scene) {
    GameObject* root = root_.get();
    if (!root || &root->scene() != &scene) return;
    // The scene takes the gate's objects with it; what the gate was asked for is dropped.
    root_ = {};
    // With root_ emptied first, close() does not destroy objects that the scene is already taking
    // down.
    close();
}

double AdultGate::secondsUntilDue(const Engine&) const {
    if (!isOpen() || !showingLock_) return kNotDue;
    // The countdown changes once a second.
    const double left = lockedUntil_ - shownAt_;
    // The fraction is the time to the next whole second: with 4.2 left it gives 0.2, when the
    // label goes from 5 to 4. shownAt_ is the time of the last update.
    return std::max(0.0, left - std::floor(left));
}

} // namespace slate::ui
