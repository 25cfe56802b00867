#pragma once
// std::from_chars / std::to_chars for every number type the engine reads and writes.
// Whole numbers always use the standard library. Floating point does too where it has them;
// the browser build's libc++ 13 lacks them, so there the portable forms below are used,
// which follow the same rules (no leading blanks or '+', no hex, shortest round-trip text).
#include <charconv>
#include <system_error>
#include <type_traits>

namespace slate {

namespace detail {
std::from_chars_result fromCharsPortable(const char* first, const char* last, double& value);
std::from_chars_result fromCharsPortable(const char* first, const char* last, float& value);
std::to_chars_result toCharsPortable(char* first, char* last, double value);
} // namespace detail

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define SLATE_STD_FLOAT_CHARCONV 1
#endif

template <class T>
std::from_chars_result fromChars(const char* first, const char* last, T& value, int base = 10) {
    if constexpr (std::is_floating_point_v<T>) {
        (void)base;
#ifdef SLATE_STD_FLOAT_CHARCONV
        return std::from_chars(first, last, value);
#else
        return detail::fromCharsPortable(first, last, value);
#endif
    } else {
        return std::from_chars(first, last, value, base);
    }
}

// Shortest text that reads back as the same double ("0.5", "2", "1e+20").
inline std::to_chars_result toChars(char* first, char* last, double value) {
#ifdef SLATE_STD_FLOAT_CHARCONV
    return std::to_chars(first, last, value);
#else
    return detail::toCharsPortable(first, last, value);
#endif
}

} // namespace slate
