#pragma once
// What only a grown-up should do (settings, sign-in, forms, web links, quitting, deleting data)
// waits behind one gate: "Tap seven, then two, then five" written in words over the digits 1 to 9
// in shuffled places. A pre-reader cannot read the words, and a child tapping at random lands on
// the right digit three times in a row only rarely: every tap on the gate that is not the next
// digit (the card and the dimmed screen around it included) is a wrong try, and three wrong
// tries lock the gate for kLockSeconds. The lock is the engine's, not the screen's, so closing the
// gate or changing scenes does not lift it. It never asks for anything personal.
//
// Test runs and input scripts skip it with the operator setting "adultGate": "off" (the shipped
// settings never set it, so a child never gets the skip).
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/owner.h"
#include "engine/core/registry.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace slate::ui {

class AdultGate : public Service {
  public:
    static constexpr int kDigits = 3;
    static constexpr int kWrongTriesBeforeLock = 3;
    static constexpr double kLockSeconds = 10;
    // Above every canvas a scene authors.
    static constexpr int kCanvasOrder = 30000;

    // The engine's gate (installed with the services; made here for engines without them).
    static AdultGate& of(Engine& engine);

    // Shows the gate over the current screen. `onPass` runs once a grown-up has answered it, and
    // not at all if `owner` (the asking component's lifetime) has ended by then, the gate is
    // closed or its screen goes. While a gate is open a second request is ignored.
    void ask(Engine& engine, std::function<void()> onPass, std::weak_ptr<void> owner = {});
    bool skipped(const Engine& engine) const;
    bool isOpen() const;
    void close();
    bool locked(Engine& engine) const;

    // What the gate asks now, in order, and the button of a digit (for tests and scripts that
    // answer it as a grown-up would).
    const std::array<int, kDigits>& question() const { return question_; }
    GameObject* digitButton(int digit) const;
    GameObject* root() const;
    std::string questionText(Engine& engine) const;
    // What a tap on a digit's button does (worlds without pointer events answer through it).
    void press(Engine& engine, int digit);

    void beginFrame(Engine& engine) override;
    void afterUpdate(Engine& engine) override;
    void sceneUnloading(Engine& engine, Scene& scene) override;
    double secondsUntilDue(const Engine& engine) const override;

  private:
    void build(Engine& engine);
    void newQuestion(Engine& engine);
    void onWrongTap(Engine& engine);
    void refresh(Engine& engine);
    std::vector<std::string> questionWords(Engine& engine) const;

    Handle<GameObject> root_;
    std::function<void()> onPass_;
    OwnerGuard owner_;
    std::array<int, kDigits> question_{};
    int answered_ = 0;
    int wrongTries_ = 0;
    double lockedUntil_ = -1;
    bool showingLock_ = false;
    double shownAt_ = 0; // clock time of the last frame the gate was shown
    bool skipLogged_ = false;
};

// Put next to a Button: its click actions run only once the adult gate has been answered.
class AdultOnly : public Component {
  public:
    static void reflect(TypeBuilder<AdultOnly>&) {}
};

} // namespace slate::ui
