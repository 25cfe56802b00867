/*
 * Runs the phone login screen. At start it binds to the engine's sign-in manager and greets a user
 * whose session is still stored. Otherwise the flow runs from the start button to sendSMS, which
 * leaves a verification id in the engine's prefs, and then to VerifyOtp, which pairs that id with
 * the typed code. Results come back later through callbacks that set the status label, and a
 * successful sign-in ends in the next scene.
 */
#include "accounts/PhoneAuth.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "shell/RegistrationManager.h"

namespace {
// A handle that resolves to null is skipped, so a scene may leave a panel unassigned.
void show(const slate::Handle<slate::GameObject>& panel, bool visible) {
    if (auto* p = panel.get()) p->setActive(visible);
}
} // namespace

// The manager has to be fetched first: the provider is built from it and CheckForExistingUser
// reads it.
void PhoneAuth::start() {
    auth = &PhoneAuthManager::DefaultInstance(engine());
    provider = PhoneAuthProvider::GetInstance(*auth);
    CheckForExistingUser();
    // Said before the parent types a number, not only after a send that cannot work.
    if (!auth->IsConfigured() && !auth->CurrentUser())
        setLog(PhoneAuthErrorMessage(PhoneAuthError::NotConfigured));
}

// Takes a catalogue key with its arguments, not finished text; showLogMsg is the one for literal
// text. Without a label the message is dropped.
void PhoneAuth::setLog(const std::string& key, std::vector<std::string> args) {
    if (auto* l = logTxt.get()) l->setMessage(key, std::move(args));
}

void PhoneAuth::showLogMsg(std::string msg) {
    if (auto* l = logTxt.get()) l->setText(msg);
}

// The user pointer belongs to the manager and is used only within this call, because a later
// sign-out would leave it stale.
void PhoneAuth::CheckForExistingUser() {
    const PhoneAuthUser* user = auth ? auth->CurrentUser() : nullptr;
    if (!user) {
        show(WelcomePanel, true);
        return;
    }
    slate::log::info("User is already signed in");
    setLog("phone.greeting", {user->phoneNumber});
    // The welcome line would still promise an SMS code to a parent who needs none.
    if (auto* l = welcomeText.get()) l->setMessage(WelcomeBackText);
    ShowWelcomePanel();
}

void PhoneAuth::ShowWelcomePanel() {
    show(AllOptions, false);
    show(WelcomePanel, true);
}

// Asks for the user again instead of relying on the greeting: the background check of the stored
// session may have signed out in the meantime, and then the press has to lead to the login panel.
void PhoneAuth::OnStartButtonClicked() {
    if (auth && auth->CurrentUser()) {
        LoadNextScene();
        return;
    }
    show(WelcomePanel, false);
    show(LoginPanel, true);
}

void PhoneAuth::sendSMS() {
    slate::log::info("send sms pressed");
    if (!auth) return;
    // Sent as typed: the service, not this screen, decides what a valid number is.
    PhoneAuthOptions options;
    const std::string typed = phoneInp ? phoneInp->text() : std::string();
    // Typing 9876543210 gives "+919876543210"; a country code typed by the user would end up in
    // there twice.
    options.phoneNumber = "+91" + typed;
    // Only what the parent typed is personal: with an empty field the bare country code would be
    // marked, and every later line with "+91" in it shredded.
    if (!typed.empty()) {
        // Both forms are registered, since a log line could hold the number with or without its
        // prefix.
        slate::log::addPersonal(options.phoneNumber);
        slate::log::addPersonal(typed);
    }
    options.timeoutInMilliseconds = phoneAuthTimeoutMs;
    options.forceResendingToken.reset();

    PhoneVerificationCallbacks callbacks;
    callbacks.verificationCompleted = [this](const PhoneAuthCredential& credential) {
        slate::log::info("Verification completed");
        setLog("phone.verified");
        SignInWithCredential(credential);
    };
    // Only the readable text arrives here, so it is turned back into its error kind to find the
    // catalogue key for the label.
    callbacks.verificationFailed = [this](const std::string& error) {
        slate::log::info("Error: " + error);
        setLog(PhoneAuthErrorMessage(PhoneAuthErrorOfText(error)));
    };
    // VerifyOtp runs from a separate button press, so the id is handed over through prefs. A later
    // send overwrites it, which ties the typed code to the newest SMS.
    callbacks.codeSent = [this](const std::string& verificationId, const ForceResendingToken&) {
        setLog("phone.code_sent");
        engine().prefs().setString("verificationId", verificationId);
    };
    // An empty lambda rather than an unset function, because calling an empty std::function
    // throws.
    callbacks.codeAutoRetrievalTimeOut = [](const std::string&) {};
    // The callbacks capture this; passing lifetime() as owner lets the manager skip them once the
    // component is gone.
    provider.VerifyPhoneNumber(options, std::move(callbacks), lifetime());
}

void PhoneAuth::VerifyOtp() {
    slate::log::info("verify otp pressed");
    std::string verificationId = engine().prefs().getString("verificationId", "");
    std::string code = EnterCode_Inp ? EnterCode_Inp->text() : std::string();
    slate::log::addPersonal(code);
    SignInWithCredential(PhoneAuthProvider::GetCredential(verificationId, code));
}

// Reached from VerifyOtp and from automatic verification, so both end with the same handling of
// success and failure.
void PhoneAuth::SignInWithCredential(const PhoneAuthCredential& credential) {
    if (!auth) return;
    auth->SignInAndRetrieveDataWithCredentialAsync(
        credential,
        [this](const SignInResult& result) {
            if (!result.ok) {
                slate::log::error("SignInAndRetrieveDataWithCredentialAsync encountered an error: " +
                                  result.failure.description());
                // The label would otherwise still say the code was sent, as if all were well.
                setLog(PhoneAuthErrorMessage(result.failure.error != PhoneAuthError::None
                                                 ? result.failure.error
                                                 : PhoneAuthErrorOfText(result.failure.message)));
                return;
            }
            slate::log::info("User signed in successfully");
            RegistrationManager::MarkRegistered(engine());
            setLog("phone.signed_in");
            // The service may report the number in another form than was typed, so it is
            // registered before the lines that mention it.
            slate::log::addPersonal(result.user.phoneNumber);
            slate::log::info("Phone number: " + slate::log::mask(result.user.phoneNumber));
            slate::log::info("Phone provider ID: " + result.user.providerId);
            LoadNextScene();
        },
        lifetime());
}

void PhoneAuth::LoadNextScene() {
    engine().loadScene("ClassSelection");
}

// Exposed names are plain strings, so renaming a C++ member does not rename it here. The manager
// and provider stay out because start() fills them.
void PhoneAuth::reflect(slate::TypeBuilder<PhoneAuth>& t) {
    t.field("phoneInp", &PhoneAuth::phoneInp);
    t.field("EnterCode_Inp", &PhoneAuth::EnterCode_Inp);
    t.field("logTxt", &PhoneAuth::logTxt);
    t.field("AllOptions", &PhoneAuth::AllOptions);
    t.field("WelcomePanel", &PhoneAuth::WelcomePanel);
    t.field("LoginPanel", &PhoneAuth::LoginPanel);
    t.field("welcomeText", &PhoneAuth::welcomeText);
    t.field("phoneAuthTimeoutMs", &PhoneAuth::phoneAuthTimeoutMs);
    t.method("OnStartButtonClicked", &PhoneAuth::OnStartButtonClicked);
    t.method("sendSMS", &PhoneAuth::sendSMS);
    t.method("VerifyOtp", &PhoneAuth::VerifyOtp);
    t.method("showLogMsg", &PhoneAuth::showLogMsg);
}
