/*
 * Turns input script text into steps and plays those steps into an Input, checking both halves.
 * The parser tests read the steps when parsing succeeds and the error when it fails, since a
 * failed parse must give no steps at all. The player test hands parsed steps to a ScriptPlayer and
 * then alternates beforeFrame, which sets up the input of one frame, with endFrame, which closes
 * that frame.
 */
#include "engine/platform/input_script.h"

#include <gtest/gtest.h>

using namespace slate;
using namespace slate::platform;

TEST(InputScriptParse, AcceptsEveryStep) {
    auto r = parseInputScript(R"(# a comment
# a comment with "quotes" and an unmatched " in it
down 10 20 # the "start" of the stroke
move w 1.5 -2
up 10 20   # trailing comment
tap 5 5
drag 0 0 100 50 4
drag w 0 0 1 1 2
key escape
key space
text "Asha \"A\" # not a comment"   # but "this" is
wait 3
screenshot out.png
scene "Alphabet Tracing MainGame"
quit
)");
    ASSERT_TRUE(r.ok()) << r.error;
    // Comment lines produce no step, so the indexes below count commands only: 0 is down, 4 the
    // first drag, 8 the text and 12 quit.
    ASSERT_EQ(r.steps.size(), 13u);
    EXPECT_TRUE(r.steps[1].world);
    EXPECT_FLOAT_EQ(r.steps[1].a.y, -2);
    EXPECT_EQ(r.steps[4].count, 4);
    // Escaped quotes lose their backslash and a # inside the quotes is text; only the # after the
    // closing quote starts a comment.
    EXPECT_EQ(r.steps[8].text, "Asha \"A\" # not a comment");
    EXPECT_EQ(r.steps[10].text, "out.png");
    EXPECT_EQ(r.steps[11].kind, ScriptStep::Kind::Scene);
    EXPECT_EQ(r.steps[11].text, "Alphabet Tracing MainGame");
}

TEST(InputScriptParse, BadLinesNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"tap 1 2\njump 3 4", "line 2: unknown step 'jump'"},
        {"tap 1", "line 1: expected X Y"},
        {"tap 1 x2", "line 1: expected X Y"},
        {"wait -1", "line 1: wait needs a whole number"},
        {"wait 2.5", "line 1: wait needs a whole number"},
        {"drag 0 0 1 1 0", "line 1: STEPS must be"},
        {"key enter", "line 1: unknown key 'enter'"},
        {"text unquoted", "line 1: expected a double-quoted text"},
        {"scene Start", "line 1: expected a double-quoted scene name"},
        {"\n\ntap 1 2 3", "line 3: unexpected '3'"},
        {"tap nan 2", "line 1: expected X Y"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = parseInputScript(c.text);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        // Even the valid first line of the jump case leaves no step behind, so a caller cannot
        // play half a script.
        EXPECT_TRUE(r.steps.empty());
    }
}

TEST(InputScriptParse, AnErrorShowsAShortEscapedPieceOfTheLine) {
    // The line holds an escape sequence, a mebibyte of x and a bell character. The error must show
    // the escape as the visible text \x1b, stay below 300 bytes and contain no control character.
    std::string huge = "jump \x1b[2J" + std::string(1 << 20, 'x') + "\x07";
    auto r = parseInputScript("tap 1 2\n" + huge);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.rfind("line 2: unknown step 'jump'", 0), 0u) << r.error.substr(0, 100);
    EXPECT_LT(r.error.size(), 300u);
    EXPECT_NE(r.error.find("\\x1b[2J"), std::string::npos);
    for (unsigned char ch : r.error)
        EXPECT_GE(ch, 0x20);
}

TEST(ScriptPlayerTest, StepsBecomeInputOneFrameAtATime) {
    auto r = parseInputScript("tap 10 30\ndrag 0 0 10 0 2\nwait 2\nkey escape\nquit\n");
    ASSERT_TRUE(r.ok());
    ScriptPlayer::Hooks hooks;
    // The player needs the height to turn the script's y around: 100 - 30 = 70 for the tap.
    hooks.screenHeight = [] { return 100; };
    ScriptPlayer player(r.steps, hooks);
    Input in;
    Engine* none = nullptr;
    (void)none;
    struct Frame {
        bool down, held, up;
        Vec2 pos;
    };
    std::vector<Frame> frames;
    EngineConfig cfg;
    Engine engine(cfg);
    // beforeFrame returns false once the script has quit; the limit of 20 only ends the loop if
    // that never happens.
    for (int i = 0; i < 20 && player.beforeFrame(in); ++i) {
        // The state is noted before endFrame, because a button counts as just pressed or just
        // released for a single frame.
        frames.push_back(
            {in.getMouseButtonDown(0), in.getMouseButton(0), in.getMouseButtonUp(0), in.mousePosition()});
        in.endFrame(engine);
    }
    // Two frames for the tap, four for the drag (press, two moves, release), two for the wait and
    // one for the key. The quit step takes no frame.
    ASSERT_EQ(frames.size(), 2u + 4u + 2u + 1u);
    EXPECT_TRUE(frames[0].down);
    EXPECT_EQ(frames[0].pos, Vec2(10, 70)); // y flipped: script is top-left, input bottom-left
    EXPECT_TRUE(frames[1].up);
    EXPECT_TRUE(frames[2].down);            // drag: down at start
    EXPECT_EQ(frames[3].pos, Vec2(5, 100)); // half-way
    EXPECT_TRUE(frames[4].held);
    EXPECT_TRUE(frames[5].up);
    EXPECT_EQ(frames[5].pos, Vec2(10, 100));
    EXPECT_FALSE(frames[6].held); // waits
    EXPECT_TRUE(player.quitRequested());
}
