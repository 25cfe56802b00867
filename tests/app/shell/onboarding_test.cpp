// The once-per-installation gates: welcome, consent, registration and login.
#include "shell_world.h"

#include "shell/ConsentManager.h"
#include "shell/OldUser.h"
#include "shell/RegistrationManager.h"

#include <gtest/gtest.h>

using namespace shelltest;

namespace {

json panel(const std::string& name) {
    return object(name);
}

// The gate finds its panels by name, so the names in the component's fields and those of the panel
// objects must stay the same. ClassSelection is empty because the tests only ask whether it became
// the active scene.
void startScreen(World& w) {
    w.scene("Start",
            {panel("Welcome"), panel("Consent"), panel("Registration"),
             object("Gate", {component("RegistrationManager", {{"welcomePanel", "Welcome"},
                                                               {"consentPanel", "Consent"},
                                                               {"registrationPanel", "Registration"}}),
                             component("SceneLoader")})});
    w.scene("ClassSelection", {});
}

// Looks only in the active scene, so after a scene change the same name means the new screen's
// panel. The panel must exist there, since the result of find is used directly. activeSelf is the
// panel's own switch and is enough here because the panels have no parent.
bool shown(World& w, const std::string& name) {
    return w.engine().activeScene()->find(name)->activeSelf();
}

// One start of the app: prefs is the raw JSON text of the stored preferences, with "" meaning that
// nothing is seeded, and skips tells whether the gate goes straight to the class screen.
struct RegCase {
    const char* label;
    std::string prefs;
    bool skips;
};
// Short, stable test names and failure lines (the default prints the raw bytes).
void PrintTo(const RegCase& c, std::ostream* os) {
    *os << c.label;
}

class Registration : public ::testing::TestWithParam<RegCase> {};

TEST_P(Registration, TheStoredFlagDecidesBetweenWelcomeAndTheClassScreen) {
    World w;
    startScreen(w);
    if (!GetParam().prefs.empty()) w.seedPrefs(GetParam().prefs);
    w.boot();
    w.frames(1);
    if (GetParam().skips) {
        // Panels are settled after one frame, but a scene change is given a second one to take
        // effect.
        w.frames(1);
        EXPECT_EQ(w.active(), "ClassSelection");
    } else {
        EXPECT_EQ(w.active(), "Start");
        EXPECT_TRUE(shown(w, "Welcome"));
        EXPECT_TRUE(shown(w, "Consent"));
        EXPECT_FALSE(shown(w, "Registration"));
    }
}

// A stored number other than 0 counts as registered, so 2 and -1 skip the gate just as 1 does,
// while the text "1" is not a number and leaves it closed. Either of the two key spellings is
// enough alone.
INSTANTIATE_TEST_SUITE_P(
    Shell, Registration,
    ::testing::Values(RegCase{"FreshInstall", "", false},
                      RegCase{"Zero", R"({"RegistrationCompleted": 0})", false},
                      RegCase{"One", R"({"RegistrationCompleted": 1})", true},
                      RegCase{"TwoCountsAsSet", R"({"RegistrationCompleted": 2})", true},
                      RegCase{"NegativeCountsAsSet", R"({"RegistrationCompleted": -1})", true},
                      RegCase{"TheFormsKeyCountsToo", R"({"RegistrationComplete": 1})", true},
                      RegCase{"TextIsNotSet", R"({"RegistrationCompleted": "1"})", false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Onboarding, ConsentLeadsToRegistrationWithoutWritingAFlag) {
    World w;
    startScreen(w);
    w.boot();
    w.frames(1);
    auto* gate = w.engine().findObjectOfType<RegistrationManager>();
    gate->OnConsentAcknowledged();
    EXPECT_TRUE(shown(w, "Welcome"));
    EXPECT_FALSE(shown(w, "Consent"));
    EXPECT_TRUE(shown(w, "Registration"));
    // Comparing with an empty object catches a write under whatever key. It also explains the
    // second half of the test: with nothing stored, the next boot has to behave like the first.
    EXPECT_EQ(w.storedPrefs(), json::object());
    // Closing the app now shows welcome and consent again next time.
    w.shutdown();
    // The gate pointer belongs to the run that was shut down, so from here on only the panels of
    // the new run are looked up.
    w.boot();
    w.frames(1);
    EXPECT_TRUE(shown(w, "Consent"));
    EXPECT_FALSE(shown(w, "Registration"));
}

TEST(Onboarding, CompletingRegistrationStoresTheFlagHidesEverythingAndMovesOn) {
    World w;
    startScreen(w);
    w.boot();
    w.frames(1);
    w.engine().findObjectOfType<RegistrationManager>()->OnConsentAcknowledged();
    // The panels and the stored flag are checked before another frame runs, so both must change
    // inside this call. Only the move to the class screen may wait for the next frame.
    w.engine().findObjectOfType<RegistrationManager>()->OnRegistrationCompleted();
    EXPECT_FALSE(shown(w, "Welcome"));
    EXPECT_FALSE(shown(w, "Consent"));
    EXPECT_FALSE(shown(w, "Registration"));
    // The whole store is compared: completion writes this one key and not RegistrationComplete,
    // although the gate accepts that one when reading.
    EXPECT_EQ(w.storedPrefs(), (json{{"RegistrationCompleted", 1}}));
    w.frames(1);
    EXPECT_EQ(w.active(), "ClassSelection");
}

// The seeded flag sends the gate down its skipping path, where it needs a loader. Exactly one
// error after two frames means the problem is reported once and not again on each frame.
TEST(Onboarding, WithoutASceneLoaderTheGateSaysSoAndStays) {
    World w;
    w.scene("Start", {object("Gate", {component("RegistrationManager")})});
    w.seedPrefs(R"({"RegistrationCompleted": 1})");
    w.boot();
    w.frames(2);
    EXPECT_EQ(w.active(), "Start");
    EXPECT_EQ(w.logs.countLevel(slate::log::Level::Error), 1);
}

// The scene name is a parameter so that this screen and the OldUser one can live in the same
// World. Both call their first panel Consent, which lets one check serve either screen.
void consentScreen(World& w, const std::string& name = "Consented") {
    w.scene(name, {panel("Consent"), object("Other", {}, {}),
                   object("Gate", {component("ConsentManager",
                                             {{"consentPanel", "Consent"}, {"otherPanel", "Other"}})})});
}
void oldUserScreen(World& w, const std::string& name = "Returning") {
    w.scene(name,
            {panel("Consent"), panel("Login"),
             object("Gate", {component("OldUser", {{"consentPanel", "Consent"}, {"loginPanel", "Login"}})})});
}

// Shared by the ConsentGate and OldUserGate suites. The two flags are the panels expected after
// the first frame, given the stored prefs ("" seeds nothing).
struct PanelCase {
    const char* label;
    std::string prefs;
    bool consent, second; // the other panel (ConsentManager) or the login panel (OldUser)
};
// Short, stable test names and failure lines (the default prints the raw bytes).
void PrintTo(const PanelCase& c, std::ostream* os) {
    *os << c.label;
}

class ConsentGate : public ::testing::TestWithParam<PanelCase> {};
// The Other panel is switched off after boot and before the first frame, so finding it on
// afterwards shows that the gate itself turned it on.
TEST_P(ConsentGate, ConsentShowsUntilAcknowledgedAndTheOtherPanelAlways) {
    World w;
    consentScreen(w);
    if (!GetParam().prefs.empty()) w.seedPrefs(GetParam().prefs);
    w.boot();
    w.engine().activeScene()->find("Other")->setActive(false); // start shows it regardless
    w.frames(1);
    EXPECT_EQ(shown(w, "Consent"), GetParam().consent);
    EXPECT_EQ(shown(w, "Other"), GetParam().second);
}
INSTANTIATE_TEST_SUITE_P(Shell, ConsentGate,
                         ::testing::Values(PanelCase{"Fresh", "", true, true},
                                           PanelCase{"Acknowledged", R"({"ConsentShown": 1})", false, true},
                                           PanelCase{"StoredTwo", R"({"ConsentShown": 2})", false, true}),
                         [](const auto& info) { return std::string(info.param.label); });

class OldUserGate : public ::testing::TestWithParam<PanelCase> {};
TEST_P(OldUserGate, ConsentFirstThenLoginOnce) {
    World w;
    oldUserScreen(w);
    if (!GetParam().prefs.empty()) w.seedPrefs(GetParam().prefs);
    w.boot();
    w.frames(1);
    EXPECT_EQ(shown(w, "Consent"), GetParam().consent);
    EXPECT_EQ(shown(w, "Login"), GetParam().second);
}
// Login shows only when consent is stored and login is not. LoginWithoutConsent therefore shows
// consent alone, and Both shows neither panel.
INSTANTIATE_TEST_SUITE_P(
    Shell, OldUserGate,
    ::testing::Values(PanelCase{"Fresh", "", true, false},
                      PanelCase{"ConsentOnly", R"({"ConsentShown": 1})", false, true},
                      PanelCase{"Both", R"({"ConsentShown": 1, "LoginShown": 1})", false, false},
                      PanelCase{"BothAsTwo", R"({"ConsentShown": 2, "LoginShown": 2})", false, false},
                      PanelCase{"LoginWithoutConsent", R"({"LoginShown": 1})", true, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Onboarding, OldUserConsentThenLoginStoresBothFlags) {
    World w;
    oldUserScreen(w);
    w.boot();
    w.frames(1);
    auto* gate = w.engine().findObjectOfType<OldUser>();
    gate->OnConsentAcknowledged();
    EXPECT_FALSE(shown(w, "Consent"));
    EXPECT_TRUE(shown(w, "Login"));
    // Each step stores its own flag at once. An app closed between the two steps starts next time
    // as the ConsentOnly case above, with login showing and consent hidden.
    EXPECT_EQ(w.storedPrefs(), (json{{"ConsentShown", 1}}));
    gate->OnLoginComplete();
    EXPECT_FALSE(shown(w, "Login"));
    EXPECT_EQ(w.storedPrefs(), (json{{"ConsentShown", 1}, {"LoginShown", 1}}));
}

// Consent is still due here although login is done. Acknowledging it must look at the stored login
// flag before showing the next panel, or a returning user would have to log in twice.
TEST(Onboarding, OldUserConsentLeavesAnAlreadyCompletedLoginHidden) {
    World w;
    oldUserScreen(w);
    w.seedPrefs(R"({"LoginShown": 1})");
    w.boot();
    w.frames(1);
    w.engine().findObjectOfType<OldUser>()->OnConsentAcknowledged();
    EXPECT_FALSE(shown(w, "Login"));
}

TEST(Onboarding, ConsentIsSharedBetweenTheTwoConsentScreens) {
    for (bool consentFirst : {true, false}) {
        SCOPED_TRACE(consentFirst ? "acknowledged on the ConsentManager screen"
                                  : "acknowledged on the OldUser screen");
        // A new World for each direction keeps the flag stored in the first pass from deciding the
        // second.
        World w;
        consentScreen(w, "Consented");
        oldUserScreen(w, "Returning");
        w.boot(consentFirst ? "Consented" : "Returning");
        w.frames(1);
        if (consentFirst)
            w.engine().findObjectOfType<ConsentManager>()->OnConsentAcknowledged();
        else
            w.engine().findObjectOfType<OldUser>()->OnConsentAcknowledged();
        w.engine().loadScene(consentFirst ? "Returning" : "Consented");
        // One frame for the load and one for the new screen's gate to run and hide its consent
        // panel.
        w.frames(2);
        EXPECT_FALSE(shown(w, "Consent"));
    }
}

} // namespace
