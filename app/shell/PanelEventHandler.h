#pragma once
// Tells interested code when its panel was hidden (the component disabled). Subscribing
// and unsubscribing swap the whole subscriber list atomically, so they are safe to call
// from any thread; raising happens on the main thread when the panel goes away.
#include "engine/core/atomic_shared_ptr.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

using PanelDisabled = std::function<void()>;

class PanelDisabledEvent {
  public:
    using Token = long long;
    PanelDisabledEvent() : list_(std::make_shared<const List>()) {}
    // Returns a token for remove().
    Token add(PanelDisabled handler);
    void remove(Token token);
    int count() const { return static_cast<int>(list_.load()->size()); }
    // Calls every subscriber of the list as it is now.
    void invoke() const;

  private:
    struct Entry {
        Token token;
        PanelDisabled fn;
    };
    using List = std::vector<Entry>;
    slate::AtomicSharedPtr<const List> list_;
    std::atomic<Token> next_{1};
};

class PanelEventHandler : public slate::Component {
  public:
    PanelDisabledEvent OnPanelDisabled;

    void onDisable() override;
};
