#pragma once
// Phone sign-in over the Identity Toolkit REST protocol:
//   accounts:sendVerificationCode {phoneNumber}            -> sessionInfo (the verification id)
//   accounts:signInWithPhoneNumber {sessionInfo, code}     -> idToken, refreshToken, phoneNumber, localId
//   accounts:lookup {idToken}                              -> the account and its provider ("phone")
//   token (form: grant_type=refresh_token)                 -> a fresh id token and refresh token
// The endpoints and the API key are operator settings; the key travels in a header, never
// in a logged address. The session (refresh token, phone number, account id) lives in a
// 0600 file in the data folder, so a later launch reports the same user; no token, code or
// number is ever written to the log.
#include "accounts/PhoneAuthManager.h"
#include "engine/core/task_queue.h"
#include "engine/net/http_client.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct IdentityToolkitConfig {
    std::string identityToolkitUrl; // up to and with the version: ".../identitytoolkit.googleapis.com/v1"
    std::string secureTokenUrl;     // ".../securetoken.googleapis.com/v1"
    std::string apiKey;
    long requestTimeoutMs = 15000; // whole exchange; connecting gets at most 5 s of it
    std::filesystem::path sessionFile;

    // From the settings "phoneAuthApiKey", "phoneAuthIdentityToolkitURL", "phoneAuthSecureTokenURL"
    // and "phoneAuthRequestTimeoutMs"; the session file is "phone_session.json" in the data folder.
    static IdentityToolkitConfig FromSettings(const slate::Engine& engine);
};

class IdentityToolkitPhoneAuth : public PhoneAuthManager {
  public:
    static constexpr const char* SessionFileName = "phone_session.json";

    // Reads the stored session at once (a damaged file is removed with a warning).
    IdentityToolkitPhoneAuth(slate::TaskQueue& mainQueue, IdentityToolkitConfig config);
    ~IdentityToolkitPhoneAuth() override;

    const PhoneAuthUser* CurrentUser() const override { return user_ ? &*user_ : nullptr; }
    bool IsConfigured() const override;
    void VerifyPhoneNumber(const PhoneAuthOptions& options, PhoneVerificationCallbacks callbacks,
                           std::weak_ptr<void> owner = {}) override;
    void SignInAndRetrieveDataWithCredentialAsync(const PhoneAuthCredential& credential, SignInCallback done,
                                                  std::weak_ptr<void> owner = {}) override;
    void SignOut() override;

    // Exchanges the stored refresh token for a new id token (the refresh token may change
    // too and is stored again). `done` gets nullptr on success. A refusal of the token
    // itself (revoked, expired, account gone) signs out.
    void RefreshToken(std::function<void(const PhoneAuthFailure*)> done);
    // Reads the account of an id token.
    void Lookup(const std::string& idToken, std::function<void(const SignInResult&)> done);
    // Refresh, then lookup: brings the stored user up to date, or signs out when the
    // service no longer knows the session. Network trouble keeps the stored user.
    void ValidateStoredSession(std::function<void()> done = {});

    bool hasIdToken() const { return !idToken_.empty(); }
    const IdentityToolkitConfig& config() const { return config_; }

    // Maps a response of the service to a failure (None when it is a success).
    static PhoneAuthFailure FailureOf(const slate::net::HttpResponse& response);
    // The account in an accounts:lookup answer, or nothing when the answer has none.
    static std::optional<PhoneAuthUser> AccountOf(const std::string& body);

  private:
    void post(const std::string& url, const std::string& contentType, std::string body,
              std::function<void(const slate::net::HttpResponse&)> done);
    void postJson(const std::string& method, const nlohmann::json& body,
                  std::function<void(const slate::net::HttpResponse&)> done);
    void deliverLater(std::function<void()> fn);
    void loadSession();
    void saveSession();

    slate::TaskQueue& queue_;
    IdentityToolkitConfig config_;
    slate::net::HttpClient http_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::optional<PhoneAuthUser> user_;
    std::string refreshToken_;
    std::string idToken_;
};
