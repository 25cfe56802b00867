// The Identity Toolkit client against a fake service: the protocol, every failure the
// emulator cannot produce, the stored session, and what never reaches the log.
#include "accounts/IdentityToolkitPhoneAuth.h"
#include "accounts_support.h"
#include "fake_identity_server.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace accounts_test;
using Answer = FakeIdentityServer::Answer;

namespace {

// Runs the real client against an in-process fake service and checks both sides: what the client
// reports and what the service received. Answers come back through `queue`, which moves on only
// while a test drains it, so `send` and `signIn` start a request and then pump until a callback
// has stored its result. Both use `auth` without checking it, so a test must first call `make` or
// build a client itself. The session file stays at one path for the whole test, so destroying the
// client and making another plays the part of a later launch.
class IdentityToolkitClient : public ::testing::Test {
  protected:
    // The process id and test name keep tests running in parallel out of each other's directories,
    // and the first `remove_all` clears what an earlier run with the same id may have left.
    // Turning stderr off is a global switch, which is why the destructor turns it back on.
    IdentityToolkitClient() {
        dir = fs::temp_directory_path() / ("slate-itk-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        slate::log::setStderr(false);
    }
    // The client goes first, so it no longer exists when its session directory is deleted. Left to
    // member destruction, it would outlive this body and could still touch the file.
    ~IdentityToolkitClient() override {
        auth.reset();
        fs::remove_all(dir);
        slate::log::setStderr(true);
    }
    // Tests that script a silent service pass 400 here, so an answer held back for 2000 ms
    // overruns the limit; the default of 3000 leaves ordinary tests ample room.
    IdentityToolkitConfig config(long timeoutMs = 3000) {
        IdentityToolkitConfig c;
        c.identityToolkitUrl = server.identityToolkitUrl();
        c.secureTokenUrl = server.secureTokenUrl();
        c.apiKey = "test-key";
        c.requestTimeoutMs = timeoutMs;
        c.sessionFile = dir / IdentityToolkitPhoneAuth::SessionFileName;
        return c;
    }
    // The new client is built before the old one is destroyed by the assignment. A test that means
    // a clean relaunch therefore calls `auth.reset()` first, so that the two never overlap on the
    // session file. The returned reference dies with the next `make` or reset.
    IdentityToolkitPhoneAuth& make(long timeoutMs = 3000) {
        auth = std::make_unique<IdentityToolkitPhoneAuth>(queue, config(timeoutMs));
        return *auth;
    }
    // Drains before testing `done`, so a callback delivered in this turn is noticed without
    // another sleep. Callbacks run inside `drain`, on the test's own thread, so the locals they
    // set need no locking. With a condition that stays false it simply drains for the given time.
    bool pump(const std::function<bool()>& done, double seconds = 5) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            queue.drain();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The deadline may pass during the last sleep, so the condition gets one final look,
        // without another drain.
        return done();
    }
    // Sends a code; returns the failure text, or "" with the verification id in `session`.
    std::string send(const std::string& number, std::string* session = nullptr) {
        bool finished = false;
        std::string failure, id;
        PhoneVerificationCallbacks cb;
        // Success and failure both set `finished`, so the wait ends on either outcome and the
        // caller tells them apart by whether the failure text is empty.
        cb.codeSent = [&](const std::string& v, const ForceResendingToken&) { id = v, finished = true; };
        cb.verificationFailed = [&](const std::string& e) { failure = e, finished = true; };
        cb.verificationCompleted = [&](const PhoneAuthCredential&) {
            ADD_FAILURE() << "no automatic verification";
        };
        // The fixture's `owner` lives as long as the test, so these callbacks are not dropped for
        // an expired owner.
        auth->VerifyPhoneNumber({number, 60, std::nullopt}, cb, owner);
        // Ten seconds is longer than the request timeouts used with this helper, so a client
        // timeout arrives as a failure text and "no answer" means the callback never came. It is
        // EXPECT because the fatal ASSERT macros work only in functions returning void.
        EXPECT_TRUE(pump([&] { return finished; }, 10)) << "no answer";
        if (session) *session = id;
        return failure;
    }
    SignInResult signIn(const std::string& session, const std::string& code) {
        // The optional separates "no callback yet" from a callback that reports failure. If none
        // comes, the test is marked failed and a default result is returned.
        std::optional<SignInResult> out;
        auth->SignInAndRetrieveDataWithCredentialAsync(
            {session, code}, [&](const SignInResult& r) { out = r; }, owner);
        EXPECT_TRUE(pump([&] { return out.has_value(); }, 10)) << "no answer";
        return out.value_or(SignInResult{});
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the lines after the
    // call still run.
    void signInFully() {
        std::string session;
        ASSERT_EQ(send("+919876543210", &session), "");
        ASSERT_TRUE(signIn(session, FakeIdentityServer::kCode).ok);
    }
    void expectNoSecretsLogged() {
        std::string all = allLogText(logs);
        // The number is listed without its country code so that one search finds it both with and
        // without the "+91" prefix.
        for (const char* secret :
             {FakeIdentityServer::kIdToken, FakeIdentityServer::kRefresh, FakeIdentityServer::kRefresh2,
              FakeIdentityServer::kSession, FakeIdentityServer::kCode, "9876543210", "test-key"})
            EXPECT_EQ(all.find(secret), std::string::npos) << "logged: " << secret << "\n" << all;
    }

    // Members are destroyed in reverse order, so the server and the queue, declared before `auth`,
    // outlive the client that uses them.
    FakeIdentityServer server;
    slate::TaskQueue queue;
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    fs::path dir;
    std::unique_ptr<IdentityToolkitPhoneAuth> auth;
    slate::log::Capture logs;
};

TEST_F(IdentityToolkitClient, SignsInKeepsAPrivateSessionAndReportsThePhoneProvider) {
    make();
    EXPECT_EQ(auth->CurrentUser(), nullptr);
    std::string session;
    ASSERT_EQ(send("+919876543210", &session), "");
    EXPECT_EQ(session, FakeIdentityServer::kSession);
    SignInResult r = signIn(session, FakeIdentityServer::kCode);
    ASSERT_TRUE(r.ok) << r.failure.description();
    EXPECT_EQ(r.user.phoneNumber, "+919876543210");
    EXPECT_EQ(r.user.providerId, "phone");
    EXPECT_EQ(r.user.uid, "uid-1");
    ASSERT_NE(auth->CurrentUser(), nullptr);
    EXPECT_EQ(auth->CurrentUser()->phoneNumber, "+919876543210");

    // The protocol as sent: JSON bodies, the key in a header (never in the address).
    auto seen = server.seen();
    // Three requests, though the test made two calls: after a successful sign-in the client looks
    // the account up by itself. ASSERT is needed because the lines below index up to `seen[2]`.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].path, "/identitytoolkit.googleapis.com/v1/accounts:sendVerificationCode");
    // Bodies are compared as parsed JSON, so key order and spacing do not matter, but an extra or
    // missing field fails the test.
    EXPECT_EQ(nlohmann::json::parse(seen[0].body), (nlohmann::json{{"phoneNumber", "+919876543210"}}));
    EXPECT_EQ(seen[1].path, "/identitytoolkit.googleapis.com/v1/accounts:signInWithPhoneNumber");
    EXPECT_EQ(
        nlohmann::json::parse(seen[1].body),
        (nlohmann::json{{"sessionInfo", FakeIdentityServer::kSession}, {"code", FakeIdentityServer::kCode}}));
    EXPECT_EQ(seen[2].path, "/identitytoolkit.googleapis.com/v1/accounts:lookup");
    for (const auto& s : seen) {
        EXPECT_EQ(s.apiKey, "test-key");
        EXPECT_EQ(s.contentType, "application/json");
    }

    fs::path file = dir / IdentityToolkitPhoneAuth::SessionFileName;
    ASSERT_TRUE(fs::exists(file));
    // Octal 0600 means read and write for the file's owner and nothing for anyone else; the file
    // holds the refresh token.
    EXPECT_EQ(modeOf(file), 0600u);
    auto stored = nlohmann::json::parse(std::ifstream(file));
    EXPECT_EQ(stored["refreshToken"], FakeIdentityServer::kRefresh);
    EXPECT_EQ(stored["phoneNumber"], "+919876543210");
    expectNoSecretsLogged();
}

TEST_F(IdentityToolkitClient, SendFailuresBecomeReadableTexts) {
    // An `Answer` is the HTTP status, the body and a delay in milliseconds. The rows cover errors
    // with a service code, with and without trailing explanation, errors known only by status, and
    // 200 answers whose body is unusable. The last would be a good answer if it came in time.
    struct Case {
        const char* what;
        Answer answer;
        PhoneAuthError expected;
    } cases[] = {
        {"invalid number", FakeIdentityServer::error(400, "INVALID_PHONE_NUMBER : Invalid format."),
         PhoneAuthError::InvalidPhoneNumber},
        {"too many attempts", FakeIdentityServer::error(400, "TOO_MANY_ATTEMPTS_TRY_LATER"),
         PhoneAuthError::TooManyAttempts},
        {"quota", FakeIdentityServer::error(400, "QUOTA_EXCEEDED"), PhoneAuthError::QuotaExceeded},
        {"bad key", FakeIdentityServer::error(400, "API key not valid. Please pass a valid API key."),
         PhoneAuthError::BadConfiguration},
        {"forbidden", {403, "{}", 0}, PhoneAuthError::BadConfiguration},
        {"rate limited without a code", {429, "", 0}, PhoneAuthError::TooManyAttempts},
        {"503 page", {503, "<html><body>Service Unavailable</body></html>", 0}, PhoneAuthError::ServerError},
        {"500 empty", {500, "", 0}, PhoneAuthError::ServerError},
        {"garbage", {200, "<html>surprise", 0}, PhoneAuthError::BadAnswer},
        {"empty object", {200, "{}", 0}, PhoneAuthError::BadAnswer},
        {"wrong type", {200, R"({"sessionInfo": 5})", 0}, PhoneAuthError::BadAnswer},
        {"truncated", {200, R"({"sessionInfo": "abc)", 0}, PhoneAuthError::BadAnswer},
        {"silence", {200, R"({"sessionInfo":"late"})", 2000}, PhoneAuthError::Timeout},
    };
    // Only the last row, delayed by 2000 ms, exceeds this 400 ms limit; the others are answered
    // without delay.
    make(400);
    // One client serves every row, so the loop also shows that a failed send, even one that timed
    // out, does not spoil the next.
    for (const auto& c : cases) {
        server.script("sendVerificationCode", c.answer);
        EXPECT_EQ(send("+919876543210"), PhoneAuthErrorText(c.expected)) << c.what;
    }
    expectNoSecretsLogged();
}

TEST_F(IdentityToolkitClient, RedirectsAreNeverFollowedSoSecretsStayWithTheService) {
    // A second service stands at the redirect target and records whatever reaches it; its empty
    // list at the end is the real proof.
    FakeIdentityServer elsewhere;
    make();
    auto away = [&](const std::string& endpoint) {
        // Refreshing uses a different base address from the account calls, so its target is built
        // separately: "token" gives the secure token address plus "/token", while "lookup" would
        // give "/accounts:lookup" on the other.
        server.redirect(endpoint, endpoint == "token"
                                      ? elsewhere.secureTokenUrl() + "/token"
                                      : elsewhere.identityToolkitUrl() + "/accounts:" + endpoint);
    };
    away("sendVerificationCode");
    EXPECT_EQ(send("+919876543210"), PhoneAuthErrorText(PhoneAuthError::BadConfiguration));
    std::string session;
    // The redirect covered one request only, so this send reaches the real endpoint and yields a
    // session for the next step.
    ASSERT_EQ(send("+919876543210", &session), "");
    away("signInWithPhoneNumber");
    SignInResult r = signIn(session, FakeIdentityServer::kCode);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure.error, PhoneAuthError::BadConfiguration);
    EXPECT_EQ(auth->CurrentUser(), nullptr);
    // A refresh that is redirected neither goes there nor stores anything from there.
    signInFully();
    away("token");
    std::optional<bool> refreshed;
    // The callback receives a null pointer on success and the failure otherwise. The optional
    // keeps "not answered" apart from "answered with a failure".
    auth->RefreshToken([&](const PhoneAuthFailure* f) { refreshed = f == nullptr; });
    ASSERT_TRUE(pump([&] { return refreshed.has_value(); }));
    EXPECT_FALSE(*refreshed);
    EXPECT_TRUE(elsewhere.seen().empty());
    ASSERT_NE(auth->CurrentUser(), nullptr); // a misdirected service is no reason to sign out
    expectNoSecretsLogged();
}

TEST_F(IdentityToolkitClient, AnswersTooLargeAreUnreadableNotANetworkFailure) {
    make();
    // 2u << 20 is 2,097,152 spaces, followed by "{}". Leading blanks are legal JSON, so size is
    // what makes this answer unusual, and giving up on it must not be reported as `Network`.
    server.script("sendVerificationCode", {200, std::string(2u << 20, ' ') + "{}", 0});
    EXPECT_EQ(send("+919876543210"), PhoneAuthErrorText(PhoneAuthError::BadAnswer));
}

TEST_F(IdentityToolkitClient, AStoredSessionOthersCouldReadIsMadePrivate) {
    make();
    signInFully();
    auth.reset();
    fs::path file = dir / IdentityToolkitPhoneAuth::SessionFileName;
    // `fs::permissions` replaces the mode by default, so the file is now 0644, readable by
    // everyone.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    // Loading alone has to tighten the mode: the check below runs before anything is saved again.
    make();
    ASSERT_NE(auth->CurrentUser(), nullptr);
    EXPECT_EQ(modeOf(file), 0600u);
    // Saving again never goes through a planted temporary file.
    fs::create_symlink(dir / "elsewhere",
                       dir / (std::string(IdentityToolkitPhoneAuth::SessionFileName) + ".tmp"));
    signInFully();
    // The link's target did not exist when the link was made, so finding it now would mean the
    // save had opened the temporary name and written through the link.
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
    EXPECT_EQ(modeOf(file), 0600u);
}

TEST_F(IdentityToolkitClient, StrictServiceRejectsNumbersTheEmulatorWouldTake) {
    make();
    // Too short, letters, spaces, a second plus sign, and the ten digits in Devanagari, which a
    // Unicode-aware digit test would accept.
    for (const char* n : {"+91", "+91abcdefghij", "+91 98765 43210", "+91+919876543210", "+91९८७६५४३२१०"})
        EXPECT_EQ(send(n), PhoneAuthErrorText(PhoneAuthError::InvalidPhoneNumber)) << n;
}

TEST_F(IdentityToolkitClient, ServerDownIsANetworkFailure) {
    make();
    server.stop();
    EXPECT_EQ(send("+919876543210"), PhoneAuthErrorText(PhoneAuthError::Network));
    // The session and code are arbitrary, since nothing is listening to judge them.
    SignInResult r = signIn("x", "1");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure.error, PhoneAuthError::Network);
}

TEST_F(IdentityToolkitClient, SignInFailuresCarryTheServiceCode) {
    // `code` is the expected `serverCode`: the service's own word where it sent one, "HTTP 502"
    // where an error status came without one, and empty where the client itself found the answer
    // unusable or late.
    struct Case {
        const char* what;
        Answer answer;
        PhoneAuthError expected;
        const char* code;
    } cases[] = {
        {"expired session", FakeIdentityServer::error(400, "SESSION_EXPIRED"), PhoneAuthError::CodeExpired,
         "SESSION_EXPIRED"},
        {"wrong code", FakeIdentityServer::error(400, "INVALID_CODE"), PhoneAuthError::InvalidCode,
         "INVALID_CODE"},
        {"used session", FakeIdentityServer::error(400, "INVALID_SESSION_INFO"), PhoneAuthError::CodeExpired,
         "INVALID_SESSION_INFO"},
        {"too many attempts", FakeIdentityServer::error(400, "TOO_MANY_ATTEMPTS_TRY_LATER"),
         PhoneAuthError::TooManyAttempts, "TOO_MANY_ATTEMPTS_TRY_LATER"},
        {"5xx", {502, "Bad gateway", 0}, PhoneAuthError::ServerError, "HTTP 502"},
        {"garbage", {200, "\x01\x02 not json", 0}, PhoneAuthError::BadAnswer, ""},
        {"no refresh token", {200, R"({"idToken":"abc"})", 0}, PhoneAuthError::BadAnswer, ""},
        {"silence", {200, "{}", 2000}, PhoneAuthError::Timeout, ""},
    };
    make(400);
    for (const auto& c : cases) {
        server.script("signInWithPhoneNumber", c.answer);
        // The session id is passed in directly, with no send before it; each row is judged on the
        // sign-in answer alone.
        SignInResult r = signIn(FakeIdentityServer::kSession, FakeIdentityServer::kCode);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.failure.error, c.expected) << c.what;
        EXPECT_EQ(r.failure.serverCode, c.code) << c.what;
        EXPECT_EQ(r.failure.message, PhoneAuthErrorText(c.expected)) << c.what;
        EXPECT_EQ(auth->CurrentUser(), nullptr) << c.what;
    }
    // Covers every row at once, including the 200 answer with an id token but no refresh token: a
    // partial success must not leave a session behind.
    EXPECT_FALSE(fs::exists(dir / IdentityToolkitPhoneAuth::SessionFileName));
}

TEST_F(IdentityToolkitClient, AFailedLookupStillSignsInByPhone) {
    make();
    // The lookup follows an accepted code, so by then the user is already signed in. With it
    // failing, the provider and number checked below must come from elsewhere, and the failure
    // shows only in the log.
    server.script("lookup", {503, "", 0});
    std::string session;
    ASSERT_EQ(send("+919876543210", &session), "");
    SignInResult r = signIn(session, FakeIdentityServer::kCode);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.user.providerId, "phone");
    EXPECT_EQ(r.user.phoneNumber, "+919876543210");
    EXPECT_TRUE(logs.containsSubstring("Reading the signed-in account failed"));
}

TEST_F(IdentityToolkitClient, ALaterLaunchReportsTheStoredUserAndRefreshesItsToken) {
    make();
    signInFully();
    auth.reset();
    // The service hands back a different refresh token from the stored one, so the checks below
    // can tell whether the client kept the old or the new.
    server.script("token", {200,
                            nlohmann::json{{"id_token", FakeIdentityServer::kIdToken},
                                           {"refresh_token", FakeIdentityServer::kRefresh2},
                                           {"expires_in", "3600"}}
                                .dump(),
                            0});
    make();
    ASSERT_NE(auth->CurrentUser(), nullptr); // at once, before any answer
    EXPECT_EQ(auth->CurrentUser()->phoneNumber, "+919876543210");
    bool done = false;
    // The callback carries no result; whether the session survived is read from `CurrentUser`
    // afterwards.
    auth->ValidateStoredSession([&] { done = true; });
    ASSERT_TRUE(pump([&] { return done; }));
    ASSERT_NE(auth->CurrentUser(), nullptr);
    EXPECT_TRUE(auth->hasIdToken());
    auto seen = server.seen();
    ASSERT_GE(seen.size(), 2u);
    // Counted from the end because the list still holds the three requests of the first sign-in.
    // The refresh is next to last, as one more request follows it.
    EXPECT_EQ(seen[seen.size() - 2].path, "/securetoken.googleapis.com/v1/token");
    EXPECT_EQ(seen[seen.size() - 2].contentType, "application/x-www-form-urlencoded");
    // This endpoint takes a form body, not JSON, and the token sent is the one the earlier client
    // stored.
    EXPECT_EQ(seen[seen.size() - 2].body,
              std::string("grant_type=refresh_token&refresh_token=") + FakeIdentityServer::kRefresh);
    // The rotated refresh token is what the next launch will use.
    auto stored = nlohmann::json::parse(std::ifstream(dir / IdentityToolkitPhoneAuth::SessionFileName));
    EXPECT_EQ(stored["refreshToken"], FakeIdentityServer::kRefresh2);
    EXPECT_EQ(modeOf(dir / IdentityToolkitPhoneAuth::SessionFileName), 0600u);
    expectNoSecretsLogged();
}

TEST_F(IdentityToolkitClient, ARevokedSessionSignsOutButNetworkTroubleKeepsIt) {
    make();
    signInFully();
    auth.reset();

    // The 400 ms limit makes the 2000 ms answer below a timeout.
    make(400);
    server.script("token", {200, "{}", 2000}); // silence: keep the user
    bool done = false;
    auth->ValidateStoredSession([&] { done = true; });
    // Validation reports completion even when the service stayed silent, so a caller waiting on it
    // is not left hanging.
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_NE(auth->CurrentUser(), nullptr);
    EXPECT_TRUE(fs::exists(dir / IdentityToolkitPhoneAuth::SessionFileName));

    // Unlike silence, this is a definite refusal by the service, so both the user in memory and
    // the file must go.
    server.script("token", FakeIdentityServer::error(400, "INVALID_REFRESH_TOKEN"));
    // Without this, `pump` would return on its first turn and the checks would run before the
    // service had answered.
    done = false;
    auth->ValidateStoredSession([&] { done = true; });
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_EQ(auth->CurrentUser(), nullptr);
    EXPECT_FALSE(fs::exists(dir / IdentityToolkitPhoneAuth::SessionFileName));
    EXPECT_TRUE(logs.containsSubstring("The stored sign-in is no longer valid"));
}

TEST_F(IdentityToolkitClient, ADamagedSessionFileMeansSignedOut) {
    // Each text fails at a different stage: nothing to parse, not JSON, fields missing or of the
    // wrong type, and JSON that is not an object. The binary one needs its explicit length of 4,
    // because building a string from the bare literal would stop at the leading zero byte and
    // repeat the empty case.
    const std::string damaged[] = {"",
                                   "not json",
                                   "{}",
                                   R"({"refreshToken": 5, "phoneNumber": "+91"})",
                                   R"({"refreshToken": "r"})",
                                   std::string("\0\xff\xfe{", 4),
                                   "[1,2,3]"};
    for (const auto& text : damaged) {
        {
            // The inner block closes the stream, so the text is on disk before `make` reads it.
            std::ofstream out(dir / IdentityToolkitPhoneAuth::SessionFileName, std::ios::binary);
            out << text;
        }
        // Otherwise the message from the previous round would satisfy the check below.
        logs.clear();
        make();
        EXPECT_EQ(auth->CurrentUser(), nullptr) << text;
        EXPECT_TRUE(logs.containsSubstring("The stored sign-in could not be read")) << text;
        EXPECT_FALSE(fs::exists(dir / IdentityToolkitPhoneAuth::SessionFileName)) << text;
    }
    // Signing in again writes a good one.
    signInFully();
    EXPECT_TRUE(fs::exists(dir / IdentityToolkitPhoneAuth::SessionFileName));
}

TEST_F(IdentityToolkitClient, WithoutAKeyNothingIsSent) {
    // The client is built by hand because `make` takes the configuration unchanged, with its key.
    auto c = config();
    c.apiKey = "";
    auth = std::make_unique<IdentityToolkitPhoneAuth>(queue, c);
    EXPECT_FALSE(auth->IsConfigured());
    EXPECT_EQ(send("+919876543210"), PhoneAuthErrorText(PhoneAuthError::NotConfigured));
    // A sign-in is refused in the same way, still through the callback, so callers need no
    // separate path for a missing key.
    SignInResult r = signIn("s", "1");
    EXPECT_EQ(r.failure.error, PhoneAuthError::NotConfigured);
    EXPECT_TRUE(server.seen().empty());
}

TEST_F(IdentityToolkitClient, AnExpiredOwnerGetsNoCallbackAndShutdownDoesNotWaitForTheServer) {
    make(5000);
    server.script("sendVerificationCode", {200, R"({"sessionInfo":"s"})", 300});
    bool called = false;
    PhoneVerificationCallbacks cb;
    cb.codeSent = [&](const std::string&, const ForceResendingToken&) { called = true; };
    // Released straight after the request starts. If the client kept a strong reference, the owner
    // would stay alive and the callback would fire.
    auto shortLived = std::make_shared<int>(0);
    auth->VerifyPhoneNumber({"+919876543210", 60, std::nullopt}, cb, shortLived);
    shortLived.reset();
    pump([&] { return server.count("sendVerificationCode") == 1; });
    // The answer is held for 300 ms after the request arrives, so 400 ms lets it come back while
    // nothing drains the queue. The pump that follows then gives any queued callback its chance to
    // run.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    pump([] { return false; }, 0.2);
    EXPECT_FALSE(called);

    // Held for 10 seconds against a 5 second client timeout, so destruction within 2 seconds is
    // possible only if the client abandons the request instead of waiting for either.
    server.script("signInWithPhoneNumber", {200, "{}", 10000});
    auth->SignInAndRetrieveDataWithCredentialAsync(
        {"s", "1"}, [&](const SignInResult&) { called = true; }, owner);
    pump([&] { return server.count("signInWithPhoneNumber") == 1; });
    auto t0 = std::chrono::steady_clock::now();
    auth.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    // `owner` is still alive here, so a callback left in the queue could not be excused by an
    // expired owner; the destroyed client itself must keep it from running.
    queue.drain();
    EXPECT_FALSE(called);
}

// The screen with the real client: what the parent reads for each refusal, and a hanging
// service never freezes the frames.
class PhoneLoginAgainstFakeService : public ::testing::Test {
  protected:
    // The settings are in place before the test loads the scene, so the screen's client starts out
    // pointed at the fake service. The 600 ms timeout is well under the 3000 ms delay used for the
    // silent case.
    PhoneLoginAgainstFakeService() : f(options()) {
        f.engine().setSetting("phoneAuthApiKey", "test-key");
        f.engine().setSetting("phoneAuthIdentityToolkitURL", server.identityToolkitUrl());
        f.engine().setSetting("phoneAuthSecureTokenURL", server.secureTokenUrl());
        f.engine().setSetting("phoneAuthRequestTimeoutMs", "600");
    }
    // Static because it is called while `f` is still being constructed. The Null backend lets
    // frames run without drawing.
    static slate::testing::FixtureOptions options() {
        slate::testing::FixtureOptions o;
        o.render = slate::platform::RenderBackend::Null;
        return o;
    }
    // Only types and clicks; it does not wait, so each caller has to step frames until the answer
    // shows.
    void send(const std::string& typed) {
        type(f, "Canvas/Card/LoginPanel/NumberRow/PhoneInput", typed);
        click(f, "Canvas/Card/LoginPanel/NumberRow/SendButton");
    }
    std::string status() { return textOf(f, "Canvas/Card/Status"); }
    // Declared before `f`, so the service exists before the engine is given its addresses and goes
    // away after it.
    FakeIdentityServer server;
    SceneFixture f;
};

TEST_F(PhoneLoginAgainstFakeService, RefusalsShowReadableTextsAndTheFrameLoopKeepsRunning) {
    ASSERT_TRUE(f.load("PhoneLogin"));
    f.steps(2);
    click(f, "Canvas/Card/WelcomePanel/StartButton");

    send("98765abc"); // the strict service refuses it; the screen sent it as typed
    ASSERT_TRUE(waitFor(f, [&] { return !status().empty(); }));
    EXPECT_EQ(status(), PhoneAuthErrorText(PhoneAuthError::InvalidPhoneNumber));
    EXPECT_TRUE(f.logs.contains("Error: " + PhoneAuthErrorText(PhoneAuthError::InvalidPhoneNumber)));

    struct Case {
        Answer answer;
        PhoneAuthError expected;
    } cases[] = {
        {FakeIdentityServer::error(400, "TOO_MANY_ATTEMPTS_TRY_LATER"), PhoneAuthError::TooManyAttempts},
        {FakeIdentityServer::error(400, "QUOTA_EXCEEDED"), PhoneAuthError::QuotaExceeded},
        {{500, "oops", 0}, PhoneAuthError::ServerError},
        {{200, "garbage", 0}, PhoneAuthError::BadAnswer},
        {{200, "{}", 3000}, PhoneAuthError::Timeout},
    };
    for (const auto& c : cases) {
        server.script("sendVerificationCode", c.answer);
        // The label still shows the previous refusal, which would end the wait below on its first
        // check.
        f.engine().activeScene()->find("Canvas/Card/Status")->getComponent<slate::ui::Label>()->setText("");
        long long frames = 0;
        send("9876543210");
        ASSERT_TRUE(waitFor(f, [&] {
            ++frames;
            return !status().empty();
        }));
        EXPECT_EQ(status(), PhoneAuthErrorText(c.expected));
        // Checked only here, because the other answers come at once and may need few frames. More
        // than 50 passes in a wait of about 600 ms means under 12 ms each on average; a blocking
        // request would leave only a handful.
        if (c.expected == PhoneAuthError::Timeout) {
            EXPECT_GT(frames, 50) << "frames stalled while waiting";
        }
    }

    // Then a good send and an expired code: the error line, and the label says the code ran out.
    send("9876543210");
    // Waits for the exact text, since the label still holds the timeout message and a test for
    // non-empty would pass at once.
    ASSERT_TRUE(waitFor(f, [&] { return status() == "Code sent successfully!"; }));
    server.script("signInWithPhoneNumber", FakeIdentityServer::error(400, "SESSION_EXPIRED"));
    type(f, "Canvas/Card/LoginPanel/CodeRow/CodeInput", FakeIdentityServer::kCode);
    click(f, "Canvas/Card/LoginPanel/CodeRow/VerifyButton");
    // The label already reads "Code sent successfully!", so the log line is the sign that the
    // refusal has arrived.
    ASSERT_TRUE(waitFor(f, [&] { return f.logs.containsSubstring("encountered an error"); }));
    EXPECT_TRUE(f.logs.contains(slate::log::Level::Error,
                                "SignInAndRetrieveDataWithCredentialAsync encountered an error: " +
                                    PhoneAuthErrorText(PhoneAuthError::CodeExpired) + " (SESSION_EXPIRED)"));
    EXPECT_EQ(status(), PhoneAuthErrorText(PhoneAuthError::CodeExpired));
    // A refused code must leave the user on the login screen.
    EXPECT_EQ(f.engine().activeSceneName(), "PhoneLogin");

    // The engine fixture has its own log capture, so the search for secrets is repeated here for
    // what the screen logs.
    std::string all = allLogText(f.logs);
    for (const char* secret :
         {FakeIdentityServer::kSession, FakeIdentityServer::kCode, "test-key", "9876543210"})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
}

} // namespace
