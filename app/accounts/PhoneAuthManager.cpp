#include "accounts/PhoneAuthManager.h"

#include "accounts/IdentityToolkitPhoneAuth.h"

std::string PhoneAuthErrorText(PhoneAuthError error) {
    switch (error) {
    case PhoneAuthError::None:
        return "";
    case PhoneAuthError::NotConfigured:
        return "Sign-in with a phone number is not set up in this app yet.";
    case PhoneAuthError::BadConfiguration:
        return "Sign-in with a phone number is not set up correctly in this app.";
    case PhoneAuthError::InvalidPhoneNumber:
        return "Please check the mobile number and try again.";
    case PhoneAuthError::InvalidCode:
        return "That code is not right. Please check the SMS and try again.";
    case PhoneAuthError::CodeExpired:
        return "That code has expired. Please ask for a new code.";
    case PhoneAuthError::MissingVerification:
        return "Please ask for a code first.";
    case PhoneAuthError::TooManyAttempts:
        return "Too many tries. Please wait a while and try again.";
    case PhoneAuthError::QuotaExceeded:
        return "Too many codes were sent today. Please try again later.";
    case PhoneAuthError::SessionRevoked:
        return "Please sign in again.";
    case PhoneAuthError::Network:
        return "No internet connection. Please check it and try again.";
    case PhoneAuthError::Timeout:
        return "The sign-in service took too long to answer. Please try again.";
    case PhoneAuthError::ServerError:
        return "The sign-in service is not working right now. Please try again later.";
    case PhoneAuthError::BadAnswer:
        return "The sign-in service sent an answer we could not read. Please try again later.";
    case PhoneAuthError::Refused:
        return "The sign-in did not work. Please try again.";
    }
    return "The sign-in did not work. Please try again.";
}

std::string PhoneAuthFailure::description() const {
    std::string text = message.empty() ? PhoneAuthErrorText(error) : message;
    if (!serverCode.empty()) text += " (" + serverCode + ")";
    return text;
}

PhoneAuthManager& PhoneAuthManager::DefaultInstance(slate::Engine& engine) {
    if (auto* existing = engine.get<PhoneAuthManager>()) return *existing;
    auto real = std::make_unique<IdentityToolkitPhoneAuth>(engine.tasks(),
                                                           IdentityToolkitConfig::FromSettings(engine));
    auto* raw = real.get();
    engine.add<PhoneAuthManager>(std::move(real));
    // A stored session is reported at once; the service confirms it in the background.
    raw->ValidateStoredSession();
    return *raw;
}

PhoneAuthManager* PhoneAuthManager::Install(slate::Engine& engine,
                                            std::unique_ptr<PhoneAuthManager> manager) {
    return engine.add<PhoneAuthManager>(std::move(manager));
}
