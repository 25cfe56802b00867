// Background music across scenes, link buttons, the frame rate and panel events.
#include "shell_world.h"

#include "engine/audio/audio.h"
#include "engine/core/launch.h"
#include "shell/BGmusic.h"
#include "shell/LinkOpener.h"
#include "shell/PanelEventHandler.h"
#include "shell/TargetFrameRateSetter.h"
#include "shell/URLOpener.h"

#include <gtest/gtest.h>

#include <thread>

using namespace shelltest;

namespace {

json swapper() {
    return object("Swap", {component("SwapScenes")});
}

// Counts in both places a music object can be: the survivor in the persistent scene and a newcomer
// in the active one. Objects already marked for destruction are skipped, because they stay
// findable until the end of the frame.
int musicObjects(World& w) {
    int n = 0;
    for (auto* m : w.engine().persistentScene().findObjectsOfType<BGmusic>(true))
        if (!m->gameObject().isDestroying()) ++n;
    if (auto* s = w.engine().activeScene())
        for (auto* m : s->findObjectsOfType<BGmusic>(true))
            if (!m->gameObject().isDestroying()) ++n;
    return n;
}

// Each scene has the SwapScenes component, so whether the music stops depends on the scene's name
// and not on what the scene holds. Silent and the last four have no music object of their own.
void musicWorld(World& w) {
    w.useContent("audio/music/bg_music.ogg");
    w.scene("Home", {musicObject(), swapper()});
    w.scene("Other", {musicObject(), swapper()});
    w.scene("Silent", {swapper()});
    for (std::string n : {"MatchJumble", "NurseryAR", "UKGAR", "LKGAR"})
        w.scene(n, {swapper()});
}

TEST(Music, OneMusicObjectSurvivesEveryLoadAndKeepsPlaying) {
    World w;
    musicWorld(w);
    w.boot("Home");
    w.frames(1);
    BGmusic* first = BGmusic::instance.get();
    ASSERT_NE(first, nullptr);
    // Other and Home each bring a second music object that has to give way to the first. Silent
    // brings none, so there the first must keep playing alone.
    for (std::string next : {"Other", "Home", "Silent", "Other"}) {
        w.engine().loadScene(next);
        w.frames(2);
        SCOPED_TRACE(next);
        EXPECT_EQ(BGmusic::instance.get(), first) << "the old music object stays the instance";
        EXPECT_EQ(musicObjects(w), 1);
        EXPECT_TRUE(first->getComponent<slate::AudioSource>()->isPlaying());
    }
    EXPECT_EQ(slate::Audio::of(w.engine()).requestCount("audio/music/bg_music.ogg"), 1)
        << "the tune started once and was never restarted";
}

class MusicStops : public ::testing::TestWithParam<std::string> {};

TEST_P(MusicStops, TheSceneWithItsOwnSoundStopsTheMusicOnItsFirstTick) {
    World w;
    musicWorld(w);
    w.boot("Home");
    w.frames(1);
    w.engine().loadScene(GetParam());
    w.frames(1); // the load
    ASSERT_TRUE(BGmusic::instance) << "nothing ticked in the new scene yet";
    w.frames(1); // first tick of SwapScenes; the object goes at the end of the frame
    EXPECT_FALSE(BGmusic::instance);
    EXPECT_EQ(musicObjects(w), 0);
    EXPECT_EQ(slate::Audio::of(w.engine()).playingCount(), 0);

    w.engine().loadScene("Silent");
    w.frames(2);
    EXPECT_FALSE(BGmusic::instance) << "a scene without a music object stays silent";
    // With the old instance gone, the music object of this scene is no longer a duplicate and can
    // take its place.
    w.engine().loadScene("Other");
    w.frames(2);
    ASSERT_TRUE(BGmusic::instance) << "the next screen with music brings it back";
    // The new object has left the scene it was loaded with, so it will survive the next load as
    // the first one did.
    EXPECT_EQ(BGmusic::instance->gameObject().scene().name(), "DontDestroyOnLoad");
    EXPECT_EQ(musicObjects(w), 1);
}

INSTANTIATE_TEST_SUITE_P(Shell, MusicStops, ::testing::Values("MatchJumble", "NurseryAR", "UKGAR"));

// LKGAR differs from UKGAR by a single letter, yet it must not stop the music. Five frames are
// well past the two that stopping takes in the test above.
TEST(Music, OtherScenesLeaveTheMusicAlone) {
    World w;
    musicWorld(w);
    w.boot("Home");
    w.engine().loadScene("LKGAR");
    w.frames(5);
    EXPECT_TRUE(BGmusic::instance);
}

// No content is provided for the clip, so playing it has to fail. The object must still act as the
// single instance, and the duplicate in the second scene goes as usual.
TEST(Music, AMissingClipIsReportedAndTheAppGoesOn) {
    World w;
    w.scene("Home", {musicObject("audio/music/missing.ogg"), swapper()});
    w.scene("Other", {musicObject("audio/music/missing.ogg")});
    w.boot();
    w.frames(2);
    EXPECT_TRUE(w.logs.containsSubstring("audio/music/missing.ogg"));
    w.engine().loadScene("Other");
    w.frames(2);
    EXPECT_EQ(w.active(), "Other");
    EXPECT_EQ(musicObjects(w), 1);
}

struct LinkCase {
    const char* label;
    std::string targetURL;
    std::string opened; // "" = nothing opened
};
// Short, stable test names and failure lines (the default prints the raw bytes).
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.label;
}

class Links : public ::testing::TestWithParam<LinkCase> {};

// One body for both openers, so they are held to the same rules. The makersWebsite value has no
// scheme on purpose: an address taken from the setting must get its prefix as well.
template <class Opener> void checkLink(const LinkCase& c) {
    World w;
    // The address rules, not the gate (the gate's own test is below).
    w.settings({{"makersWebsite", "example.org/makers"}, {"adultGate", "off"}});
    w.scene("Home",
            {object("Link", {component(std::is_same_v<Opener, LinkOpener> ? "LinkOpener" : "URLOpener",
                                       {{"targetURL", c.targetURL}})})});
    w.boot();
    auto* link = w.engine().findObjectOfType<Opener>();
    ASSERT_NE(link, nullptr);
    link->OpenURL();
    link->OpenURL();
    if (c.opened.empty()) {
        EXPECT_TRUE(w.opened.empty());
        EXPECT_GE(w.logs.countLevel(slate::log::Level::Error), 1);
    } else {
        EXPECT_EQ(w.opened, (std::vector<std::string>{c.opened, c.opened})) << "the prefix is added once";
        EXPECT_EQ(link->targetURL, c.opened);
    }
}

TEST_P(Links, LinkOpenerPrefixesAddressesWithoutAScheme) {
    checkLink<LinkOpener>(GetParam());
}
TEST_P(Links, URLOpenerBehavesTheSame) {
    checkLink<URLOpener>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Shell, Links,
    ::testing::Values(LinkCase{"NoScheme", "example.org/a", "https://example.org/a"},
                      LinkCase{"Http", "http://example.org/a", "http://example.org/a"},
                      LinkCase{"Https", "https://example.org/a", "https://example.org/a"},
                      LinkCase{"CapitalSchemeIsNotRecognised", "HTTP://example.org",
                               "https://HTTP://example.org"},
                      LinkCase{"HttpsWithoutSlashes", "https:example.org", "https://https:example.org"},
                      LinkCase{"EmptyTakesTheMakersSetting", "", "https://example.org/makers"},
                      LinkCase{"SettingExpandedAtLoad", "${makersWebsite}", "https://example.org/makers"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Links, NoAddressAnywhereLogsAndOpensNothing) {
    World w;
    w.settings({{"makersWebsite", ""}, {"adultGate", "off"}});
    w.scene("Home", {object("Link", {component("LinkOpener")})});
    w.boot();
    w.engine().findObjectOfType<LinkOpener>()->OpenURL();
    EXPECT_TRUE(w.opened.empty());
    EXPECT_GE(w.logs.countLevel(slate::log::Level::Error), 1);
}

TEST(Links, BothOpenersOpenOnlyThroughTheAdultGate) {
    for (const char* opener : {"LinkOpener", "URLOpener"}) {
        SCOPED_TRACE(opener);
        World w;
        // Unlike the tests above, the adultGate setting is left alone here, so the gate stands in
        // the way of the link.
        w.scene("Home", {object("Link", {component(opener, {{"targetURL", "example.org"}})})});
        w.boot();
        auto* link = w.engine().activeScene()->find("Link")->componentByTypeName(opener);
        ASSERT_NE(link, nullptr);
        // The component is looked up by its type name, so its class is known only at run time.
        // Exactly one of the two casts succeeds and OpenURL runs once.
        auto open = [&] {
            if (auto* l = dynamic_cast<LinkOpener*>(link)) l->OpenURL();
            if (auto* u = dynamic_cast<URLOpener*>(link)) u->OpenURL();
        };
        open();
        w.frames(2);
        EXPECT_TRUE(w.opened.empty());
        EXPECT_TRUE(w.adultGateOpen());
        ASSERT_TRUE(w.answerAdultGate());
        // Checked without another frame: the right answer itself opens the address, already
        // prefixed, and does so once.
        EXPECT_EQ(w.opened, std::vector<std::string>{"https://example.org"});
    }
}

TEST(FrameRate, LaunchHooksSetSixtyOneFramesPerSecond) {
    slate::EngineConfig cfg;
    cfg.headless = true;
    slate::Engine engine(cfg);
    registerShellComponents(engine.registry());
    // Shows that 61 is not the clock's starting value; otherwise the last check would pass even if
    // the hooks did nothing.
    EXPECT_NE(engine.clock().targetFrameRate(), 61);
    slate::runLaunchHooks(engine);
    EXPECT_EQ(engine.clock().targetFrameRate(), 61);
}

TEST(PanelEvents, HidingThePanelRaisesOnceForEverySubscriberAndNeverWithoutOne) {
    World w;
    w.scene("Home", {object("Panel", {component("PanelEventHandler")})});
    w.boot();
    auto* panel = w.engine().activeScene()->find("Panel");
    auto* h = panel->getComponent<PanelEventHandler>();
    panel->setActive(false); // no subscriber: nothing to call, nothing breaks
    panel->setActive(true);
    int a = 0, b = 0;
    auto ta = h->OnPanelDisabled.add([&] { ++a; });
    h->OnPanelDisabled.add([&] { ++b; });
    panel->setActive(false);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    panel->setActive(true);
    // The token returned by add names the one subscriber to drop, so a stays at 1 from here on.
    h->OnPanelDisabled.remove(ta);
    // Disabling just the component, with its object still active, raises the event as well: b goes
    // from 1 to 2.
    h->setEnabled(false);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST(PanelEvents, ConcurrentSubscribersAreNeverLost) {
    PanelDisabledEvent ev;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread touches only its own entry. The event is
    // thus the only shared object that has to do its own locking, and calls is atomic because the
    // handlers share it.
    std::vector<std::vector<PanelDisabledEvent::Token>> tokens(8);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
                tokens[t].push_back(ev.add([&] { ++calls; }));
        });
    for (auto& th : threads)
        th.join();
    // Eight threads with 200 subscribers each. An add lost to a race would make the count, or the
    // number of calls below, smaller.
    EXPECT_EQ(ev.count(), 1600);
    ev.invoke();
    EXPECT_EQ(calls.load(), 1600);
    // The joined threads must go before new ones are added, since the next loop would otherwise
    // join them a second time, which throws.
    threads.clear();
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Each thread removes every second token of its own, 100 out of 200, so 800 of the
            // 1600 subscribers remain.
            for (size_t i = 0; i < tokens[t].size(); i += 2)
                ev.remove(tokens[t][i]);
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(ev.count(), 800);
}

} // namespace
