#include "accounts/IdentityToolkitPhoneAuth.h"

#include "engine/core/log.h"
#include "engine/core/owner.h"
#include "engine/core/private_file.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>

using slate::net::ErrorKind;
using slate::net::HttpResponse;

namespace {

std::string trimSlash(std::string s) {
    while (!s.empty() && s.back() == '/')
        s.pop_back();
    return s;
}

// The service's code is the first word of error.message ("INVALID_PHONE_NUMBER : Invalid
// format."). Only upper-case letters, digits and underscores are kept, so nothing the user
// sent can ride along into a log line.
std::string serverCodeOf(const nlohmann::json& body) {
    if (!body.is_object()) return {};
    auto err = body.find("error");
    if (err == body.end()) return {};
    std::string message;
    if (err->is_object()) {
        auto m = err->find("message");
        if (m != err->end() && m->is_string()) message = m->get<std::string>();
    } else if (err->is_string()) {
        message = err->get<std::string>(); // the token endpoint's {"error": "invalid_grant"} form
    }
    // The real service words a bad key as prose ("API key not valid. Please pass ...").
    if (message.rfind("API key", 0) == 0) return "API_KEY_INVALID";
    std::string code;
    for (char c : message) {
        if (std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
            c == '_')
            code += c;
        else if (std::islower(static_cast<unsigned char>(c)))
            code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        else
            break;
    }
    return code.size() > 64 ? code.substr(0, 64) : code;
}

PhoneAuthError errorOfCode(const std::string& code, int status) {
    if (code == "INVALID_PHONE_NUMBER" || code == "MISSING_PHONE_NUMBER")
        return PhoneAuthError::InvalidPhoneNumber;
    if (code == "INVALID_CODE" || code == "MISSING_CODE" || code == "INVALID_VERIFICATION_CODE")
        return PhoneAuthError::InvalidCode;
    if (code == "SESSION_EXPIRED" || code == "CODE_EXPIRED" || code == "INVALID_SESSION_INFO")
        return PhoneAuthError::CodeExpired;
    if (code == "MISSING_SESSION_INFO") return PhoneAuthError::MissingVerification;
    if (code == "TOO_MANY_ATTEMPTS_TRY_LATER") return PhoneAuthError::TooManyAttempts;
    if (code == "QUOTA_EXCEEDED") return PhoneAuthError::QuotaExceeded;
    if (code == "INVALID_REFRESH_TOKEN" || code == "TOKEN_EXPIRED" || code == "USER_DISABLED" ||
        code == "USER_NOT_FOUND" || code == "INVALID_ID_TOKEN" || code == "INVALID_GRANT" ||
        code == "CREDENTIAL_TOO_OLD_LOGIN_AGAIN")
        return PhoneAuthError::SessionRevoked;
    if (code.rfind("API_KEY", 0) == 0 || code == "INVALID_API_KEY" || code == "PROJECT_NOT_FOUND" ||
        code == "CONFIGURATION_NOT_FOUND" || code == "OPERATION_NOT_ALLOWED" || code == "PERMISSION_DENIED" ||
        code == "MISSING_CLIENT_IDENTIFIER" || code == "INVALID_APP_CREDENTIAL" ||
        code == "MISSING_APP_CREDENTIAL")
        return PhoneAuthError::BadConfiguration;
    if (status == 401 || status == 403) return PhoneAuthError::BadConfiguration;
    if (status == 429) return PhoneAuthError::TooManyAttempts;
    if (status >= 500) return PhoneAuthError::ServerError;
    return PhoneAuthError::Refused;
}

PhoneAuthFailure failure(PhoneAuthError e, std::string serverCode = {}) {
    return {e, PhoneAuthErrorText(e), std::move(serverCode)};
}

std::optional<nlohmann::json> parseObject(const std::string& body) {
    auto j = nlohmann::json::parse(body, nullptr, false);
    // Arrays and bare values are turned away along with broken JSON, so callers can look up fields
    // in the result directly.
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

// A missing field and one of another type both come back as an empty string, so callers need only
// one test.
std::string stringField(const nlohmann::json& j, const char* name) {
    auto it = j.find(name);
    return (it != j.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

} // namespace

IdentityToolkitConfig IdentityToolkitConfig::FromSettings(const slate::Engine& engine) {
    IdentityToolkitConfig c;
    c.apiKey = engine.setting("phoneAuthApiKey");
    // Only the addresses the operator gave: without them sign-in reports that it is not set up.
    c.identityToolkitUrl = trimSlash(engine.setting("phoneAuthIdentityToolkitURL"));
    c.secureTokenUrl = trimSlash(engine.setting("phoneAuthSecureTokenURL"));
    c.requestTimeoutMs = static_cast<long>(engine.settingInt("phoneAuthRequestTimeoutMs", c.requestTimeoutMs,
                                                             100, slate::net::Options::kMaxTimeoutMs));
    c.sessionFile = engine.dataDir() / IdentityToolkitPhoneAuth::SessionFileName;
    return c;
}

IdentityToolkitPhoneAuth::IdentityToolkitPhoneAuth(slate::TaskQueue& mainQueue, IdentityToolkitConfig config)
    : queue_(mainQueue), config_(std::move(config)), http_(mainQueue) {
    // The configuration may have been built without FromSettings, so the addresses are trimmed
    // here too; on trimmed ones this changes nothing.
    config_.identityToolkitUrl = trimSlash(config_.identityToolkitUrl);
    config_.secureTokenUrl = trimSlash(config_.secureTokenUrl);
    loadSession();
}

IdentityToolkitPhoneAuth::~IdentityToolkitPhoneAuth() = default;

bool IdentityToolkitPhoneAuth::IsConfigured() const {
    // The token address is required even for a first sign-in, although only RefreshToken uses it.
    return !config_.apiKey.empty() && !config_.identityToolkitUrl.empty() && !config_.secureTokenUrl.empty();
}

PhoneAuthFailure IdentityToolkitPhoneAuth::FailureOf(const HttpResponse& r) {
    switch (r.kind) {
    case ErrorKind::None:
        return {};
    case ErrorKind::Network:
        return failure(PhoneAuthError::Network);
    case ErrorKind::Timeout:
        return failure(PhoneAuthError::Timeout);
    case ErrorKind::InvalidRequest:
        return failure(PhoneAuthError::BadConfiguration);
    // The service's address answers with a redirect: the address set up is not the service.
    case ErrorKind::Redirect:
        return failure(PhoneAuthError::BadConfiguration, "redirected");
    case ErrorKind::BadAnswer:
        return failure(PhoneAuthError::BadAnswer);
    case ErrorKind::HttpStatus: {
        std::string code;
        if (auto j = parseObject(r.body)) code = serverCodeOf(*j);
        PhoneAuthError e = errorOfCode(code, r.status);
        return failure(e, code.empty() ? "HTTP " + std::to_string(r.status) : code);
    }
    case ErrorKind::Cancelled:
    case ErrorKind::Other:
        break;
    }
    return failure(PhoneAuthError::Network);
}

// Queues a callback instead of running it inside the caller, so early failures arrive the way
// network answers do. The weak copy of alive_ drops the callback once that pointer is released.
void IdentityToolkitPhoneAuth::deliverLater(std::function<void()> fn) {
    std::weak_ptr<int> alive = alive_;
    queue_.post([alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
    });
}

void IdentityToolkitPhoneAuth::post(const std::string& url, const std::string& contentType, std::string body,
                                    std::function<void(const HttpResponse&)> done) {
    slate::net::Request rq;
    rq.method = "POST";
    rq.url = url;
    rq.headers = {{"Content-Type", contentType}, {"X-Goog-Api-Key", config_.apiKey}};
    rq.body = std::move(body);
    rq.options.totalTimeoutMs = config_.requestTimeoutMs;
    // Connecting gets at most 5 s of the whole: a 30000 ms limit gives 5000, a 3000 ms limit gives
    // 3000.
    rq.options.connectTimeoutMs = std::min<long>(5000, config_.requestTimeoutMs);
    // Answers are limited to 1 MiB.
    rq.options.maxResponseBytes = 1u << 20;
    // The key, the code and the tokens go to the configured address and nowhere else.
    rq.options.redirects = slate::net::Redirects::None;
    // alive_ goes along as the owner because the callbacks passed in may capture this.
    http_.send(std::move(rq), std::move(done), alive_);
}

void IdentityToolkitPhoneAuth::postJson(const std::string& method, const nlohmann::json& body,
                                        std::function<void(const HttpResponse&)> done) {
    // Text that is not valid UTF-8 is replaced rather than refused: the service then
    // answers about the number as it would about any other wrong number.
    post(config_.identityToolkitUrl + "/accounts:" + method, "application/json",
         body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), std::move(done));
}

void IdentityToolkitPhoneAuth::VerifyPhoneNumber(const PhoneAuthOptions& options,
                                                 PhoneVerificationCallbacks callbacks,
                                                 std::weak_ptr<void> owner) {
    auto cb = std::make_shared<PhoneVerificationCallbacks>(std::move(callbacks));
    const slate::OwnerGuard guard(std::move(owner));
    auto fail = [cb, guard](const PhoneAuthFailure& f) {
        if (!guard.alive()) return;
        if (cb->verificationFailed) cb->verificationFailed(f.message);
    };
    if (!IsConfigured()) {
        deliverLater([fail] { fail(failure(PhoneAuthError::NotConfigured)); });
        return;
    }
    nlohmann::json body = {{"phoneNumber", options.phoneNumber}};
    postJson("sendVerificationCode", body, [cb, guard, fail](const HttpResponse& r) {
        if (!r.ok) {
            auto f = FailureOf(r);
            slate::log::warn("Sending the sign-in code failed: " + f.description());
            fail(f);
            return;
        }
        auto j = parseObject(r.body);
        std::string session = j ? stringField(*j, "sessionInfo") : std::string();
        slate::log::addPersonal(session);
        if (session.empty()) {
            slate::log::warn("Sending the sign-in code failed: the service's answer could not be read.");
            fail(failure(PhoneAuthError::BadAnswer));
            return;
        }
        if (!guard.alive()) return;
        if (cb->codeSent) cb->codeSent(session, ForceResendingToken{});
    });
}

void IdentityToolkitPhoneAuth::SignInAndRetrieveDataWithCredentialAsync(const PhoneAuthCredential& credential,
                                                                        SignInCallback done,
                                                                        std::weak_ptr<void> owner) {
    const slate::OwnerGuard guard(std::move(owner));
    auto finish = [done = std::move(done), guard](const SignInResult& r) {
        if (!guard.alive()) return;
        if (done) done(r);
    };
    auto failWith = [finish](PhoneAuthFailure f) {
        SignInResult r;
        r.failure = std::move(f);
        finish(r);
    };
    if (!IsConfigured()) {
        deliverLater([failWith] { failWith(failure(PhoneAuthError::NotConfigured)); });
        return;
    }
    nlohmann::json body = {{"sessionInfo", credential.verificationId}, {"code", credential.smsCode}};
    postJson("signInWithPhoneNumber", body, [this, finish, failWith](const HttpResponse& r) {
        if (!r.ok) {
            failWith(FailureOf(r));
            return;
        }
        auto j = parseObject(r.body);
        std::string idToken = j ? stringField(*j, "idToken") : std::string();
        std::string refresh = j ? stringField(*j, "refreshToken") : std::string();
        if (idToken.empty() || refresh.empty()) {
            failWith(failure(PhoneAuthError::BadAnswer));
            return;
        }
        PhoneAuthUser signedIn;
        signedIn.uid = stringField(*j, "localId");
        signedIn.phoneNumber = stringField(*j, "phoneNumber");
        signedIn.providerId = "phone";
        slate::log::addPersonal(idToken);
        slate::log::addPersonal(refresh);
        idToken_ = idToken;
        refreshToken_ = refresh;
        // The account record names the provider; the sign-in itself stands even if the
        // lookup fails (it was a phone sign-in either way).
        Lookup(idToken, [this, signedIn, finish](const SignInResult& looked) {
            SignInResult out;
            out.ok = true;
            out.user = signedIn;
            if (looked.ok) {
                if (!looked.user.phoneNumber.empty()) out.user.phoneNumber = looked.user.phoneNumber;
                if (!looked.user.providerId.empty()) out.user.providerId = looked.user.providerId;
                if (!looked.user.uid.empty()) out.user.uid = looked.user.uid;
            } else {
                slate::log::warn("Reading the signed-in account failed: " + looked.failure.description());
            }
            user_ = out.user;
            saveSession();
            finish(out);
        });
    });
}

void IdentityToolkitPhoneAuth::Lookup(const std::string& idToken,
                                      std::function<void(const SignInResult&)> done) {
    nlohmann::json body = {{"idToken", idToken}};
    postJson("lookup", body, [done = std::move(done)](const HttpResponse& r) {
        SignInResult out;
        if (!r.ok) {
            out.failure = FailureOf(r);
            if (done) done(out);
            return;
        }
        auto account = AccountOf(r.body);
        if (!account) {
            out.failure = failure(PhoneAuthError::BadAnswer);
            if (done) done(out);
            return;
        }
        out.ok = true;
        out.user = *account;
        if (done) done(out);
    });
}

std::optional<PhoneAuthUser> IdentityToolkitPhoneAuth::AccountOf(const std::string& body) {
    auto j = parseObject(body);
    const nlohmann::json* account = nullptr;
    if (j) {
        auto users = j->find("users");
        // Only the first element of "users" is considered; an empty list or a first element that
        // is not an object means no account.
        if (users != j->end() && users->is_array() && !users->empty() && (*users)[0].is_object())
            account = &(*users)[0];
    }
    if (!account) return std::nullopt;
    PhoneAuthUser user;
    user.uid = stringField(*account, "localId");
    user.phoneNumber = stringField(*account, "phoneNumber");
    auto providers = account->find("providerUserInfo");
    if (providers != account->end() && providers->is_array()) {
        for (const auto& p : *providers) {
            if (!p.is_object()) continue;
            std::string id = stringField(p, "providerId");
            if (id.empty()) continue;
            // The first named provider is taken, but "phone" replaces it wherever it stands:
            // "password" then "phone" gives "phone", and so does the reverse order.
            if (user.providerId.empty() || id == "phone") user.providerId = id;
            // The account's own number has priority; a provider entry only fills a gap.
            if (user.phoneNumber.empty()) user.phoneNumber = stringField(p, "phoneNumber");
        }
    }
    return user;
}

void IdentityToolkitPhoneAuth::RefreshToken(std::function<void(const PhoneAuthFailure*)> done) {
    if (!IsConfigured() || refreshToken_.empty()) {
        auto f =
            failure(refreshToken_.empty() ? PhoneAuthError::SessionRevoked : PhoneAuthError::NotConfigured);
        deliverLater([done, f] {
            if (done) done(&f);
        });
        return;
    }
    std::string body =
        slate::net::urlEncodeForm({{"grant_type", "refresh_token"}, {"refresh_token", refreshToken_}});
    post(config_.secureTokenUrl + "/token", "application/x-www-form-urlencoded", std::move(body),
         [this, done](const HttpResponse& r) {
             PhoneAuthFailure f;
             if (!r.ok) {
                 f = FailureOf(r);
             } else if (auto j = parseObject(r.body)) {
                 std::string id = stringField(*j, "id_token");
                 std::string refresh = stringField(*j, "refresh_token");
                 if (id.empty()) {
                     f = failure(PhoneAuthError::BadAnswer);
                 } else {
                     idToken_ = id;
                     if (!refresh.empty() && refresh != refreshToken_) {
                         refreshToken_ = refresh;
                         saveSession();
                     }
                 }
             } else {
                 f = failure(PhoneAuthError::BadAnswer);
             }
             if (f.error == PhoneAuthError::SessionRevoked) {
                 slate::log::warn(
                     "The stored sign-in is no longer valid; the parent needs to sign in again.");
                 SignOut();
             }
             if (done) done(f.error == PhoneAuthError::None ? nullptr : &f);
         });
}

// Checks a reloaded session in two steps, refresh and then lookup. The callback receives no result
// and also runs after failures, so the caller has to read the session state afterwards.
void IdentityToolkitPhoneAuth::ValidateStoredSession(std::function<void()> done) {
    if (!user_ || !IsConfigured()) {
        if (done) deliverLater(done);
        return;
    }
    RefreshToken([this, done](const PhoneAuthFailure* f) {
        if (f || idToken_.empty()) {
            // For a revoked session RefreshToken has already logged and signed out, so only the
            // other failures are logged here.
            if (f && f->error != PhoneAuthError::SessionRevoked)
                slate::log::warn("Checking the stored sign-in failed: " + f->description());
            if (done) done();
            return;
        }
        Lookup(idToken_, [this, done](const SignInResult& r) {
            // user_ is tested again because a sign-out may have happened while the requests were
            // running.
            if (r.ok && user_) {
                if (!r.user.phoneNumber.empty() && r.user.phoneNumber != user_->phoneNumber) {
                    user_->phoneNumber = r.user.phoneNumber;
                    saveSession();
                }
                if (!r.user.providerId.empty()) user_->providerId = r.user.providerId;
            } else if (!r.ok && r.failure.error == PhoneAuthError::SessionRevoked) {
                slate::log::warn("The stored sign-in is no longer valid; the parent needs to sign in again.");
                // Lookup never signs out by itself, unlike RefreshToken, so a revocation found at
                // this step is handled here.
                SignOut();
            }
            if (done) done();
        });
    });
}

void IdentityToolkitPhoneAuth::SignOut() {
    user_.reset();
    refreshToken_.clear();
    idToken_.clear();
    std::error_code ec;
    // A file that does not exist leaves ec clear, so signing out without a stored session logs
    // nothing.
    std::filesystem::remove(config_.sessionFile, ec);
    if (ec) slate::log::warn("The stored sign-in could not be removed: " + ec.message());
}

void IdentityToolkitPhoneAuth::loadSession() {
    slate::files::makePrivate(config_.sessionFile);
    auto text = slate::files::read(config_.sessionFile);
    if (!text) return;
    auto j = parseObject(*text);
    std::string refresh = j ? stringField(*j, "refreshToken") : std::string();
    std::string phone = j ? stringField(*j, "phoneNumber") : std::string();
    if (refresh.empty() || phone.empty()) {
        slate::log::warn("The stored sign-in could not be read; the parent needs to sign in again.");
        std::error_code ec;
        std::filesystem::remove(config_.sessionFile, ec);
        return;
    }
    refreshToken_ = refresh;
    PhoneAuthUser u;
    u.phoneNumber = phone;
    u.uid = stringField(*j, "uid");
    u.providerId = stringField(*j, "providerId");
    if (u.providerId.empty()) u.providerId = "phone";
    user_ = u;
}

void IdentityToolkitPhoneAuth::saveSession() {
    if (!user_ || refreshToken_.empty()) return;
    nlohmann::json j = {{"version", 1},
                        {"uid", user_->uid},
                        {"phoneNumber", user_->phoneNumber},
                        {"providerId", user_->providerId},
                        {"refreshToken", refreshToken_}};
    std::string err = slate::files::writePrivate(
        config_.sessionFile, j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!err.empty()) slate::log::warn("The sign-in could not be kept for the next launch: " + err);
}
