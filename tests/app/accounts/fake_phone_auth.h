#pragma once
// A phone sign-in service for the screen's unit tests: records what it was asked and answers
// as the test says, always later on the main thread (like the real one).
#include "accounts/PhoneAuthManager.h"
#include "engine/core/task_queue.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class FakePhoneAuth : public PhoneAuthManager {
  public:
    enum class SendAnswer { CodeSent, Failed, VerifiedAutomatically, Silent };

    explicit FakePhoneAuth(slate::TaskQueue& queue) : queue_(queue) {}

    // What the next requests get.
    SendAnswer sendAnswer = SendAnswer::CodeSent;
    std::string sendError = "Please check the mobile number and try again.";
    std::string signedInNumber = "+919876543210";
    std::string goodCode = "123456";
    std::string expiredCode = "111111"; // a code whose session ran out

    // What was asked.
    std::vector<PhoneAuthOptions> verifications;
    std::vector<PhoneAuthCredential> signIns;

    std::optional<PhoneAuthUser> user;

    // Points into `user`, so the pointer must not be kept across SignOut().
    const PhoneAuthUser* CurrentUser() const override { return user ? &*user : nullptr; }
    bool IsConfigured() const override { return true; }

    void VerifyPhoneNumber(const PhoneAuthOptions& options, PhoneVerificationCallbacks cb,
                           std::weak_ptr<void> owner) override {
        verifications.push_back(options);
        const int n = static_cast<int>(verifications.size());
        later(owner, [this, cb, n] {
            switch (sendAnswer) {
            case SendAnswer::CodeSent:
                cb.codeSent("verification-" + std::to_string(n), {});
                break;
            case SendAnswer::Failed:
                cb.verificationFailed(sendError);
                break;
            case SendAnswer::VerifiedAutomatically:
                cb.verificationCompleted({"auto-" + std::to_string(n), goodCode});
                break;
            case SendAnswer::Silent:
                break;
            }
        });
    }

    void SignInAndRetrieveDataWithCredentialAsync(const PhoneAuthCredential& credential, SignInCallback done,
                                                  std::weak_ptr<void> owner) override {
        signIns.push_back(credential);
        later(owner, [this, credential, done] {
            SignInResult r;
            if (credential.verificationId.empty()) {
                r.failure = {PhoneAuthError::MissingVerification,
                             PhoneAuthErrorText(PhoneAuthError::MissingVerification), "MISSING_SESSION_INFO"};
            } else if (credential.smsCode == expiredCode) {
                r.failure = {PhoneAuthError::CodeExpired, PhoneAuthErrorText(PhoneAuthError::CodeExpired),
                             "SESSION_EXPIRED"};
            } else if (credential.smsCode != goodCode) {
                r.failure = {PhoneAuthError::InvalidCode, PhoneAuthErrorText(PhoneAuthError::InvalidCode),
                             "INVALID_CODE"};
            } else {
                r.ok = true;
                r.user = {"uid-1", signedInNumber, "phone"};
                user = r.user;
            }
            done(r);
        });
    }

    void SignOut() override { user.reset(); }

  private:
    // The owner is checked when the task runs: if it has gone by then, the answer is dropped and
    // `user` stays as it was. An empty owner counts as gone, so such a request gets no answer.
    template <class F> void later(std::weak_ptr<void> owner, F fn) {
        queue_.post([owner, fn] {
            if (!owner.expired()) fn();
        });
    }
    slate::TaskQueue& queue_;
};
