#pragma once
// The student registration form: name, class, a 10-digit phone number and the school,
// checked as they are typed and posted to the online form. On success the form clears,
// "RegistrationComplete" is stored and "ClassSelection" opens.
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

    void Send();
    void CheckFields();
    void OnPhoneNumberInput(std::string text);
    void ClearFields();
    slate::Routine Post(std::string studentName, std::string className, std::string phoneNumber,
                        std::string school);

    void start() override;
    static void reflect(slate::TypeBuilder<StudentData>& t);

  private:
    // A catalogue key (with the values for its placeholders), or "" for no message.
    void showMessage(const std::string& key, std::vector<std::string> args = {});
    std::string text(const slate::Handle<slate::ui::InputField>& f) const {
        return f ? f->text() : std::string();
    }
};
