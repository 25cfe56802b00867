/*
 * Reads and writes floating point text by way of the C library, for builds whose standard library
 * lacks those conversions. Reading first measures the longest prefix that the from_chars grammar
 * allows and then lets strtof or strtod convert exactly that text. Writing finds the shortest
 * digits that read back to the same double, lays them out both as fixed and as scientific, and
 * keeps the shorter. Results follow the standard functions: a pointer and an error code, with no
 * exception for bad input.
 */
#include "engine/core/charconv.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace slate::detail {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The word must be lower case, since only the text is folded.
bool startsWithNoCase(const char* p, const char* last, const char* word) {
    for (; *word; ++p, ++word) {
        if (p == last) return false;
        char c = *p;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != *word) return false;
    }
    return true;
}

// Length of the longest prefix in from_chars' general format, 0 when there is none.
std::size_t scanNumber(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // The long word has to be tried first, or "infinity" would match as "inf" and leave "inity"
    // unread.
    if (startsWithNoCase(p, last, "infinity")) return static_cast<std::size_t>(p + 8 - first);
    if (startsWithNoCase(p, last, "inf")) return static_cast<std::size_t>(p + 3 - first);
    if (startsWithNoCase(p, last, "nan")) {
        const char* q = p + 3;
        // A bracketed suffix counts only when it is closed: "nan(1)" has length 6, while "nan(1"
        // has 3.
        if (q != last && *q == '(') {
            const char* r = q + 1;
            while (r != last &&
                   (isDigit(*r) || *r == '_' || (*r >= 'a' && *r <= 'z') || (*r >= 'A' && *r <= 'Z')))
                ++r;
            if (r != last && *r == ')') q = r + 1;
        }
        return static_cast<std::size_t>(q - first);
    }
    int digits = 0;
    while (p != last && isDigit(*p))
        ++p, ++digits;
    if (p != last && *p == '.') {
        ++p;
        while (p != last && isDigit(*p))
            ++p, ++digits;
    }
    if (digits == 0) return 0;
    // The exponent is taken only if a digit follows, so "2e+" is read as "2" and the rest is left
    // to the caller.
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && isDigit(*q)) {
            while (q != last && isDigit(*q))
                ++q;
            p = q;
        }
    }
    return static_cast<std::size_t>(p - first);
}

template <class T> std::from_chars_result parse(const char* first, const char* last, T& value) {
    std::size_t n = scanNumber(first, last);
    if (n == 0) return {first, std::errc::invalid_argument};
    // The input need not end in a null, which strtod requires, so the prefix is copied.
    std::string text(first, n);
    // strtod sets errno on a range error but doesn't clear it on success.
    errno = 0;
    char* end = nullptr;
    T v;
    if constexpr (std::is_same_v<T, float>)
        v = std::strtof(text.c_str(), &end);
    else
        v = std::strtod(text.c_str(), &end);
    // The conversion must use the whole prefix. It can stop early where the C locale has a decimal
    // point other than '.'.
    if (end != text.c_str() + n) return {first, std::errc::invalid_argument};
    // strtod also reports ERANGE for results that underflow to a subnormal; from_chars only
    // refuses values that do not fit at all.
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return {first + n, std::errc::result_out_of_range};
    // Reached only on success, so a failed read leaves the caller's value as it was.
    value = v;
    return {first + n, std::errc()};
}

} // namespace

std::from_chars_result fromCharsPortable(const char* first, const char* last, double& value) {
    return parse(first, last, value);
}

std::from_chars_result fromCharsPortable(const char* first, const char* last, float& value) {
    return parse(first, last, value);
}

std::to_chars_result toCharsPortable(char* first, char* last, double value) {
    char buf[400]; // the whole digits of the largest double fit
    std::string out;
    if (std::isnan(value)) {
        out = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        out = value < 0 ? "-inf" : "inf";
    } else if (value == 0) {
        out = std::signbit(value) ? "-0" : "0";
    } else {
        // The fewest significant digits that read back exactly.
        int precision = 1;
        for (; precision <= 17; ++precision) {
            std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
            // Seventeen significant digits are enough for every double, so a match comes by the
            // last round at the latest.
            if (std::strtod(buf, nullptr) == value) break;
        }
        std::string sci = buf; // d.ddde±XX
        std::size_t e = sci.find('e');
        std::string mantissa = sci.substr(0, e);
        int exponent = std::atoi(sci.c_str() + e + 1);
        bool negative = mantissa[0] == '-';
        std::string digits;
        for (char c : mantissa)
            if (isDigit(c)) digits += c;
        // Scientific as the standard writes it: "1.5e-07", "1e+20".
        std::string scientific = negative ? "-" : "";
        scientific += digits[0];
        if (digits.size() > 1) scientific += "." + digits.substr(1);
        char expText[16];
        std::snprintf(expText, sizeof expText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        scientific += expText;
        // Fixed, with exactly these digits.
        std::string fixed = negative ? "-" : "";
        // For 123.5 the digits are "1235" and the exponent is 2, so the point goes after 3 digits.
        // For 0.015 they are "15" and -2, so point is -1 and one zero goes between "0." and the
        // digits.
        int point = exponent + 1; // digits before the decimal point
        if (point <= 0) {
            fixed += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
        } else if (static_cast<std::size_t>(point) >= digits.size()) {
            // A whole number is written with its exact digits, as printf's %f writes it.
            std::snprintf(buf, sizeof buf, "%.0f", value);
            fixed = buf;
        } else {
            fixed += digits.substr(0, static_cast<std::size_t>(point)) + "." +
                     digits.substr(static_cast<std::size_t>(point));
        }
        // A tie goes to fixed: 0.00015 and 1.5e-04 both take 7 characters, so the first is
        // written.
        out = fixed.size() <= scientific.size() ? fixed : scientific;
    }
    // Nothing is written when the text doesn't fit, and no null is added when it does.
    if (static_cast<std::size_t>(last - first) < out.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), std::errc()};
}

} // namespace slate::detail
