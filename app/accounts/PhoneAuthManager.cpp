/*
 * Turns sign-in failures into wording and gives the engine its one sign-in manager. Each error
 * kind maps to an English text for logs and callbacks and to a catalogue key for the screen, and a
 * text can be mapped back to its kind. That way back depends on exact wording, so the texts act as
 * identifiers as well as messages. The default manager is created on first request and then checks
 * its stored session.
 */
#include "accounts/PhoneAuthManager.h"

#include "accounts/IdentityToolkitPhoneAuth.h"

// PhoneAuthErrorOfText compares against these strings, so each kind it lists needs wording of its
// own; with two alike, the earlier one in its list would win.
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
    // Reached only by a value outside the enumerators, which is then worded like Refused. With no
    // default case, a compiler can warn when a new kind is left out of the switch.
    return "The sign-in did not work. Please try again.";
}

// Returns string literals, so callers may keep the pointer without owning it.
const char* PhoneAuthErrorMessage(PhoneAuthError error) {
    switch (error) {
    case PhoneAuthError::None:
        return "";
    case PhoneAuthError::NotConfigured:
        return "phone.error.not_configured";
    case PhoneAuthError::BadConfiguration:
        return "phone.error.bad_configuration";
    case PhoneAuthError::InvalidPhoneNumber:
        return "phone.error.invalid_number";
    case PhoneAuthError::InvalidCode:
        return "phone.error.invalid_code";
    case PhoneAuthError::CodeExpired:
        return "phone.error.code_expired";
    case PhoneAuthError::MissingVerification:
        return "phone.error.no_code_asked";
    case PhoneAuthError::TooManyAttempts:
        return "phone.error.too_many_tries";
    case PhoneAuthError::QuotaExceeded:
        return "phone.error.quota";
    case PhoneAuthError::SessionRevoked:
        return "phone.error.session_revoked";
    case PhoneAuthError::Network:
        return "phone.error.network";
    case PhoneAuthError::Timeout:
        return "phone.error.timeout";
    case PhoneAuthError::ServerError:
        return "phone.error.server";
    case PhoneAuthError::BadAnswer:
        return "phone.error.bad_answer";
    case PhoneAuthError::Refused:
        return "phone.error.refused";
    }
    return "phone.error.refused";
}

// Looks for an exact match. "Please ask for a code first." gives MissingVerification, whose key is
// "phone.error.no_code_asked", while one changed character gives Refused. A new kind has to be
// added to this list too, or its text also ends as Refused. None is left out, so an empty text
// counts as a refusal and not as success.
PhoneAuthError PhoneAuthErrorOfText(const std::string& text) {
    for (auto e :
         {PhoneAuthError::NotConfigured, PhoneAuthError::BadConfiguration, PhoneAuthError::InvalidPhoneNumber,
          PhoneAuthError::InvalidCode, PhoneAuthError::CodeExpired, PhoneAuthError::MissingVerification,
          PhoneAuthError::TooManyAttempts, PhoneAuthError::QuotaExceeded, PhoneAuthError::SessionRevoked,
          PhoneAuthError::Network, PhoneAuthError::Timeout, PhoneAuthError::ServerError,
          PhoneAuthError::BadAnswer})
        if (PhoneAuthErrorText(e) == text) return e;
    return PhoneAuthError::Refused;
}

// A specific message wins over the standard text of the kind. With no message, InvalidCode and the
// server code INVALID_CODE give "That code is not right. Please check the SMS and try again.
// (INVALID_CODE)".
std::string PhoneAuthFailure::description() const {
    std::string text = message.empty() ? PhoneAuthErrorText(error) : message;
    if (!serverCode.empty()) text += " (" + serverCode + ")";
    return text;
}

PhoneAuthManager& PhoneAuthManager::DefaultInstance(slate::Engine& engine) {
    // An instance put in place by Install() is returned as it is, without building the real one or
    // checking a stored session from here.
    if (auto* existing = engine.get<PhoneAuthManager>()) return *existing;
    auto real = std::make_unique<IdentityToolkitPhoneAuth>(engine.tasks(),
                                                           IdentityToolkitConfig::FromSettings(engine));
    // Taken before the move, which empties the unique_ptr. The concrete type is needed because
    // ValidateStoredSession is not part of the base interface.
    auto* raw = real.get();
    // Registered under the base type, the same one the lookup above asks for, so the next call
    // finds this instance.
    engine.add<PhoneAuthManager>(std::move(real));
    // A stored session is reported at once; the service confirms it in the background.
    raw->ValidateStoredSession();
    return *raw;
}

// Ownership passes to the engine; the returned pointer is for use only and must not be deleted.
// Call it before the first DefaultInstance(), which would otherwise create the real manager.
PhoneAuthManager* PhoneAuthManager::Install(slate::Engine& engine,
                                            std::unique_ptr<PhoneAuthManager> manager) {
    return engine.add<PhoneAuthManager>(std::move(manager));
}
