#pragma once
// Logging front end. spdlog stays behind log.cpp: it is expensive to compile and
// nothing outside the engine should depend on its headers.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace slate::log {

// Debug lines are developer chatter: captured like the rest (tests read them) but printed only when
// the environment asks for them with SLATE_LOG=debug.
enum class Level { Debug, Info, Warning, Error };

// Every line is passed through escape() on its way out, so a value that came from outside
// (a server's answer, a file, a typed text) can neither start a line of its own nor send
// codes to a terminal.
void write(Level level, std::string_view message);
// Control characters as \n, \r, \t or \xHH (C1 controls as \u0080..\u009F), and bytes
// that are not UTF-8 as \xHH; all other text unchanged.
std::string escape(std::string_view text);
inline void debug(std::string_view m) {
    write(Level::Debug, m);
}
inline void info(std::string_view m) {
    write(Level::Info, m);
}
inline void warn(std::string_view m) {
    write(Level::Warning, m);
}
inline void error(std::string_view m) {
    write(Level::Error, m);
}

// Personal values (names, mobile numbers, codes, tokens, form answers, school names) never
// reach a log in clear. mask() keeps the first letter of each word and, for a number, its first
// and last two digits: "Asha Verma" -> "A*** V****", "9876543210" -> "98******10".
std::string mask(std::string_view value);
// Marks a value the app holds as personal: from now on every line that contains it shows it
// masked, whatever wrote the line (a server's error that repeats a field, an address with a
// query). Values under three bytes are left alone (they would shred every line). The most
// recent kPersonalKept values are kept.
void addPersonal(std::string_view value);
inline constexpr size_t kPersonalKept = 256;

// Also send every line to this file (appending). Empty path closes it.
void setFile(const std::string& path);
// Silence stderr output (tests that capture lines don't want the noise).
void setStderr(bool enabled);

namespace detail {
inline std::string toText(const std::string& s) {
    return s;
}
inline std::string toText(std::string_view s) {
    return std::string(s);
}
inline std::string toText(const char* s) {
    return s ? s : "";
}
inline std::string toText(bool b) {
    return b ? "True" : "False";
}
template <class T>
requires std::is_integral_v<T> std::string toText(T v) {
    return std::to_string(v);
}
std::string toText(float v);
std::string toText(double v);
std::string formatImpl(std::string_view fmt, const std::vector<std::string>& args);
} // namespace detail

// Fills "{0}", "{1}", ... placeholders. Integers in decimal, booleans "True"/"False",
// strings as they are. Anything else must be turned into text by the caller first.
template <class... A> std::string format(std::string_view fmt, const A&... args) {
    using detail::toText;
    std::vector<std::string> texts{toText(args)...};
    return detail::formatImpl(fmt, texts);
}

struct Line {
    Level level;
    std::string text;
};

// Records every line written while it lives (several may be stacked; all see the lines).
class Capture {
  public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Line> lines() const;
    bool contains(std::string_view text) const; // any line equal to text
    bool contains(Level level, std::string_view text) const;
    bool containsSubstring(std::string_view part) const;
    int count(std::string_view text) const;
    int countLevel(Level level) const;
    void clear();
    // Index of the first line equal to text at or after `from`, or -1.
    int indexOf(std::string_view text, int from = 0) const;

    void push(Level level, std::string_view text);

  private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

} // namespace slate::log
