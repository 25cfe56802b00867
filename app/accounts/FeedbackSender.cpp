#include "accounts/FeedbackSender.h"

#include "accounts/FormOutbox.h"
#include "accounts/FormPost.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

void FeedbackSender::start() {
    if (accounts::OutboxEnabled(engine())) accounts::FormOutbox::Get(engine()).SendPending();
}

void FeedbackSender::status(const std::string& key) {
    if (auto* l = statusText.get()) l->setMessage(key);
}

void FeedbackSender::Send() {
    std::string text = feedback ? feedback->text() : std::string();
    if (text.empty()) {
        slate::log::error("Feedback is empty! Please provide input before submitting.");
        status("feedback.empty");
        return;
    }
    auto* panel = consent.get();
    const std::string url = URL.empty() ? engine().setting("feedbackFormURL") : URL;
    if (url.empty()) {
        // Nowhere to send to: the post fails at once, before anything could leave.
        startRoutine(PostFeedback(text));
        return;
    }
    if (!panel) {
        slate::log::error("This feedback screen has no consent panel; nothing is sent.");
        status("send_consent.missing");
        return;
    }
    panel->ask(
        url, {{"feedback.field", text}}, [this, text] { startRoutine(PostFeedback(text)); },
        [this] { status("send_consent.not_sent"); }, lifetime());
}

slate::Routine FeedbackSender::PostFeedback(std::string feedbackText) {
    const std::string url = URL.empty() ? engine().setting("feedbackFormURL") : URL;
    const slate::net::Fields fields{{fieldKey(), feedbackText}};
    status("feedback.sending");
    auto request = accounts::PostForm(engine(), url, fields, lifetime());
    // A named awaiter: GCC 12 destroys a temporary one in a co_await expression twice.
    slate::WaitUntil finished{[request] { return request->done; }};
    co_await finished;

    const auto& r = request->response;
    if (r.ok) {
        slate::log::info("Feedback submitted successfully!");
        status("feedback.sent");
        if (accounts::OutboxEnabled(engine())) accounts::FormOutbox::Get(engine()).SendPending();
        co_return;
    }
    slate::log::error("Failed to submit feedback: " + accounts::PostErrorText(r));
    if (accounts::IsNetworkDown(r) && accounts::OutboxEnabled(engine()) &&
        accounts::FormOutbox::Get(engine()).Keep(url, fields))
        status("feedback.kept");
    else
        status("feedback.failed");
}
