#pragma once
// Character rules of the sign-in and registration forms, on UTF-8 text by code point.
#include <cstddef>
#include <string>

namespace accounts {

// Unicode general category Nd: decimal digits of every script ("7", "७", "٧", "７").
bool IsDecimalDigit(char32_t c);
// White space as form validation sees it: Zs, Zl, Zp and the controls U+0009..U+000D, U+0085.
bool IsWhiteSpace(char32_t c);
// Empty, or made only of white space (a no-break space counts as white space).
bool IsNullOrWhiteSpace(const std::string& utf8);
// The decimal digits of `utf8`, in order, at most `limit` of them (other characters dropped).
std::string KeepDigits(const std::string& utf8, std::size_t limit);
// Length in code points (what a parent sees as characters).
std::size_t CharacterCount(const std::string& utf8);

} // namespace accounts
