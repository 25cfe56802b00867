// Every way a parent can finish registering counts for the start screen's welcome gate: after
// phone sign-in, the name and class form or the student form, the next launch goes straight on.
#include "accounts/PhoneAuthManager.h"
#include "accounts/StudentData.h"
#include "accounts_support.h"
#include "fake_phone_auth.h"
#include "tools/form-collector/collector.h"

#include <gtest/gtest.h>

using namespace accounts_test;
using slate::tools::CollectorMode;
using slate::tools::FormCollector;

namespace {

using slate::testing::nullRender;

// Completes the phone route with a fake service, which has to be installed before the screen
// loads. It ends once class selection is open, when the sign-in has gone through.
void byPhone(SceneFixture& f) {
    PhoneAuthManager::Install(f.engine(), std::make_unique<FakePhoneAuth>(f.engine().tasks()));
    ASSERT_TRUE(f.load("PhoneLogin"));
    f.steps(2);
    click(f, "Canvas/Card/WelcomePanel/StartButton");
    type(f, "Canvas/Card/LoginPanel/NumberRow/PhoneInput", "9876543210");
    click(f, "Canvas/Card/LoginPanel/NumberRow/SendButton");
    f.steps(2);
    type(f, "Canvas/Card/LoginPanel/CodeRow/CodeInput", "123456");
    click(f, "Canvas/Card/LoginPanel/CodeRow/VerifyButton");
    ASSERT_TRUE(waitForScene(f, "ClassSelection", 5));
}

void byNameAndClass(SceneFixture& f) {
    ASSERT_TRUE(f.load("LoginNew"));
    f.steps(2);
    type(f, "Canvas/Card/EntryPanel/NameRow/NameInput", "Asha");
    type(f, "Canvas/Card/EntryPanel/ClassRow/ClassInput", "LKG");
    type(f, "Canvas/Card/EntryPanel/MobileRow/MobileInput", "9876543210");
    // The screen first looks for a saved user with its buttons off, so a click before this has
    // settled could be lost. The second wait lets the save finish.
    ASSERT_TRUE(settle(f));
    click(f, "Canvas/Card/EntryPanel/SaveButton");
    ASSERT_TRUE(settle(f));
    ASSERT_TRUE(f.logs.contains("User data saved successfully."));
}

void byStudentForm(SceneFixture& f) {
    FormCollector collector(CollectorMode::Ok);
    // The port is known only after start(), so the form's address is built afterwards. The
    // collector lives only as long as this function, which is why the wait for the next scene
    // happens in here.
    int port = collector.start();
    f.engine().setSetting("studentFormURL",
                          "http://127.0.0.1:" + std::to_string(port) + "/student/formResponse");
    ASSERT_TRUE(f.load("StudentForm"));
    f.steps(2);
    type(f, "Canvas/Card/NameRow/StudentName", "Asha");
    type(f, "Canvas/Card/ClassRow/Class", "LKG");
    type(f, "Canvas/Card/PhoneRow/PhoneNumber", "9876543210");
    type(f, "Canvas/Card/SchoolRow/School", "Sunrise School");
    sendAgreed(f, "Canvas/Card/SendButton");
    ASSERT_TRUE(waitForScene(f, "ClassSelection"));
    // The form's own key is still the one it writes.
    EXPECT_EQ(f.prefs().getInt(StudentData::RegistrationKey), 1);
}

// Pairs a label for failure messages with a function that completes one registration from a
// running app.
struct Route {
    const char* name;
    void (*complete)(SceneFixture&);
};

TEST(RegistrationRoutes, EachCompletedRouteSkipsTheWelcomeOnTheNextLaunch) {
    for (const Route& route : {Route{"phone", byPhone}, Route{"name and class", byNameAndClass},
                               Route{"student form", byStudentForm}}) {
        SCOPED_TRACE(route.name);
        // A new fixture for each route keeps one route's registration from opening the gate for
        // the next.
        SceneFixture f(nullRender());
        ASSERT_TRUE(f.load("Start"));
        f.steps(2);
        ASSERT_TRUE(visible(f, "Canvas/Layout/Welcome")) << "a fresh install greets the parent";
        route.complete(f);
        // A fatal assertion inside a route returns only from that function, so the test has to
        // look for it here before going on.
        if (::testing::Test::HasFatalFailure()) return;

        f.relaunch();
        f.logs.clear();
        ASSERT_TRUE(f.load("Start"));
        // Nothing is clicked: the start screen must move on by itself from what the route saved
        // before the relaunch.
        EXPECT_TRUE(waitForScene(f, "ClassSelection", 3));
    }
}

} // namespace
