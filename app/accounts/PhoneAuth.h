#pragma once
// The phone login screen: an Indian mobile number, a one-time SMS code, then "ClassSelection".
// A parent still signed in from an earlier launch is greeted and can go straight on.
#include "accounts/PhoneAuthManager.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"

#include <cstdint>
#include <string>
#include <vector>

namespace slate {
template <> struct FieldCodec<std::uint32_t> {
    static bool read(const Setting& j, std::uint32_t& v, LoadContext&, std::string& err) {
        if (!j.isUnsigned() && !(j.isInteger() && j.asInt64() >= 0)) {
            err = "expected a whole number >= 0";
            return false;
        }
        if (j.asUint64() > 0xFFFFFFFFull) {
            err = "expected a number below 4294967296";
            return false;
        }
        v = static_cast<std::uint32_t>(j.asUint64());
        return true;
    }
};
} // namespace slate

class PhoneAuth : public slate::Component {
  public:
    slate::Handle<slate::ui::InputField> phoneInp;      // typed without the country code
    slate::Handle<slate::ui::InputField> EnterCode_Inp; // the code from the SMS
    slate::Handle<slate::ui::Label> logTxt;             // every message of the screen
    slate::Handle<slate::GameObject> AllOptions;
    slate::Handle<slate::GameObject> WelcomePanel;
    slate::Handle<slate::GameObject> LoginPanel;
    slate::Handle<slate::ui::Label> welcomeText; // optional: the welcome panel's own line
    std::uint32_t phoneAuthTimeoutMs = 180000;

    void OnStartButtonClicked();
    void sendSMS();
    void VerifyOtp();

    void CheckForExistingUser();
    void ShowWelcomePanel();
    void SignInWithCredential(const PhoneAuthCredential& credential);
    void LoadNextScene();
    void showLogMsg(std::string msg);

    static constexpr const char* WelcomeBackText = "phone.welcome_back"; // catalogue key

    void start() override;
    static void reflect(slate::TypeBuilder<PhoneAuth>& t);

  private:
    void setLog(const std::string& key, std::vector<std::string> args = {}); // a catalogue key

    PhoneAuthManager* auth = nullptr;
    PhoneAuthProvider provider;
};
