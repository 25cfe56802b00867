#pragma once
// The student registration form: name, class, a 10-digit phone number and the school,
// checked as they are typed and posted to the online form. On success the form clears,
// "RegistrationComplete" is stored and "ClassSelection" opens. Nothing is posted before the
// parent has seen, on the consent panel, exactly which answers go to which host and pressed
// Send there; an answer the form marks optional is left out of the post when it is empty.
#include "accounts/SendConsent.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

#include <string>
#include <vector>

class StudentData : public slate::Component {
  public:
    static constexpr const char* RegistrationKey = "RegistrationComplete";

    // Input Fields
    slate::Handle<slate::ui::InputField> StudentName;
    slate::Handle<slate::ui::InputField> Class;
    slate::Handle<slate::ui::InputField> PhoneNumber;
    slate::Handle<slate::ui::InputField> School;
    // UI Elements (either may be absent)
    slate::Handle<slate::ui::Button> sendButton;
    slate::Handle<slate::ui::Label> errorText;
    // The form's response endpoint; empty: the "studentFormURL" setting.
    std::string URL;
    // The panel that asks before anything is sent; without one the form sends nothing.
    slate::Handle<SendConsent> consent;
    // Inputs that may stay empty ("StudentName", "Class", "PhoneNumber", "School"); an empty
    // one is not sent at all.
    std::vector<std::string> optionalFields;

    void Send();
    void CheckFields();
    void OnPhoneNumberInput(std::string text);
    void ClearFields();
    slate::Routine Post(std::string studentName, std::string className, std::string phoneNumber,
                        std::string school);

    void start() override;
    static void reflect(slate::TypeBuilder<StudentData>& t);

    struct Answer {
        const char* key;        // the online form's field
        const char* captionKey; // what the parent is told it is
        std::string value;
    };
    // What a post of these texts carries, in order: every required answer, and the optional
    // ones that are filled.
    std::vector<Answer> answers(const std::string& studentName, const std::string& className,
                                const std::string& phoneNumber, const std::string& school) const;

  private:
    bool optional(const char* input) const;
    std::vector<std::string> missing() const; // required inputs left blank
    bool phoneFits() const;
    // A catalogue key (with the values for its placeholders), or "" for no message.
    void showMessage(const std::string& key, std::vector<std::string> args = {});
    std::string text(const slate::Handle<slate::ui::InputField>& f) const {
        return f ? f->text() : std::string();
    }
};
