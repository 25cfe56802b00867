/*
 * Posts the text of one input to a form and reports the outcome to the log and an optional label.
 * Send checks the input and starts the PostFeedback routine, which waits for the request. The
 * outbox is flushed when the screen starts and after a successful post.
 */
#include "accounts/FeedbackSender.h"

#include "accounts/FormOutbox.h"
#include "accounts/FormPost.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

void FeedbackSender::start() {
    if (accounts::OutboxEnabled(engine())) accounts::FormOutbox::Get(engine()).SendPending();
}

void FeedbackSender::status(const std::string& text) {
    if (auto* l = statusText.get()) l->setText(text);
}

void FeedbackSender::Send() {
    // An input that is not set counts as empty text and ends in the same message.
    std::string text = feedback ? feedback->text() : std::string();
    if (text.empty()) {
        slate::log::error("Feedback is empty! Please provide input before submitting.");
        status("Please write something first.");
        return;
    }
    startRoutine(PostFeedback(text));
}

slate::Routine FeedbackSender::PostFeedback(std::string feedbackText) {
    const std::string url = URL.empty() ? engine().setting("feedbackFormURL") : URL;
    const slate::net::Fields fields{{fieldKey(), feedbackText}};
    status("Sending...");
    auto request = accounts::PostForm(engine(), url, fields, lifetime());
    // A named awaiter: GCC 12 destroys a temporary one in a co_await expression twice.
    slate::WaitUntil finished{[request] { return request->done; }};
    co_await finished;

    const auto& r = request->response;
    if (r.ok) {
        slate::log::info("Feedback submitted successfully!");
        status("Thank you! Your feedback was sent.");
        if (accounts::OutboxEnabled(engine())) accounts::FormOutbox::Get(engine()).SendPending();
        co_return;
    }
    slate::log::error("Failed to submit feedback: " + accounts::PostErrorText(r));
    // Keep runs only when the post never left the device and the outbox is on; if it returns
    // false, the parent gets the plain failure text instead of a promise to send later.
    if (accounts::IsNetworkDown(r) && accounts::OutboxEnabled(engine()) &&
        accounts::FormOutbox::Get(engine()).Keep(url, fields))
        status("No internet right now. Your feedback is saved and will be sent later.");
    else
        status("Sorry, your feedback could not be sent. Please try again.");
}
