#pragma once
// The last word before anything typed into a form leaves the phone: a panel over the form
// that says, in words, which answers go to which host, with "Send" and "Do not send". A form
// posts only from the Send of this panel, and the list it shows is made from the very fields
// the post will carry, so the two cannot drift apart.
//
// Authored on the panel object itself (inactive until asked); its "Send" and "Do not send"
// buttons are bound to Send() and DontSend().
#include "engine/core/component.h"
#include "engine/core/owner.h"
#include "engine/core/registry.h"
#include "engine/ui/graphic.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SendConsent : public slate::Component {
  public:
    struct Item {
        std::string captionKey; // catalogue key naming the answer ("form.name")
        std::string value;      // exactly what is sent
    };

    slate::Handle<slate::ui::Label> message; // the list of what goes where

    // Shows the panel. `onSend` runs once, on Send; `onDecline` on "Do not send"; neither
    // runs once `owner` (the asking form's lifetime) has ended.
    void ask(const std::string& url, std::vector<Item> items, std::function<void()> onSend,
             std::function<void()> onDecline, std::weak_ptr<void> owner);
    bool isOpen() const;
    // The text the panel shows (in the language shown now).
    const std::string& shownText() const { return shown_; }

    void Send();
    void DontSend();

    // The host a post to `url` reaches ("forms.example.org", "127.0.0.1"); empty when the
    // address names none.
    static std::string HostOf(const std::string& url);

    static void reflect(slate::TypeBuilder<SendConsent>& t);

  private:
    void finish(bool send);

    std::function<void()> onSend_;
    std::function<void()> onDecline_;
    slate::OwnerGuard owner_;
    std::string shown_;
};
