// The character rules behind the phone filter and the "white space only" check.
#include "accounts/TextRules.h"

#include <gtest/gtest.h>

namespace {

// The rejected characters include close neighbours: '/' and ':' stand on either side of 0 to 9,
// and U+0965 and U+0970 on either side of the Devanagari digits. Superscript two and one half are
// numeric but not decimal digits.
TEST(TextRules, DecimalDigitsAreTheUnicodeNdCategory) {
    for (char32_t c :
         {U'0', U'9', U'\u0966', U'\u096F', U'\u0660', U'\u09E6', U'\uFF10', U'\U0001D7CE', U'\U0001FBF9'})
        EXPECT_TRUE(accounts::IsDecimalDigit(c)) << std::hex << static_cast<unsigned>(c);
    for (char32_t c :
         {U'a', U'/', U':', U'\u00B2', U'\u00BD', U'\u0965', U'\u0970', U'\u2460', U'\u20B9', U'\u0915'})
        EXPECT_FALSE(accounts::IsDecimalDigit(c)) << std::hex << static_cast<unsigned>(c);
}

TEST(TextRules, KeepDigitsDropsEverythingElseAndStopsAtTheLimit) {
    EXPECT_EQ(accounts::KeepDigits("a1b2c3", 10), "123");
    // The limit counts characters, not bytes: ten of the twelve digits stay, at three bytes each
    // in UTF-8.
    EXPECT_EQ(accounts::KeepDigits("१२३४५६७८९०१२", 10), "१२३४५६७८९०");
    // The literal is split because a hex escape takes in every hex digit after it, so "34" would
    // become part of \xfe.
    EXPECT_EQ(accounts::KeepDigits("12\xff\xfe"
                                   "34",
                                   10),
              "1234"); // broken bytes are not digits
    EXPECT_EQ(accounts::KeepDigits("123", 0), "");
}

TEST(TextRules, WhiteSpaceOnlyTexts) {
    EXPECT_TRUE(accounts::IsNullOrWhiteSpace(""));
    EXPECT_TRUE(accounts::IsNullOrWhiteSpace(" \t\r\n\v\f"));
    EXPECT_TRUE(accounts::IsNullOrWhiteSpace("\u00A0\u2003\u3000\u2028\u0085"));
    EXPECT_FALSE(accounts::IsNullOrWhiteSpace(" a "));
    EXPECT_FALSE(accounts::IsNullOrWhiteSpace("\u200B")); // zero-width space is a format character
    EXPECT_EQ(accounts::CharacterCount("९८७६५४३२१०"), 10u);
}

} // namespace
