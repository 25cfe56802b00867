/*
 * Checks how log lines are built, recorded and escaped: numbered placeholders, a Capture that
 * keeps lines with their levels, and the escaping of control characters and malformed UTF-8. The
 * last test sends raw text through info and looks for the escaped form in the capture.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

using namespace slate;

TEST(LogFormat, PlaceholdersTakeIntegersBooleansAndStrings) {
    EXPECT_EQ(log::format("Activated path {0} with {1} points.", 1, 42), "Activated path 1 with 42 points.");
    EXPECT_EQ(log::format("{1} before {0}", std::string("b"), "a"), "a before b");
    EXPECT_EQ(log::format("flag {0}", true), "flag True");
    EXPECT_EQ(log::format("flag {0}", false), "flag False");
    EXPECT_EQ(log::format("{0}{0}", -3), "-3-3");
    // A number without a value and a name that is no number both stay as written.
    EXPECT_EQ(log::format("missing {2} and {x} stay", 1), "missing {2} and {x} stay");
    EXPECT_EQ(log::format("({0}, {1}, {2})", 1.5f, 0.0f, -2.25), "(1.5, 0, -2.25)");
}

TEST(LogCapture, SeesLinesAtTheirLevels) {
    // Affects the whole process, so it is switched back on at the end.
    log::setStderr(false);
    log::Capture c;
    log::info("one");
    log::warn("two");
    log::error("three");
    EXPECT_TRUE(c.contains(log::Level::Warning, "two"));
    EXPECT_FALSE(c.contains(log::Level::Info, "two"));
    // Positions count from 0 across all levels.
    EXPECT_EQ(c.indexOf("three"), 2);
    log::setStderr(true);
}

TEST(LogEscape, ValuesFromOutsideCannotForgeLinesOrReachTheTerminal) {
    // The 0x9b text is split in two because a hex escape would swallow the "31" after it.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"+919876543210\n[12:00:00.000] [info] Signed in", "+919876543210\\n[12:00:00.000] [info] Signed in"},
        {"a\rb\tc", "a\\rb\\tc"},
        {"\x1b[2J\x07", "\\x1b[2J\\x07"},
        {"\xc2\x9b"
         "31m",
         "\\u009b31m"},                      // C1 control in UTF-8
        {"\xff\xfe", "\\xff\\xfe"},          // not UTF-8
        {"\xe0\x80\x80", "\\xe0\\x80\\x80"}, // overlong
        {"आशा ok 😀", "आशा ok 😀"},
    };
    slate::log::Capture c;
    for (const auto& k : cases) {
        EXPECT_EQ(slate::log::escape(k.in), k.out) << k.in;
        slate::log::info("User: " + k.in);
        EXPECT_TRUE(c.contains("User: " + k.out));
    }
}
