/*
 * Reads four inputs, asks through the consent panel and posts them from a coroutine. Send() gives
 * the panel all four texts, blank or not, and Post() sends the same four under the form's entry
 * keys. The two lists are written separately, so a field added to one must be added to the other.
 */
#include "accounts/UserInput.h"

#include "accounts/FormPost.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

void UserInput::Send() {
    auto text = [](const slate::Handle<slate::ui::InputField>& f) { return f ? f->text() : std::string(); };
    const std::string name = text(StudentName), cls = text(Class), phone = text(PhoneNumber),
                      school = text(School);
    auto* panel = consent.get();
    if (!panel) {
        slate::log::error("The student form has no consent panel; nothing is sent.");
        return;
    }
    // The callback holds copies, so later typing does not alter what is posted. The decline
    // callback is empty: refusing just closes the panel.
    panel->ask(
        URL.empty() ? engine().setting("studentFormURL") : URL,
        {{"form.name", name}, {"common.class", cls}, {"form.phone", phone}, {"form.school", school}},
        [this, name, cls, phone, school] { startRoutine(Post(name, cls, phone, school)); }, {}, lifetime());
}

slate::Routine UserInput::Post(std::string studentName, std::string className, std::string phoneNumber,
                               std::string school) {
    const std::string url = URL.empty() ? engine().setting("studentFormURL") : URL;
    auto request = accounts::PostForm(engine(), url,
                                      {{"entry.1203861977", studentName},
                                       {"entry.2139470696", className},
                                       {"entry.1108680846", phoneNumber},
                                       {"entry.1654281869", school}},
                                      lifetime());
    // A named awaiter: GCC 12 destroys a temporary one in a co_await expression twice.
    slate::WaitUntil finished{[request] { return request->done; }};
    // The response is not read; the coroutine only holds the request until it is done.
    co_await finished;
}

void UserInput::reflect(slate::TypeBuilder<UserInput>& t) {
    t.field("StudentName", &UserInput::StudentName);
    t.field("Class", &UserInput::Class);
    t.field("PhoneNumber", &UserInput::PhoneNumber);
    t.field("School", &UserInput::School);
    t.field("URL", &UserInput::URL);
    t.field("consent", &UserInput::consent);
    t.method("Send", &UserInput::Send);
}
