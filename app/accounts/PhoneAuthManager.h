#pragma once
// The phone-number authentication service as the app sees it: a current user, SMS
// verification with four callbacks, credentials from (verification id, code), and sign-in.
// There is one real implementation (IdentityToolkitPhoneAuth, the Identity Toolkit REST
// protocol) and the tests' fake. Every callback and completion runs on the main thread
// (from the engine's task queue), never inside the call that started the work.
//
// The manager is an engine service: DefaultInstance() returns the one installed on the
// engine, creating the real one from the operator settings on first use; tests install
// their own with Install() before the screen starts.
#include "engine/core/engine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// A signed-in user as the service reports it.
struct PhoneAuthUser {
    std::string uid;
    std::string phoneNumber; // international form, e.g. "+919876543210"
    std::string providerId;  // "phone"
};

// What proves the number: the verification id of a sent code and the code itself.
struct PhoneAuthCredential {
    std::string verificationId;
    std::string smsCode;
};

// Lets a later request resend the code to the same number. Never set by this app.
struct ForceResendingToken {
    std::string value;
};

struct PhoneAuthOptions {
    std::string phoneNumber;            // international form, sent exactly as given
    uint32_t timeoutInMilliseconds = 0; // bound of automatic SMS retrieval, where the platform has it
    std::optional<ForceResendingToken> forceResendingToken;
};

struct PhoneVerificationCallbacks {
    std::function<void(const PhoneAuthCredential&)> verificationCompleted; // verified without a typed code
    std::function<void(const std::string& error)> verificationFailed;      // a readable text
    std::function<void(const std::string& verificationId, const ForceResendingToken&)> codeSent;
    std::function<void(const std::string& verificationId)> codeAutoRetrievalTimeOut;
};

// Why a request failed.
enum class PhoneAuthError {
    None,
    NotConfigured,    // no API key (or endpoint) in the settings
    BadConfiguration, // the service refused the key or the project
    InvalidPhoneNumber,
    InvalidCode,
    CodeExpired,         // the code or its session ran out
    MissingVerification, // no code was asked for (empty verification id)
    TooManyAttempts,
    QuotaExceeded,
    SessionRevoked, // the stored sign-in is no longer valid
    Network,        // no connection
    Timeout,
    ServerError, // 5xx
    BadAnswer,   // an answer that could not be read
    Refused,     // any other refusal
};

struct PhoneAuthFailure {
    PhoneAuthError error = PhoneAuthError::None;
    std::string message;    // readable, for the status label
    std::string serverCode; // the service's code ("INVALID_CODE"), or "HTTP 503", or empty
    // message plus the code in brackets; never a number, code or token the user typed.
    std::string description() const;
};

// The readable text of each kind of failure (English, for log lines and the service's texts).
std::string PhoneAuthErrorText(PhoneAuthError error);
// The catalogue key of what the parent is told for each kind of failure.
const char* PhoneAuthErrorMessage(PhoneAuthError error);
// The kind a readable text names (the verification callback hands over the text alone);
// Refused for a text that is none of them.
PhoneAuthError PhoneAuthErrorOfText(const std::string& text);

struct SignInResult {
    bool ok = false;
    PhoneAuthUser user;       // when ok
    PhoneAuthFailure failure; // when !ok
};

class PhoneAuthManager : public slate::Service {
  public:
    using SignInCallback = std::function<void(const SignInResult&)>;

    // The engine's instance (the real one, made from the settings, if none is installed).
    static PhoneAuthManager& DefaultInstance(slate::Engine& engine);
    // Puts `manager` on the engine as its instance (tests, local tools). Returns it.
    static PhoneAuthManager* Install(slate::Engine& engine, std::unique_ptr<PhoneAuthManager> manager);

    // The signed-in user, restored from the data folder at start; null when signed out.
    virtual const PhoneAuthUser* CurrentUser() const = 0;
    // False when the settings do not say where and with which key to sign in.
    virtual bool IsConfigured() const = 0;

    // Asks the service to send a code by SMS. Callbacks are skipped once `owner` expired.
    virtual void VerifyPhoneNumber(const PhoneAuthOptions& options, PhoneVerificationCallbacks callbacks,
                                   std::weak_ptr<void> owner = {}) = 0;
    // Signs in; on success the session is kept (refresh token and phone number, in a private
    // file) and CurrentUser() reports the user. `done` runs on the main thread unless
    // `owner` expired first.
    virtual void SignInAndRetrieveDataWithCredentialAsync(const PhoneAuthCredential& credential,
                                                          SignInCallback done,
                                                          std::weak_ptr<void> owner = {}) = 0;
    // Forgets the session (memory and file).
    virtual void SignOut() = 0;
};

// The service's phone-number provider for one instance.
class PhoneAuthProvider {
  public:
    PhoneAuthProvider() = default;
    static PhoneAuthProvider GetInstance(PhoneAuthManager& auth) { return PhoneAuthProvider(&auth); }
    explicit operator bool() const { return auth_ != nullptr; }

    void VerifyPhoneNumber(const PhoneAuthOptions& options, PhoneVerificationCallbacks callbacks,
                           std::weak_ptr<void> owner = {}) const {
        if (auth_) auth_->VerifyPhoneNumber(options, std::move(callbacks), std::move(owner));
    }
    static PhoneAuthCredential GetCredential(const std::string& verificationId, const std::string& code) {
        return {verificationId, code};
    }

  private:
    explicit PhoneAuthProvider(PhoneAuthManager* auth) : auth_(auth) {}
    PhoneAuthManager* auth_ = nullptr;
};
