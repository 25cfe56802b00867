/*
 * Pins down how form fields become a request body and how the collector turns such a body back
 * into fields. The encoder is held to exact output, byte by byte, and its results are then fed to
 * the decoder, which must return the same fields. The decoder is also given malformed text, which
 * it has to accept without failing.
 */
#include "engine/net/http_client.h"
#include "tools/form-collector/collector.h"

#include <gtest/gtest.h>

using slate::net::Fields;
using slate::net::urlEncodeForm;

TEST(UrlEncodeForm, EncodesEveryReservedByteAndKeepsOrder) {
    struct Case {
        const char* what;
        Fields fields;
        std::string encoded;
    };
    // Letters, digits and - . _ ~ stay as they are, a space becomes +, and any other byte becomes
    // % with two upper-case hex digits. Text that looks encoded is encoded again: "100%25" gives
    // "100%2525". The control-byte case passes a length of 7 because the string contains a zero
    // byte that would otherwise end it.
    const std::vector<Case> cases = {
        {"no fields", {}, ""},
        {"plain", {{"entry.1203861977", "Asha"}}, "entry.1203861977=Asha"},
        {"spaces become plus", {{"n", "Asha  Kumari "}}, "n=Asha++Kumari+"},
        {"ampersand and equals", {{"k", "a&b=c"}}, "k=a%26b%3Dc"},
        {"plus itself", {{"k", "1+1"}}, "k=1%2B1"},
        {"percent", {{"k", "100%25"}}, "k=100%2525"},
        {"empty value", {{"entry.1", ""}, {"entry.2", "x"}}, "entry.1=&entry.2=x"},
        {"unreserved kept", {{"k", "AZaz09-._~"}}, "k=AZaz09-._~"},
        {"other punctuation",
         {{"k", "*'()!/?:@#;,$[]\"<>\\^`{|}"}},
         "k=%2A%27%28%29%21%2F%3F%3A%40%23%3B%2C%24%5B%5D%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"control bytes", {{"k", std::string("a\nb\r\t\0z", 7)}}, "k=a%0Ab%0D%09%00z"},
        {"Devanagari byte by byte", {{"k", "आशा"}}, "k=%E0%A4%86%E0%A4%B6%E0%A4%BE"},
        {"Devanagari digits", {{"k", "९८"}}, "k=%E0%A5%AF%E0%A5%AE"},
        {"bytes that are not UTF-8", {{"k", "\xFF\x80"}}, "k=%FF%80"},
        {"names are encoded too", {{"a b&c", "1"}}, "a+b%26c=1"},
        {"order as given, duplicates kept", {{"b", "2"}, {"a", "1"}, {"b", "3"}}, "b=2&a=1&b=3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(urlEncodeForm(c.fields), c.encoded);
        // The collector's decoder is written independently; a form must survive the trip.
        if (!c.fields.empty()) {
            EXPECT_EQ(slate::tools::parseFormBody(c.encoded), c.fields);
        }
    }
}

TEST(FormDecoding, LenientWithMalformedInput) {
    using slate::tools::parseFormBody;
    // The empty piece between the two ampersands is skipped, and a piece without an equals sign
    // becomes a name with an empty value.
    EXPECT_EQ(parseFormBody("a=1&&b"), (Fields{{"a", "1"}, {"b", ""}}));
    // "%zz" and "%4" are not a percent sign with two hex digits, so they stay as text. Only the
    // first equals sign splits a piece, so "b=%41=%42" gives the name b and the value "A=B".
    EXPECT_EQ(parseFormBody("a=%zz%4&b=%41=%42"), (Fields{{"a", "%zz%4"}, {"b", "A=B"}}));
    EXPECT_EQ(parseFormBody(""), Fields{});
}

TEST(FormCollector, RefusesAPortThatIsAlreadyTaken) {
    slate::tools::FormCollector first(slate::tools::CollectorMode::Ok);
    int port = first.start();
    slate::tools::FormCollector second(slate::tools::CollectorMode::Ok);
    // `first` is still listening, so the port is taken. A fixed port must lead to an exception and
    // not to a quiet move to another one.
    EXPECT_THROW(second.start("127.0.0.1", port), std::runtime_error);
}
