// Phone sign-in end to end: the "PhoneLogin" screen, the real Identity Toolkit client and the
// Authentication emulator (started by the ctest fixture, see CMakeLists.txt). The SMS codes
// come from the emulator's own REST endpoint.
#include "accounts/IdentityToolkitPhoneAuth.h"
#include "accounts_support.h"
#include "engine/net/http_client.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace accounts_test;

namespace {

const std::string kCard = "Canvas/Card";
const std::string kStatus = kCard + "/Status";

// A missing or empty file gives an empty string, which SetUp() turns into a clear failure before
// any test body runs.
std::string emulatorUrl() {
    std::ifstream in(fs::path(AUTH_PEER_STATE) / "url");
    std::string url;
    std::getline(in, url);
    return url;
}

// The code the emulator "sent" for one verification id.
std::string smsCodeFor(const std::string& base, const std::string& verificationId) {
    // Failed requests, unreadable bodies, a missing list and an unknown id all end as an empty
    // string, so callers check for that.
    slate::net::Request rq;
    rq.url = base + "/emulator/v1/projects/demo-slate/verificationCodes";
    auto r = slate::net::perform(rq);
    if (!r.ok) return {};
    // With exceptions turned off, a body that is not JSON gives a discarded value, for which
    // is_object() is false.
    auto j = nlohmann::json::parse(r.body, nullptr, false);
    if (!j.is_object() || !j.contains("verificationCodes")) return {};
    // The list can hold codes from other sends, so the entry is picked by its session id and not
    // by its position.
    for (const auto& c : j["verificationCodes"])
        if (c.value("sessionInfo", "") == verificationId) return c.value("code", "");
    return {};
}
// Looks up the same list as smsCodeFor() but returns the number the service received, which shows
// what the screen really sent.
std::string listedNumberFor(const std::string& base, const std::string& verificationId) {
    slate::net::Request rq;
    rq.url = base + "/emulator/v1/projects/demo-slate/verificationCodes";
    auto j = nlohmann::json::parse(slate::net::perform(rq).body, nullptr, false);
    if (j.is_object() && j.contains("verificationCodes"))
        for (const auto& c : j["verificationCodes"])
            if (c.value("sessionInfo", "") == verificationId) return c.value("phoneNumber", "");
    return {};
}

// Runs the real client against the emulator, with a data folder for each test. The folder name
// joins the process id and the test name, so tests running side by side do not share a session.
// The order is folder, settings file, then SceneFixture, because the app takes its endpoints from
// that file.
class PhoneSignInAgainstEmulator : public ::testing::Test {
  protected:
    PhoneSignInAgainstEmulator()
        : dir(fs::temp_directory_path() / ("slate-emu-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          base(emulatorUrl()) {
        // A folder left from an earlier run could hold a session file, and the test would then
        // start with a parent already signed in.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The app reads its endpoints from settings.json in the data folder, as a local run does.
        nlohmann::json settings = {
            {"phoneAuthApiKey", "demo-key"},
            {"phoneAuthIdentityToolkitURL", base + "/identitytoolkit.googleapis.com/v1"},
            {"phoneAuthSecureTokenURL", base + "/securetoken.googleapis.com/v1"}};
        // The unnamed stream closes at the end of this statement, so the settings are fully
        // written before the fixture is built.
        std::ofstream(dir / "settings.json") << settings.dump(1);
        slate::testing::FixtureOptions o;
        o.render = slate::platform::RenderBackend::Null;
        o.dataDir = dir;
        f = std::make_unique<SceneFixture>(o);
    }
    ~PhoneSignInAgainstEmulator() override {
        // The app has to be shut down before its data folder is removed; left to member
        // destruction, it would outlive the folder.
        f.reset();
        fs::remove_all(dir);
    }
    // These checks sit here and not in the constructor because a fatal assertion needs a void
    // function, and a fatal failure in SetUp() keeps the test body from running.
    void SetUp() override {
        ASSERT_FALSE(base.empty()) << "the emulator fixture did not run (no " << AUTH_PEER_STATE << "/url)";
        slate::net::Request rq;
        rq.url = base + "/";
        ASSERT_TRUE(slate::net::perform(rq).ok) << "the emulator at " << base << " does not answer";
    }
    void openLoginPanel() {
        ASSERT_TRUE(f->load("PhoneLogin"));
        f->steps(2);
        click(*f, kCard + "/WelcomePanel/StartButton");
        ASSERT_TRUE(visible(*f, kCard + "/LoginPanel"));
    }
    // Sends a code to "+91" + typed; returns the verification id the screen stored.
    std::string sendCode(const std::string& typed) {
        type(*f, kCard + "/LoginPanel/NumberRow/PhoneInput", typed);
        click(*f, kCard + "/LoginPanel/NumberRow/SendButton");
        // The wait allows 15 seconds for a real request. It looks for the status text, so call
        // this once per opened screen: an earlier send would already have left that text there.
        // EXPECT is used because ASSERT cannot return from a function with a result.
        EXPECT_TRUE(waitFor(
            *f, [&] { return textOf(*f, kStatus) == "Code sent successfully!"; }, 15))
            << "status: " << textOf(*f, kStatus);
        return f->prefs().getString("verificationId");
    }
    // Returns right after the click. The caller waits for the scene or the log line it expects.
    void verify(const std::string& code) {
        type(*f, kCard + "/LoginPanel/CodeRow/CodeInput", code);
        click(*f, kCard + "/LoginPanel/CodeRow/VerifyButton");
    }

    fs::path dir;
    std::string base;
    std::unique_ptr<SceneFixture> f;
};

TEST_F(PhoneSignInAgainstEmulator, SendReadCodeVerifyThenARelaunchGreetsTheParent) {
    openLoginPanel();
    std::string verificationId = sendCode("9876543210");
    ASSERT_FALSE(verificationId.empty());
    EXPECT_EQ(listedNumberFor(base, verificationId), "+919876543210");
    std::string code = smsCodeFor(base, verificationId);
    ASSERT_FALSE(code.empty());
    verify(code);
    ASSERT_TRUE(waitForScene(*f, "ClassSelection", 15)) << allLogText(f->logs);

    int at = 0;
    for (const char* line : {"send sms pressed", "verify otp pressed", "User signed in successfully",
                             "Phone number: +91********10", "Phone provider ID: phone"}) {
        int i = f->logs.indexOf(line, at);
        EXPECT_GE(i, at) << line << "\n" << allLogText(f->logs);
        // The position moves only on a hit, so one missing line does not spoil the search for
        // those after it.
        if (i >= 0) at = i;
    }

    fs::path session = dir / IdentityToolkitPhoneAuth::SessionFileName;
    ASSERT_TRUE(fs::exists(session));
    // The file holds the refresh token, so only its owner may read or write it.
    EXPECT_EQ(modeOf(session), 0600u);
    auto stored = nlohmann::json::parse(std::ifstream(session));
    const std::string refresh = stored.value("refreshToken", "");
    ASSERT_FALSE(refresh.empty());

    // A later launch: the stored session is the current user, checked with the emulator.
    f->relaunch();
    ASSERT_TRUE(f->load("PhoneLogin"));
    f->steps(2);
    EXPECT_TRUE(f->logs.contains("User is already signed in"));
    EXPECT_EQ(textOf(*f, kStatus), "Welcome back, +919876543210");
    EXPECT_FALSE(visible(*f, "Canvas/AllOptions"));
    // The condition is never true, so this just keeps the app running for one second, and the
    // false result is ignored.
    waitFor(
        *f, [] { return false; }, 1.0); // let the background check finish
    EXPECT_FALSE(f->logs.containsSubstring("no longer valid")) << allLogText(f->logs);
    click(*f, kCard + "/WelcomePanel/StartButton");
    EXPECT_TRUE(waitForScene(*f, "ClassSelection", 5));

    std::string all = allLogText(f->logs);
    // An empty string is found in any text, so this check relies on the earlier assertions that
    // all three values are filled.
    for (const std::string& secret : {refresh, verificationId, code})
        EXPECT_EQ(all.find(secret), std::string::npos) << "a secret reached the log";
}

TEST_F(PhoneSignInAgainstEmulator, AWrongCodeIsReportedAndTheRightOneStillWorks) {
    openLoginPanel();
    std::string verificationId = sendCode("9123456780");
    std::string code = smsCodeFor(base, verificationId);
    ASSERT_EQ(code.size(), 6u);
    std::string wrong = code;
    // Changes only the first digit and keeps six digits, so the code is refused as wrong and not
    // as malformed: 123456 becomes 223456, and 923456 becomes 023456.
    wrong[0] = code[0] == '9' ? '0' : static_cast<char>(code[0] + 1);
    verify(wrong);
    ASSERT_TRUE(waitFor(
        *f, [&] { return f->logs.containsSubstring("encountered an error"); }, 15));
    EXPECT_TRUE(f->logs.contains(slate::log::Level::Error,
                                 "SignInAndRetrieveDataWithCredentialAsync encountered an error: " +
                                     PhoneAuthErrorText(PhoneAuthError::InvalidCode) + " (INVALID_CODE)"))
        << allLogText(f->logs);
    EXPECT_EQ(textOf(*f, kStatus), PhoneAuthErrorText(PhoneAuthError::InvalidCode));
    EXPECT_EQ(f->engine().activeSceneName(), "PhoneLogin");
    // A refused code must leave no session behind, or the next launch would greet a parent who
    // never signed in.
    EXPECT_FALSE(fs::exists(dir / IdentityToolkitPhoneAuth::SessionFileName));

    // The same id and code are used again without a new send, so one wrong try must not use them
    // up.
    verify(code);
    EXPECT_TRUE(waitForScene(*f, "ClassSelection", 15));
}

TEST_F(PhoneSignInAgainstEmulator, NumbersGoOutAsTypedAndVerifyingWithoutACodeFails) {
    openLoginPanel();
    // The emulator takes any number that starts with "+", so this shows the text went out
    // unchanged; refusals of bad numbers are covered against the strict fake service.
    std::string id = sendCode("98765 abc");
    EXPECT_EQ(listedNumberFor(base, id), "+9198765 abc");

    // Removing the id puts the screen back to the state before any send. The error must then name
    // the missing verification and not a wrong code.
    f->prefs().deleteKey("verificationId");
    verify("123456");
    ASSERT_TRUE(waitFor(
        *f, [&] { return f->logs.containsSubstring("encountered an error"); }, 15));
    EXPECT_TRUE(f->logs.contains(slate::log::Level::Error,
                                 "SignInAndRetrieveDataWithCredentialAsync encountered an error: " +
                                     PhoneAuthErrorText(PhoneAuthError::MissingVerification) +
                                     " (MISSING_SESSION_INFO)"))
        << allLogText(f->logs);
    EXPECT_EQ(f->engine().activeSceneName(), "PhoneLogin");
}

} // namespace
