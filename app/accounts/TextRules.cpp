/*
 * Classifies, filters and counts text by decoded code point rather than by byte, so a digit that
 * takes three bytes still counts as one. Both classifiers share one binary search over range
 * tables.
 */
#include "accounts/TextRules.h"

#include "engine/ui/input_field.h"

#include <algorithm>
#include <iterator>

namespace accounts {
namespace unicode {
struct CodePointRange {
    char32_t first, last;
};
#include "accounts/UnicodeTables.inc"

// The table must be sorted and free of overlaps: the last range starting at or before c is then
// the only candidate. With ranges 10-19 and 30-39, 25 picks the first and fails its upper bound.
template <std::size_t N> bool inRanges(const CodePointRange (&table)[N], char32_t c) {
    auto it = std::upper_bound(std::begin(table), std::end(table), c,
                               [](char32_t v, const CodePointRange& r) { return v < r.first; });
    if (it == std::begin(table)) return false;
    --it;
    return c >= it->first && c <= it->last;
}
} // namespace unicode

bool IsDecimalDigit(char32_t c) {
    return unicode::inRanges(unicode::kDecimalDigits, c);
}
bool IsWhiteSpace(char32_t c) {
    return unicode::inRanges(unicode::kWhiteSpace, c);
}

bool IsNullOrWhiteSpace(const std::string& utf8) {
    for (char32_t c : slate::ui::utf8::decode(utf8))
        if (!IsWhiteSpace(c)) return false;
    return true;
}

std::string KeepDigits(const std::string& utf8, std::size_t limit) {
    std::string out;
    std::size_t kept = 0;
    for (char32_t c : slate::ui::utf8::decode(utf8)) {
        if (kept == limit) break;
        if (!IsDecimalDigit(c)) continue;
        out += slate::ui::utf8::encode(c);
        ++kept;
    }
    return out;
}

std::size_t CharacterCount(const std::string& utf8) {
    return slate::ui::utf8::codePointCount(utf8);
}

} // namespace accounts
