/*
 * Shows what is about to be sent, holds the two callbacks given with it and runs at most one of
 * them when a button is pressed. ask() stores the callbacks and the owner guard and activates the
 * panel. Send() and DontSend() lead to finish(), which clears all of that state before it calls
 * anything.
 */
#include "accounts/SendConsent.h"

#include "engine/core/engine.h"
#include "engine/core/messages.h"
#include "engine/core/object.h"

#include <algorithm>
#include <cctype>

std::string SendConsent::HostOf(const std::string& url) {
    std::size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    std::size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Credentials in the address are not the host, and a parent has no use for them.
    if (auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    std::string host;
    // An IPv6 literal has colons of its own, so it is cut after its closing bracket, not at the
    // first colon; the brackets stay in the result.
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        host = authority.substr(0, close == std::string::npos ? std::string::npos : close + 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    // The unsigned char parameter matters: tolower is undefined for negative char values.
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return host;
}

void SendConsent::ask(const std::string& url, std::vector<Item> items, std::function<void()> onSend,
                      std::function<void()> onDecline, std::weak_ptr<void> owner) {
    slate::Engine& e = engine();
    std::string text = slate::tr(e, "send_consent.to", HostOf(url));
    for (const Item& item : items)
        text += "\n\u2022 " + slate::tr(e, item.captionKey) + ": " + item.value;
    text += "\n" + slate::tr(e, "send_consent.nothing_else");
    shown_ = text;
    if (auto* l = message.get()) l->setText(text);
    onSend_ = std::move(onSend);
    onDecline_ = std::move(onDecline);
    owner_ = slate::OwnerGuard(std::move(owner));
    gameObject().setActive(true);
}

bool SendConsent::isOpen() const {
    return gameObject().activeSelf() && static_cast<bool>(onSend_);
}

void SendConsent::finish(bool send) {
    // The chosen callback is moved out and the members are reset before it runs, so it may call
    // ask() again without its new state being wiped here.
    auto action = send ? std::move(onSend_) : std::move(onDecline_);
    onSend_ = nullptr;
    onDecline_ = nullptr;
    gameObject().setActive(false);
    // What was typed leaves the screen with the panel.
    shown_.clear();
    if (auto* l = message.get()) l->setText("");
    // Read before the guard is reset on the next line, which forgets the owner.
    const bool ownerLives = owner_.alive();
    owner_ = {};
    // The decline callback may be empty, as the one UserInput passes is, so it is tested before
    // the call.
    if (action && ownerLives) action();
}

void SendConsent::Send() {
    // A second tap in the same frame, or a stale binding, finds nothing to send.
    if (!onSend_) return;
    finish(true);
}

void SendConsent::DontSend() {
    // With no question pending there is nothing to answer, so the panel is only hidden.
    if (!onSend_ && !onDecline_) {
        gameObject().setActive(false);
        return;
    }
    finish(false);
}

void SendConsent::reflect(slate::TypeBuilder<SendConsent>& t) {
    t.field("message", &SendConsent::message);
    t.method("Send", &SendConsent::Send);
    t.method("DontSend", &SendConsent::DontSend);
}
