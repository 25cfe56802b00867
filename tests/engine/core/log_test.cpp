#include "engine/core/log.h"

#include <gtest/gtest.h>

using namespace slate;

TEST(LogFormat, PlaceholdersTakeIntegersBooleansAndStrings) {
    EXPECT_EQ(log::format("Activated path {0} with {1} points.", 1, 42), "Activated path 1 with 42 points.");
    EXPECT_EQ(log::format("{1} before {0}", std::string("b"), "a"), "a before b");
    EXPECT_EQ(log::format("flag {0}", true), "flag True");
    EXPECT_EQ(log::format("flag {0}", false), "flag False");
    EXPECT_EQ(log::format("{0}{0}", -3), "-3-3");
    EXPECT_EQ(log::format("missing {2} and {x} stay", 1), "missing {2} and {x} stay");
    EXPECT_EQ(log::format("({0}, {1}, {2})", 1.5f, 0.0f, -2.25), "(1.5, 0, -2.25)");
}

TEST(LogCapture, SeesLinesAtTheirLevels) {
    log::setStderr(false);
    log::Capture c;
    log::info("one");
    log::warn("two");
    log::error("three");
    EXPECT_TRUE(c.contains(log::Level::Warning, "two"));
    EXPECT_FALSE(c.contains(log::Level::Info, "two"));
    EXPECT_EQ(c.indexOf("three"), 2);
    log::setStderr(true);
}
