// The browser build reads and writes floating point with the portable forms; here they are
// held to the standard library's answers, which the desktop has.
#include "engine/core/charconv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

// One parse in a form that can be compared: the error, how many characters were taken, and the
// value. Widening a float to double is exact, so both types share it.
struct Parsed {
    std::errc ec;
    std::size_t used;
    double value;
};

template <class T, class F> Parsed parseWith(F f, const std::string& s) {
    // A marker no case contains. Where the library refuses a text and leaves the value alone, the
    // portable form must leave it alone too, or the values differ.
    T v = T(-12345);
    auto r = f(s.data(), s.data() + s.size(), v);
    return {r.ec, static_cast<std::size_t>(r.ptr - s.data()), static_cast<double>(v)};
}

// Holds the portable parser to std::from_chars on error, characters taken and value, all three, so
// a text accepted only in part must also stop at the same character.
template <class T> void expectSameParse(const std::string& s) {
    auto mine = parseWith<T>(
        [](const char* a, const char* b, T& v) { return slate::detail::fromCharsPortable(a, b, v); }, s);
    auto std_ = parseWith<T>([](const char* a, const char* b, T& v) { return std::from_chars(a, b, v); }, s);
    EXPECT_EQ(mine.ec, std_.ec) << "'" << s << "'";
    EXPECT_EQ(mine.used, std_.used) << "'" << s << "'";
    // NaN never equals itself, so it needs a check of its own.
    if (std::isnan(std_.value))
        EXPECT_TRUE(std::isnan(mine.value)) << "'" << s << "'";
    else
        EXPECT_EQ(mine.value, std_.value) << "'" << s << "'";
}

TEST(PortableCharconv, ParsesLikeTheStandardLibrary) {
    // Accepted, partly accepted and refused texts, including the ones strtod alone would take.
    const char* cases[] = {"0",
                           "-0",
                           "1",
                           "0.5",
                           "-2.25",
                           ".5",
                           "5.",
                           "1e3",
                           "1E-3",
                           "1e",
                           "1e+",
                           "2.5e+2x",
                           "12abc",
                           " 1",
                           "+1",
                           "-",
                           "",
                           ".",
                           "e5",
                           "0x1A",
                           "-0x10",
                           "inf",
                           "-Infinity",
                           "infx",
                           "nan",
                           "NaN(123)",
                           "nan(",
                           "1e400",
                           "-1e400",
                           "1e-400",
                           "3.4028236e38",
                           "0.1666667",
                           "1080",
                           "123456789012345678901234567890",
                           "4.9e-324"};
    // Each text goes through both types because their ranges differ: 3.4028236e38 fits a double
    // but overflows a float, and 4.9e-324 is a double's smallest step and far below a float's.
    // Partly accepted texts show in the count: "2.5e+2x" takes 6 characters, while "1e+" takes
    // only the 1.
    for (const char* c : cases) {
        expectSameParse<double>(c);
        expectSameParse<float>(c);
    }
}

TEST(PortableCharconv, WritesTheShortestRoundTripText) {
    // A fixed seed, so a failure comes back with the same values on the next run.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mant(-10, 10);
    std::uniform_int_distribution<int> exp(-30, 30);
    // Picked for the edges: both zeros, the smallest and largest doubles, the infinities, and
    // values near the switch between plain and exponent form. The library takes the shorter text,
    // so 100000 is written as 1e+05, five characters against six.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1,
                                  2,
                                  0.5,
                                  100000,
                                  1e5,
                                  1e15,
                                  1e16,
                                  1e20,
                                  1e21,
                                  1e-5,
                                  1e-7,
                                  0.1,
                                  1.0 / 3,
                                  0.0166667,
                                  123.456,
                                  -2.5e-12,
                                  5e-324,
                                  1.7976931348623157e308,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()};
    // Random mantissas with exponents from -30 to 30 add values that mostly need many digits,
    // where a text one digit too long or too short would show.
    for (int i = 0; i < 2000; ++i)
        values.push_back(mant(rng) * std::pow(10.0, exp(rng)));
    for (double v : values) {
        // Ample room: the longest shortest-form double, such as -1.7976931348623157e+308, takes 24
        // characters. No terminator is written, so the strings below are built from the returned
        // end.
        char a[64], b[64];
        auto mine = slate::detail::toCharsPortable(a, a + sizeof a, v);
        auto std_ = std::to_chars(b, b + sizeof b, v);
        ASSERT_EQ(mine.ec, std::errc());
        EXPECT_EQ(std::string(a, mine.ptr), std::string(b, std_.ptr)) << v;
    }
    // "0.125" needs five characters, so two must be reported as too few.
    char tiny[2];
    EXPECT_EQ(slate::detail::toCharsPortable(tiny, tiny + sizeof tiny, 0.125).ec, std::errc::value_too_large);
}

} // namespace
