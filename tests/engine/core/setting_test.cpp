// Field readers only ever see a value through this view; whatever a content file holds,
// asking it for something it is not must give an empty answer, never throw or read past it.
#include "engine/core/setting.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

using slate::json;
using slate::Setting;

TEST(Setting, AbsentMembersAndElementsReadAsNull) {
    const json doc = json::parse(R"({"list": [1, 2], "name": "A", "none": null})");
    Setting s(doc);
    EXPECT_TRUE(s["missing"].isNull());
    EXPECT_FALSE(s.contains("missing"));
    EXPECT_TRUE(s.contains("none"));
    EXPECT_TRUE(s["list"][2].isNull());
    EXPECT_TRUE(s["name"][0].isNull());   // an index into a string
    EXPECT_TRUE(s["list"]["x"].isNull()); // a key into an array
    EXPECT_TRUE(s["missing"]["deeper"][3].isNull());
    EXPECT_EQ(s["list"][1].asInt64(), 2);
}

TEST(Setting, AnotherKindOfValueGivesTheEmptyAnswer) {
    struct Case {
        const char* text;
        bool asBool;
        double asDouble;
        std::string asString;
        std::size_t size;
    };
    const Case cases[] = {
        {"true", true, 0, "", 0},
        {"2.5", false, 2.5, "", 0},
        {"\"7\"", false, 0, "7", 0},
        {"[1, 2, 3]", false, 0, "", 3},
        {R"({"a": 1, "b": 2})", false, 0, "", 2},
        {"null", false, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const json doc = json::parse(c.text);
        Setting s(doc);
        EXPECT_EQ(s.asBool(), c.asBool);
        EXPECT_EQ(s.asDouble(), c.asDouble);
        EXPECT_EQ(s.asString(), c.asString);
        EXPECT_EQ(s.size(), c.size);
    }
}

TEST(Setting, WalksArraysAndObjects) {
    const json doc = json::parse(R"({"b": [3, 4], "a": {"x": true}})");
    Setting s(doc);
    double sum = 0;
    for (Setting e : s["b"])
        sum += e.asDouble();
    EXPECT_EQ(sum, 7);
    int elements = 0;
    for (Setting e : s) { // an object has members, not elements
        (void)e;
        ++elements;
    }
    EXPECT_EQ(elements, 0);
    auto members = s.members();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].first, "a");
    EXPECT_TRUE(members[0].second["x"].asBool());
    EXPECT_EQ(members[1].second.size(), 2u);
    EXPECT_TRUE(Setting().members().empty());
}

TEST(Setting, IntegersKeepTheirKind) {
    const json doc = json::parse(R"([5, -5, 5.0, 18446744073709551615])");
    Setting s(doc);
    EXPECT_TRUE(s[0].isInteger() && s[0].isUnsigned());
    EXPECT_TRUE(s[1].isInteger() && !s[1].isUnsigned());
    EXPECT_TRUE(s[2].isNumber() && !s[2].isInteger());
    EXPECT_EQ(s[3].asUint64(), 18446744073709551615ull);
}
