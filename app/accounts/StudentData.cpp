#include "accounts/StudentData.h"

#include "accounts/FormOutbox.h"
#include "accounts/FormPost.h"
#include "accounts/TextRules.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "shell/SceneLoader.h"

namespace {
constexpr std::size_t kPhoneDigits = 10;

slate::net::Fields formFields(const std::string& name, const std::string& cls, const std::string& phone,
                              const std::string& school) {
    return {{"entry.1203861977", name},
            {"entry.2139470696", cls},
            {"entry.1108680846", phone},
            {"entry.1654281869", school}};
}
} // namespace

void StudentData::start() {
    auto check = [this](const std::string&) { CheckFields(); };
    if (StudentName) StudentName->onValueChanged.addListener(check, lifetime());
    if (Class) Class->onValueChanged.addListener(check, lifetime());
    if (School) School->onValueChanged.addListener(check, lifetime());
    if (PhoneNumber)
        PhoneNumber->onValueChanged.addListener([this](const std::string& t) { OnPhoneNumberInput(t); },
                                                lifetime());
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
    const bool valid =
        !accounts::IsNullOrWhiteSpace(text(StudentName)) && !accounts::IsNullOrWhiteSpace(text(Class)) &&
        !accounts::IsNullOrWhiteSpace(text(PhoneNumber)) && !accounts::IsNullOrWhiteSpace(text(School)) &&
        accounts::CharacterCount(text(PhoneNumber)) == kPhoneDigits;
    if (auto* b = sendButton.get()) b->setInteractable(valid);
    showMessage(valid ? "" : "form.check_fields");
}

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
    if (accounts::IsNullOrWhiteSpace(name) || accounts::IsNullOrWhiteSpace(cls) ||
        accounts::IsNullOrWhiteSpace(phone) || accounts::IsNullOrWhiteSpace(school)) {
        showMessage("form.fill_all");
        return;
    }
    if (accounts::CharacterCount(phone) != kPhoneDigits) {
        showMessage("form.ten_digits");
        return;
    }
    startRoutine(Post(name, cls, phone, school));
}

slate::Routine StudentData::Post(std::string studentName, std::string className, std::string phoneNumber,
                                 std::string school) {
    const std::string url = URL.empty() ? engine().setting("studentFormURL") : URL;
    const auto fields = formFields(studentName, className, phoneNumber, school);
    auto request = accounts::PostForm(engine(), url, fields, lifetime());
    // A named awaiter: GCC 12 destroys a temporary one in a co_await expression twice.
    slate::WaitUntil finished{[request] { return request->done; }};
    co_await finished;

    const auto& r = request->response;
    if (r.ok) {
        slate::log::info("Form submitted successfully!");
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
    const bool kept = accounts::IsNetworkDown(r) && accounts::OutboxEnabled(engine()) &&
                      accounts::FormOutbox::Get(engine()).Keep(url, fields);
    showMessage(kept ? "form.failed_kept" : "form.failed", {reason});
}

void StudentData::reflect(slate::TypeBuilder<StudentData>& t) {
    t.field("StudentName", &StudentData::StudentName);
    t.field("Class", &StudentData::Class);
    t.field("PhoneNumber", &StudentData::PhoneNumber);
    t.field("School", &StudentData::School);
    t.field("sendButton", &StudentData::sendButton);
    t.field("errorText", &StudentData::errorText);
    t.field("URL", &StudentData::URL);
    t.method("Send", &StudentData::Send);
    t.method("CheckFields", &StudentData::CheckFields);
    t.method("ClearFields", &StudentData::ClearFields);
    t.method("OnPhoneNumberInput", &StudentData::OnPhoneNumberInput);
}
