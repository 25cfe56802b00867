/*
 * Keeps subscribers in an immutable list that is copied, changed and swapped in whole, so a reader
 * holding the old list is undisturbed. Disabling the panel component raises the event.
 */
#include "shell/PanelEventHandler.h"

PanelDisabledEvent::Token PanelDisabledEvent::add(PanelDisabled handler) {
    Token token = next_.fetch_add(1);
    auto current = list_.load();
    for (;;) {
        auto next = std::make_shared<List>(*current);
        // Copied, not moved: a failed swap repeats the loop and needs the handler again, under the
        // same token.
        next->push_back({token, handler});
        if (list_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return token;
    }
}

void PanelDisabledEvent::remove(Token token) {
    auto current = list_.load();
    for (;;) {
        auto next = std::make_shared<List>();
        for (auto& e : *current)
            if (e.token != token) next->push_back(e);
        // An unknown or already removed token ends here without a swap.
        if (next->size() == current->size()) return; // not subscribed
        if (list_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
    }
}

void PanelDisabledEvent::invoke() const {
    // Handlers may subscribe or unsubscribe while being called; this round still runs the list as
    // loaded, so one removed midway can be called once more.
    auto snapshot = list_.load();
    for (auto& e : *snapshot)
        if (e.fn) e.fn();
}

void PanelEventHandler::onDisable() {
    if (OnPanelDisabled.count() > 0) OnPanelDisabled.invoke();
}
