#pragma once
// A plainer registration form: posts the same four fields at once, with no checks and no
// result handling. It still asks first: the post goes out only from the consent panel's Send.
#include "accounts/SendConsent.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/ui/input_field.h"

#include <string>

class UserInput : public slate::Component {
  public:
    slate::Handle<slate::ui::InputField> StudentName;
    slate::Handle<slate::ui::InputField> Class;
    slate::Handle<slate::ui::InputField> PhoneNumber;
    slate::Handle<slate::ui::InputField> School;
    // The form's response endpoint; empty: the "studentFormURL" setting.
    std::string URL;
    // The panel that asks before anything is sent; without one nothing is sent.
    slate::Handle<SendConsent> consent;

    void Send();
    slate::Routine Post(std::string studentName, std::string className, std::string phoneNumber,
                        std::string school);

    static void reflect(slate::TypeBuilder<UserInput>& t);
};
