#pragma once
// What the two feedback screens share: one text input posted into one question of the
// feedback form. The outcome goes to log lines; `statusText`, when authored, also tells the
// parent (the form itself gives no confirmation). The text is posted only after the parent
// pressed Send on the consent panel, which shows it and the host it goes to.
#include "accounts/SendConsent.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"

#include <string>

class FeedbackSender : public slate::Component {
  public:
    slate::Handle<slate::ui::InputField> feedback;
    // The form's response endpoint; empty: the "feedbackFormURL" setting.
    std::string URL;
    slate::Handle<slate::ui::Label> statusText; // optional
    // The panel that asks before anything is sent; without one nothing is sent.
    slate::Handle<SendConsent> consent;

    void Send();
    slate::Routine PostFeedback(std::string feedbackText);

    void start() override;

  protected:
    virtual const char* fieldKey() const = 0;
    template <class T> static void reflectFeedback(slate::TypeBuilder<T>& t) {
        t.template field<slate::Handle<slate::ui::InputField>>("feedback", &T::feedback);
        t.template field<std::string>("URL", &T::URL);
        t.template field<slate::Handle<slate::ui::Label>>("statusText", &T::statusText);
        t.template field<slate::Handle<SendConsent>>("consent", &T::consent);
        t.method("Send", &T::Send);
    }

  private:
    void status(const std::string& text);
};
