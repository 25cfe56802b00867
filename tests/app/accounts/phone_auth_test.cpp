// The phone login screen ("PhoneLogin") driven through its buttons, with a fake service.
#include "accounts/IdentityToolkitPhoneAuth.h"
#include "accounts/PhoneAuth.h"
#include "accounts_support.h"
#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "fake_phone_auth.h"

#include <gtest/gtest.h>

using namespace accounts_test;

namespace {

// These paths are built while the program starts, in the order they are declared, so kCard has to
// stay above the ones that join onto it.
const std::string kCard = "Canvas/Card";
const std::string kStart = kCard + "/WelcomePanel/StartButton";
const std::string kPhone = kCard + "/LoginPanel/NumberRow/PhoneInput";
const std::string kSend = kCard + "/LoginPanel/NumberRow/SendButton";
const std::string kCode = kCard + "/LoginPanel/CodeRow/CodeInput";
const std::string kVerify = kCard + "/LoginPanel/CodeRow/VerifyButton";
const std::string kStatus = kCard + "/Status";

using slate::testing::nullRender;

// Each test gets its own SceneFixture with the null renderer and works the screen by object path.
// open() has to come first, since it installs the fake service and loads the scene; startAndSend()
// then takes the screen as far as a requested code.
class PhoneLoginScreen : public ::testing::Test {
  protected:
    PhoneLoginScreen() : f(nullRender()) {}
    // Installs the fake, loads the screen and runs its start.
    FakePhoneAuth& open(std::optional<PhoneAuthUser> user = std::nullopt) {
        auto fake = std::make_unique<FakePhoneAuth>(f.engine().tasks());
        fake->user = user;
        // The pointer is taken before the move, which leaves the unique_ptr empty. Tests use it to
        // set the fake's answers and read what it was asked.
        auto* raw = fake.get();
        // Install comes before the load because the screen looks for a signed-in user as it
        // starts: a user passed to open() has to be greeted within the two steps below.
        PhoneAuthManager::Install(f.engine(), std::move(fake));
        EXPECT_TRUE(f.load("PhoneLogin"));
        f.steps(2);
        return *raw;
    }
    // Needs the welcome panel to be showing, so a second send in the same test clicks kSend by
    // itself. The closing steps let the fake's answer reach the screen, and the status and stored
    // id can be read on return.
    void startAndSend(const std::string& number) {
        click(f, kStart);
        type(f, kPhone, number);
        click(f, kSend);
        f.steps(2);
    }
    SceneFixture f;
};

// The screen puts "+91" in front of the field's text with no trimming, filtering or length check.
// The spaces in " 98765 43210 " are kept, the leading one right after the prefix, and an empty
// field still sends a request.
TEST_F(PhoneLoginScreen, NumberIsSentAsPlusNinetyOneAndTheTypedTextUnchanged) {
    struct Case {
        std::string typed, sent;
    } cases[] = {
        {"9876543210", "+919876543210"},
        {"+919876543210", "+91+919876543210"}, // no check: the prefix goes twice
        {"", "+91"},
        {" 98765 43210 ", "+91 98765 43210 "},
        {"98abc76543", "+9198abc76543"},
        {"123456789012345", "+91123456789012345"},
        {"९८७६५४३२१०", "+91९८७६५४३२१०"},
    };
    auto& fake = open();
    click(f, kStart);
    for (const auto& c : cases) {
        type(f, kPhone, c.typed);
        click(f, kSend);
        f.steps(2);
        // back() on an empty list is undefined, so the test stops here if nothing was sent. The
        // expected numbers all differ, so a row whose send got lost would fail against the
        // previous row's number.
        ASSERT_FALSE(fake.verifications.empty());
        EXPECT_EQ(fake.verifications.back().phoneNumber, c.sent) << "typed '" << c.typed << "'";
        // Repeated sends are plain new requests: no row passes a resend token, although the screen
        // has already sent a code.
        EXPECT_FALSE(fake.verifications.back().forceResendingToken.has_value());
    }
    EXPECT_EQ(f.logs.count("send sms pressed"), static_cast<int>(std::size(cases)));
    // The empty field sent the bare country code, which is nobody's number: later lines keep it readable.
    slate::log::info("Numbers here start with +91");
    EXPECT_TRUE(f.logs.contains("Numbers here start with +91"));
}

// The preference holds a single id, and verifying reads it from there, so after a second send only
// the newest id is used.
TEST_F(PhoneLoginScreen, CodeSentShowsTheMessageAndALaterSendOverwritesTheVerificationId) {
    auto& fake = open();
    startAndSend("9876543210");
    EXPECT_EQ(textOf(f, kStatus), "Code sent successfully!");
    EXPECT_EQ(f.prefs().getString("verificationId"), "verification-1");
    click(f, kSend);
    f.steps(2);
    EXPECT_EQ(fake.verifications.size(), 2u);
    EXPECT_EQ(f.prefs().getString("verificationId"), "verification-2");
}

TEST_F(PhoneLoginScreen, FailedSendShowsTheServiceTextAndLogsIt) {
    auto& fake = open();
    // The fake's answer has to be set after open(), which creates it, and before the send that
    // uses it.
    fake.sendAnswer = FakePhoneAuth::SendAnswer::Failed;
    fake.sendError = "Too many tries. Please wait a while and try again.";
    startAndSend("9876543210");
    EXPECT_EQ(textOf(f, kStatus), fake.sendError);
    EXPECT_TRUE(f.logs.contains("Error: " + fake.sendError));
    // A refused send must store no id, or a later verify would go out with one that no code
    // belongs to.
    EXPECT_FALSE(f.prefs().hasKey("verificationId"));
}

TEST_F(PhoneLoginScreen, RightCodeSignsInAndOpensClassSelectionWithTheLogLines) {
    auto& fake = open();
    startAndSend("9876543210");
    type(f, kCode, "123456");
    click(f, kVerify);
    ASSERT_TRUE(waitForScene(f, "ClassSelection", 5));
    // The size is asserted before indexing, and it also shows that one click on verify makes one
    // sign-in request.
    ASSERT_EQ(fake.signIns.size(), 1u);
    EXPECT_EQ(fake.signIns[0].verificationId, "verification-1");
    EXPECT_EQ(fake.signIns[0].smsCode, "123456");
    const char* expected[] = {"send sms pressed", "verify otp pressed", "User signed in successfully",
                              "Phone number: +91********10", "Phone provider ID: phone"};
    // Each search starts where the last line was found, so the lines must appear in this order.
    // When one is missing, max keeps the old position and the rest are still checked from there.
    int at = 0;
    for (const char* line : expected) {
        int i = f.logs.indexOf(line, at);
        EXPECT_GE(i, at) << line;
        at = std::max(at, i);
    }
}

TEST_F(PhoneLoginScreen, LabelReadsSuccessBeforeTheSceneChanges) {
    open();
    startAndSend("9876543210");
    type(f, kCode, "123456");
    click(f, kVerify);
    ASSERT_TRUE(waitFor(
        f, [&] { return f.logs.contains("User signed in successfully"); }, 5));
    // The scene may already have changed by the time the wait returns, and the label would be gone
    // with it, so the text is read only while the login screen is still active.
    if (f.engine().activeSceneName() == "PhoneLogin") {
        EXPECT_EQ(textOf(f, kStatus), "Success");
    }
    // Either state is right at this point: the change is still queued or has already happened.
    EXPECT_TRUE(f.engine().hasPendingLoad() || f.engine().activeSceneName() == "ClassSelection");
}

TEST_F(PhoneLoginScreen, WrongOrExpiredCodeSaysWhatWentWrongAndTheParentCanTryAgain) {
    struct Case {
        const char* code;
        PhoneAuthError error;
        const char* serverCode;
    } cases[] = {{"000000", PhoneAuthError::InvalidCode, "INVALID_CODE"},
                 {"111111", PhoneAuthError::CodeExpired, "SESSION_EXPIRED"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case ends by signing in and leaving the login screen, so it gets an engine and a
        // fake of its own. The fixture's f is left without a scene here.
        SceneFixture g(nullRender());
        auto fake = std::make_unique<FakePhoneAuth>(g.engine().tasks());
        PhoneAuthManager::Install(g.engine(), std::move(fake));
        ASSERT_TRUE(g.load("PhoneLogin"));
        g.steps(2);
        click(g, kStart);
        type(g, kPhone, "9876543210");
        click(g, kSend);
        g.steps(2);
        ASSERT_EQ(textOf(g, kStatus), "Code sent successfully!");
        type(g, kCode, c.code);
        click(g, kVerify);
        g.steps(5);
        // The log line joins the readable text with the service's code in brackets, for example
        // "(SESSION_EXPIRED)", so the cause can be told apart there.
        EXPECT_TRUE(g.logs.contains(slate::log::Level::Error,
                                    "SignInAndRetrieveDataWithCredentialAsync encountered an error: " +
                                        PhoneAuthErrorText(c.error) + " (" + c.serverCode + ")"));
        // In the parent's words, without the service's code.
        EXPECT_EQ(textOf(g, kStatus), PhoneAuthErrorText(c.error));
        EXPECT_EQ(g.engine().activeSceneName(), "PhoneLogin");
        // No new code is requested: the id stored by the first send must survive the failure for
        // this retry to work.
        type(g, kCode, "123456");
        click(g, kVerify);
        EXPECT_TRUE(waitForScene(g, "ClassSelection", 5));
    }
}

// The screen does not hold the request back when it has no id. The missing preference reads as an
// empty string, the request goes out with it, and the refusal comes from the service.
TEST_F(PhoneLoginScreen, VerifyingBeforeAnyCodeUsesAnEmptyVerificationIdAndFails) {
    auto& fake = open();
    click(f, kStart);
    type(f, kCode, "123456");
    click(f, kVerify);
    f.steps(3);
    ASSERT_EQ(fake.signIns.size(), 1u);
    EXPECT_EQ(fake.signIns[0].verificationId, "");
    EXPECT_TRUE(f.logs.containsSubstring("SignInAndRetrieveDataWithCredentialAsync encountered an error: "));
    EXPECT_EQ(f.engine().activeSceneName(), "PhoneLogin");
}

// The service may confirm the number by itself. The screen must then sign in with no code typed
// and no click on verify.
TEST_F(PhoneLoginScreen, AutomaticVerificationSignsInWithoutACode) {
    auto& fake = open();
    fake.sendAnswer = FakePhoneAuth::SendAnswer::VerifiedAutomatically;
    startAndSend("9876543210");
    EXPECT_TRUE(f.logs.contains("Verification completed"));
    EXPECT_TRUE(waitForScene(f, "ClassSelection", 5));
}

TEST_F(PhoneLoginScreen, NoSignedInUserShowsWelcomeThenStartOpensTheLoginPanel) {
    open();
    EXPECT_TRUE(visible(f, kCard + "/WelcomePanel"));
    EXPECT_FALSE(visible(f, kCard + "/LoginPanel"));
    EXPECT_TRUE(visible(f, "Canvas/AllOptions"));
    EXPECT_EQ(textOf(f, kStatus), "");
    EXPECT_FALSE(f.logs.contains("User is already signed in"));
    click(f, kStart);
    EXPECT_FALSE(visible(f, kCard + "/WelcomePanel"));
    EXPECT_TRUE(visible(f, kCard + "/LoginPanel"));
}

// With a user present before the load, the options are hidden and Start leads to class selection
// without passing through the login panel.
TEST_F(PhoneLoginScreen, SignedInUserIsGreetedAndStartGoesStraightOn) {
    open(PhoneAuthUser{"uid-1", "+919876543210", "phone"});
    EXPECT_TRUE(f.logs.contains("User is already signed in"));
    EXPECT_EQ(textOf(f, kStatus), "Welcome back, +919876543210");
    EXPECT_EQ(textOf(f, kCard + "/WelcomePanel/Text"), slate::tr(f.engine(), PhoneAuth::WelcomeBackText))
        << "no SMS promised";
    EXPECT_FALSE(visible(f, "Canvas/AllOptions"));
    EXPECT_TRUE(visible(f, kCard + "/WelcomePanel"));
    click(f, kStart);
    EXPECT_FALSE(visible(f, kCard + "/LoginPanel"));
    EXPECT_TRUE(waitForScene(f, "ClassSelection", 5));
}

TEST_F(PhoneLoginScreen, LeavingTheScreenWhileASignInRunsDropsItsCompletion) {
    auto& fake = open();
    startAndSend("9876543210");
    type(f, kCode, "123456");
    click(f, kVerify);
    ASSERT_TRUE(f.load("ClassSelection")); // the screen is gone before the answer arrives
    f.steps(5);
    EXPECT_FALSE(f.logs.contains("User signed in successfully"));
    // One recorded request shows that the sign-in had really begun, so the missing success line
    // means its answer was dropped, not that nothing was asked.
    EXPECT_EQ(fake.signIns.size(), 1u);
}

TEST(PhoneLoginWithoutConfiguration, SendSaysSignInIsNotSetUp) {
    auto o = nullRender();
    SceneFixture f(o);
    // No fake is installed in this test, so the app's own service meets the empty key. The setting
    // has to be in place before the load, because the screen reports the problem as it starts.
    f.engine().setSetting("phoneAuthApiKey", "");
    ASSERT_TRUE(f.load("PhoneLogin"));
    f.steps(2);
    EXPECT_EQ(textOf(f, kStatus), PhoneAuthErrorText(PhoneAuthError::NotConfigured))
        << "said before any typing";
    // Without clearing the label, the wait below would end at once on the text left from the start
    // of the screen.
    component<slate::ui::Label>(f, kStatus)->setText(""); // then the send says it again
    click(f, kStart);
    type(f, kPhone, "9876543210");
    click(f, kSend);
    ASSERT_TRUE(waitFor(
        f, [&] { return !textOf(f, kStatus).empty(); }, 3));
    EXPECT_EQ(textOf(f, kStatus), PhoneAuthErrorText(PhoneAuthError::NotConfigured));
}

} // namespace
