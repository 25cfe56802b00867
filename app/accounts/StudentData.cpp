/*
 * Checks a four-field form as it is typed, asks through the consent panel and then posts it from a
 * coroutine. Every change ends in CheckFields(), which uses missing() and phoneFits() to set the
 * button and the message; Send() repeats both tests before it asks. answers() feeds both the
 * panel's list and Post(), so the two leave out the same optional blanks. A successful post stores
 * the registration flag and opens the next scene, while a failed one shows the reason and may go
 * to the outbox.
 */
#include "accounts/StudentData.h"

#include "accounts/FormOutbox.h"
#include "accounts/FormPost.h"
#include "accounts/TextRules.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "shell/SceneLoader.h"

#include <algorithm>

namespace {
// Used both to cut the typed number and to check it. If the two limits differed, a trimmed number
// might never pass phoneFits().
constexpr std::size_t kPhoneDigits = 10;

} // namespace

bool StudentData::optional(const char* input) const {
    return std::find(optionalFields.begin(), optionalFields.end(), input) != optionalFields.end();
}

std::vector<StudentData::Answer> StudentData::answers(const std::string& name, const std::string& cls,
                                                      const std::string& phone,
                                                      const std::string& school) const {
    // This array and inputs below are matched by index, so an entry added to or moved in one needs
    // the same change in the other. A required answer is kept even when blank; with only School
    // optional and blank, three answers come out.
    const Answer all[] = {{"entry.1203861977", "form.name", name},
                          {"entry.2139470696", "common.class", cls},
                          {"entry.1108680846", "form.phone", phone},
                          {"entry.1654281869", "form.school", school}};
    const char* inputs[] = {"StudentName", "Class", "PhoneNumber", "School"};
    std::vector<Answer> out;
    for (std::size_t i = 0; i < std::size(all); ++i)
        if (!optional(inputs[i]) || !accounts::IsNullOrWhiteSpace(all[i].value)) out.push_back(all[i]);
    return out;
}

void StudentData::start() {
    auto check = [this](const std::string&) { CheckFields(); };
    if (StudentName) StudentName->onValueChanged.addListener(check, lifetime());
    if (Class) Class->onValueChanged.addListener(check, lifetime());
    if (School) School->onValueChanged.addListener(check, lifetime());
    // The phone input has its own listener because its text is cleaned first; OnPhoneNumberInput()
    // then calls CheckFields() itself.
    if (PhoneNumber)
        PhoneNumber->onValueChanged.addListener([this](const std::string& t) { OnPhoneNumberInput(t); },
                                                lifetime());
    // Sets the button and message for the initial texts, before any change has been notified.
    CheckFields();
    if (accounts::OutboxEnabled(engine())) accounts::FormOutbox::Get(engine()).SendPending();
}

void StudentData::showMessage(const std::string& key, std::vector<std::string> args) {
    if (auto* l = errorText.get()) {
        if (key.empty())
            l->setText("");
        else
            l->setMessage(key, std::move(args));
    }
}

void StudentData::CheckFields() {
    const bool valid = missing().empty() && phoneFits();
    if (auto* b = sendButton.get()) b->setInteractable(valid);
    // The empty key also wipes a message left by an earlier check.
    showMessage(valid ? "" : "form.check_fields");
}

// Typing "12a34" puts "1234" back into the field, and digits past the tenth are dropped.
void StudentData::OnPhoneNumberInput(std::string t) {
    std::string digits = accounts::KeepDigits(t, kPhoneDigits);
    // Setting the text notifies again; that second pass finds nothing to change.
    if (digits != t && PhoneNumber) PhoneNumber->setText(digits);
    CheckFields();
}

void StudentData::ClearFields() {
    for (auto* f : {StudentName.get(), Class.get(), PhoneNumber.get(), School.get()})
        if (f) f->setText("");
}

void StudentData::Send() {
    const std::string name = text(StudentName), cls = text(Class), phone = text(PhoneNumber),
                      school = text(School);
    // Blanks are reported before the digit count, so an empty required phone asks to be filled in,
    // not for ten digits.
    if (!missing().empty()) {
        showMessage("form.fill_all");
        return;
    }
    if (!phoneFits()) {
        showMessage("form.ten_digits");
        return;
    }
    auto* panel = consent.get();
    const std::string url = URL.empty() ? engine().setting("studentFormURL") : URL;
    if (url.empty()) {
        // Nowhere to send to: the post fails at once, before anything could leave.
        startRoutine(Post(name, cls, phone, school));
        return;
    }
    if (!panel) {
        slate::log::error("The student form has no consent panel; nothing is sent.");
        showMessage("send_consent.missing");
        return;
    }
    std::vector<SendConsent::Item> items;
    for (const Answer& a : answers(name, cls, phone, school))
        items.push_back({a.captionKey, a.value});
    // Removes an earlier error, so it does not stay on the form behind the question.
    showMessage("");
    // The callbacks hold copies of the texts, so the post carries what the panel listed even if
    // the fields change while it is open. They also hold this, which is why lifetime() goes along
    // as the owner: the panel runs neither once it has ended.
    panel->ask(
        url, std::move(items),
        [this, name, cls, phone, school] { startRoutine(Post(name, cls, phone, school)); },
        [this] { showMessage("send_consent.not_sent"); }, lifetime());
}

// The names must be spelled as in optionalFields, since optional() compares them. An unassigned
// input reads as empty, so a required one that is not wired up counts as missing and blocks
// sending.
std::vector<std::string> StudentData::missing() const {
    std::vector<std::string> out;
    const std::pair<const char*, const slate::Handle<slate::ui::InputField>*> inputs[] = {
        {"StudentName", &StudentName}, {"Class", &Class}, {"PhoneNumber", &PhoneNumber}, {"School", &School}};
    for (const auto& [name, field] : inputs)
        if (!optional(name) && accounts::IsNullOrWhiteSpace(text(*field))) out.push_back(name);
    return out;
}

// An optional phone may be blank, but once something is typed it must be complete: four digits
// fail either way. The count is by code point, so ten Devanagari digits fit although they take 30
// bytes.
bool StudentData::phoneFits() const {
    const std::string phone = text(PhoneNumber);
    if (optional("PhoneNumber") && accounts::IsNullOrWhiteSpace(phone)) return true;
    return accounts::CharacterCount(phone) == kPhoneDigits;
}

// The texts are taken by value because the coroutine outlives the call that started it; references
// could dangle after the first wait.
slate::Routine StudentData::Post(std::string studentName, std::string className, std::string phoneNumber,
                                 std::string school) {
    const std::string url = URL.empty() ? engine().setting("studentFormURL") : URL;
    slate::net::Fields fields;
    for (const Answer& a : answers(studentName, className, phoneNumber, school))
        fields.emplace_back(a.key, a.value);
    auto request = accounts::PostForm(engine(), url, fields, lifetime());
    // A named awaiter: GCC 12 destroys a temporary one in a co_await expression twice.
    slate::WaitUntil finished{[request] { return request->done; }};
    co_await finished;

    const auto& r = request->response;
    if (r.ok) {
        slate::log::info("Form submitted successfully!");
        // Stored and saved before the scene is changed below.
        engine().prefs().setInt(RegistrationKey, 1);
        engine().prefs().save();
        ClearFields();
        if (accounts::OutboxEnabled(engine())) accounts::FormOutbox::Get(engine()).SendPending();
        if (auto* loader = engine().findObjectOfType<SceneLoader>()) {
            loader->LoadClassSelection();
        } else {
            slate::log::warn("No SceneLoader in this scene; opening ClassSelection directly.");
            engine().loadScene("ClassSelection");
        }
        co_return;
    }
    const std::string reason = accounts::PostErrorText(r);
    slate::log::error("Form submission failed: " + reason);
    // Keep() runs only if both tests before it pass, so a form that failed for a reason other than
    // the network is not stored. The fields are not cleared on this path, and the parent can press
    // Send again.
    const bool kept = accounts::IsNetworkDown(r) && accounts::OutboxEnabled(engine()) &&
                      accounts::FormOutbox::Get(engine()).Keep(url, fields);
    showMessage(kept ? "form.failed_kept" : "form.failed", {reason});
}

// Post is not registered: this class starts it from Send(), after the field checks.
void StudentData::reflect(slate::TypeBuilder<StudentData>& t) {
    t.field("StudentName", &StudentData::StudentName);
    t.field("Class", &StudentData::Class);
    t.field("PhoneNumber", &StudentData::PhoneNumber);
    t.field("School", &StudentData::School);
    t.field("sendButton", &StudentData::sendButton);
    t.field("errorText", &StudentData::errorText);
    t.field("URL", &StudentData::URL);
    t.field("consent", &StudentData::consent);
    t.field("optionalFields", &StudentData::optionalFields);
    t.method("Send", &StudentData::Send);
    t.method("CheckFields", &StudentData::CheckFields);
    t.method("ClearFields", &StudentData::ClearFields);
    t.method("OnPhoneNumberInput", &StudentData::OnPhoneNumberInput);
}
