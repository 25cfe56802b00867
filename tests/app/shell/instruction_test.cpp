// The spoken instruction of a screen: said once at open in the screen's language, again on
// request, not again when the screen reopens itself, and never talked over by the screen's
// other voices that wait for it.
#include "shell_world.h"

#include "engine/audio/audio.h"
#include "engine/core/messages.h"
#include "shell/SpokenInstruction.h"
#include "shell/SpokenLine.h"

#include <gtest/gtest.h>

using namespace shelltest;

namespace {

// The same strings fill the component's clip fields and serve as keys for requestCount, so a test
// counts requests for exactly the path it configured.
const char* kEnglish = "audio/voice/instructions/en/puzzle.ogg";
const char* kHindi = "audio/voice/instructions/hi/puzzle.ogg";

// The AudioSource sits on the same object as the SpokenInstruction. The default delay of 0.5 s is
// 30 frames at 60 a second, and the frame counts in the tests below are chosen around that number.
json instructionObject(const std::string& language, float delay = 0.5f) {
    return object("Instruction",
                  {component("AudioSource"), component("SpokenInstruction", {{"english", kEnglish},
                                                                             {"hindi", kHindi},
                                                                             {"language", language},
                                                                             {"source", "."},
                                                                             {"delay", delay}})});
}

struct InstructionWorld : World {
    InstructionWorld() {
        useContent(kEnglish);
        useContent(kHindi);
    }
    slate::Audio& audio() { return slate::Audio::of(engine()); }
    // Looks the component up on each call, because loading a scene replaces its objects and a kept
    // pointer would not outlive that. It gives null on a screen without an instruction, so call
    // through it only where the scene has one.
    SpokenInstruction* instruction() { return engine().findObjectOfType<SpokenInstruction>(); }
};

TEST(SpokenInstruction, IsSaidOnceAfterTheDelayInTheScreensLanguage) {
    struct Case {
        const char* language;
        const char* said;
        // "fr" is neither of the two languages with a clip: it falls back to English and logs one
        // warning, while "en" and "hi" log none.
        bool warned;
    } cases[] = {{"en", kEnglish, false}, {"hi", kHindi, false}, {"fr", kEnglish, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.language);
        InstructionWorld w;
        w.scene("Game", {instructionObject(c.language)});
        // Capturing starts before boot, so that a warning logged while the scene opens is counted
        // too.
        slate::log::Capture logs;
        w.boot();
        w.frames(20); // a third of a second: still waiting for the slide-in
        EXPECT_EQ(w.audio().requestCount(c.said), 0);
        EXPECT_TRUE(w.instruction()->busy()); // other voices hold back meanwhile
        // Twenty more frames make 40, past the 30 that the delay takes.
        w.frames(20);
        EXPECT_EQ(w.audio().requestCount(c.said), 1);
        // The total over all clips: a request for the other language beside the right one would
        // make it 2.
        EXPECT_EQ(w.audio().requests().size(), 1u) << "only the screen's own language is said";
        EXPECT_TRUE(w.audio().requests().back().found);
        EXPECT_EQ(logs.countLevel(slate::log::Level::Warning), c.warned ? 1 : 0);
        // Ten seconds are enough for the clip to end, which the last check needs: busy() is true
        // both during the delay and while the clip plays.
        w.frames(600);
        EXPECT_EQ(w.audio().requestCount(c.said), 1) << "said once, not on a loop";
        EXPECT_FALSE(w.instruction()->busy());
    }
}

TEST(SpokenInstruction, OnAScreenThatFollowsTheAppsLanguageTheChoiceIsHeardAtOnce) {
    InstructionWorld w;
    // The preference has to be there before boot, so that the opening clip is already the Hindi
    // one.
    w.seedPrefs(R"({"Language": "hi"})");
    w.scene("Classes", {instructionObject("app")});
    w.boot();
    w.frames(60);
    EXPECT_EQ(w.audio().requestCount(kHindi), 1);
    // No scene is loaded after the switch, so Speak must choose the clip when it is called. A clip
    // chosen once at open would leave the English count at 0.
    slate::messages(w.engine()).setLanguage("en"); // the grown-up switches; the child taps listen
    w.instruction()->Speak();
    w.frames(1);
    EXPECT_EQ(w.audio().requestCount(kEnglish), 1);
}

TEST(SpokenInstruction, ListenAgainRestartsItWithoutASecondVoice) {
    InstructionWorld w;
    w.scene("Game", {instructionObject("en")});
    w.boot();
    w.frames(60);
    ASSERT_EQ(w.audio().requestCount(kEnglish), 1);
    w.instruction()->Speak();
    w.frames(1);
    w.instruction()->Speak();
    w.frames(1);
    // One request from the opening and one from each Speak make 3, yet a single voice plays: a new
    // start replaces the running one.
    EXPECT_EQ(w.audio().requestCount(kEnglish), 3);
    EXPECT_EQ(w.audio().playingCount(), 1);
}

TEST(SpokenInstruction, AListenTapBeforeTheOpeningClipReplacesIt) {
    InstructionWorld w;
    // Two seconds are 120 frames. The tap comes at frame 10 and the test runs on to frame 210, so
    // an opening clip still pending after the tap would show up as a second request.
    w.scene("Game", {instructionObject("en", 2.0f)});
    w.boot();
    w.frames(10);
    w.instruction()->Speak();
    w.frames(200);
    EXPECT_EQ(w.audio().requestCount(kEnglish), 1);
}

TEST(SpokenInstruction, AScreenReopeningItselfIsQuietButComingBackFromElsewhereSpeaks) {
    InstructionWorld w;
    w.scene("Game", {instructionObject("en")});
    w.scene("Menu", {object("Nothing")});
    w.boot("Game");
    w.frames(60);
    ASSERT_EQ(w.audio().requestCount(kEnglish), 1);
    w.engine().loadScene("Game"); // the next letter of the same game
    // 120 frames are four times the delay, so an unchanged count means silence and not a clip
    // still waiting.
    w.frames(120);
    EXPECT_EQ(w.audio().requestCount(kEnglish), 1);
    // The menu runs for two frames in between, so this time Game is entered from another scene and
    // speaks again.
    w.engine().loadScene("Menu");
    w.frames(2);
    w.engine().loadScene("Game");
    w.frames(120);
    EXPECT_EQ(w.audio().requestCount(kEnglish), 2);
}

TEST(SpokenInstruction, AScreenWithoutOneIsNeverBusy) {
    InstructionWorld w;
    w.scene("Plain", {object("Nothing")});
    w.boot();
    // With no instruction the answer must be false, or voices that wait for it would wait for
    // ever.
    EXPECT_FALSE(SpokenInstruction::busyIn(w.engine()));
}

// A panel's line: said each time the panel shows, in the screen's language, after the screen's
// instruction when that is still being said, and cut off when the panel goes.
TEST(SpokenLine, IsSaidWhenThePanelShowsAfterTheInstructionAndStopsWhenItHides) {
    const char* kLineEn = "audio/voice/panels/en/puzzle_won.ogg";
    const char* kLineHi = "audio/voice/panels/hi/puzzle_won.ogg";
    for (const char* language : {"en", "hi"}) {
        SCOPED_TRACE(language);
        InstructionWorld w;
        w.useContent(kLineEn);
        w.useContent(kLineHi);
        json panel =
            object("Panel", {component("AudioSource"), component("SpokenLine", {{"english", kLineEn},
                                                                                {"hindi", kLineHi},
                                                                                {"language", language},
                                                                                {"source", "."},
                                                                                {"delay", 0.2}})});
        // The panel starts hidden, so the lookup below has to pass true to find a line on an
        // inactive object.
        panel["active"] = false;
        w.scene("Game", {instructionObject(language), panel});
        w.boot();
        const char* said = std::string(language) == "hi" ? kLineHi : kLineEn;
        auto* line = w.engine().findObjectOfType<SpokenLine>(true);
        ASSERT_NE(line, nullptr);
        w.frames(30);
        EXPECT_EQ(w.audio().requestCount(said), 0) << "a hidden panel says nothing";
        // Shown while the instruction is about to be said: the line comes after it.
        line->gameObject().setActive(true);
        // The line's own delay of 0.2 s is only 12 frames, so after 60 it is the instruction alone
        // that holds the line back.
        w.frames(60);
        ASSERT_TRUE(w.instruction()->busy());
        EXPECT_EQ(w.audio().requestCount(said), 0) << "talked over the instruction";
        // Steps until the instruction ends instead of assuming a clip length. The limit of 1200
        // frames, 20 seconds, makes a stuck instruction fail the test rather than hang it.
        for (int i = 0; i < 1200 && w.instruction()->busy(); ++i)
            w.frames(1);
        // Two frames are fewer than the line's 12-frame delay, so that delay must run out during
        // the wait and not start afresh after the instruction.
        w.frames(2);
        EXPECT_EQ(w.audio().requestCount(said), 1);
        EXPECT_TRUE(line->busy());
        // Hidden mid-line: it stops; shown again: said again.
        line->gameObject().setActive(false);
        w.frames(1);
        EXPECT_FALSE(line->busy());
        line->gameObject().setActive(true);
        w.frames(30);
        EXPECT_EQ(w.audio().requestCount(said), 2);
    }
}

} // namespace
