/*
 * Turns each log message into one line of text, hides known personal values in it and hands it to
 * the console, an optional file and the live captures. write() escapes first and masks second,
 * because addPersonal() stores values in escaped form and the two must match. The loggers, the
 * known values and the list of captures sit in one State behind its mutex, while each Capture
 * guards its own lines with another. A value is hidden only in messages written after it was
 * added.
 */
#include "engine/core/log.h"

#include "engine/core/charconv.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace slate::log {
namespace {

struct State {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool stderrEnabled = true;
    // Not owned: a Capture adds itself when constructed and takes itself out when destroyed.
    std::vector<Capture*> captures;
    std::vector<std::string> personal;         // in the order they became known
    std::vector<std::string> personalByLength; // longest first
    // Read once, when the first call to state() builds this object; changing the variable later
    // has no effect.
    bool printDebug = [] {
        const char* v = std::getenv("SLATE_LOG");
        return v && std::string_view(v) == "debug";
    }();
};

State& state() {
    static State s;
    return s;
}

spdlog::level::level_enum toSpd(Level l) {
    switch (l) {
    case Level::Debug:
        return spdlog::level::debug;
    case Level::Info:
        return spdlog::level::info;
    case Level::Warning:
        return spdlog::level::warn;
    case Level::Error:
        return spdlog::level::err;
    }
    // Reached only by a value outside the enumerators, which is then logged as info.
    return spdlog::level::info;
}

} // namespace

// Keeps well-formed UTF-8 and writes control characters and broken bytes as visible escapes, so a
// line break inside a message cannot start a new log line.
std::string escape(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    auto byte = [&](unsigned char c) {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 0xF];
    };
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = p[i];
        if (c < 0x80) {
            if (c == '\n')
                out += "\\n";
            else if (c == '\r')
                out += "\\r";
            else if (c == '\t')
                out += "\\t";
            else if (c < 0x20 || c == 0x7F)
                byte(c);
            else
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        // Length and smallest code point of a well-formed sequence starting with c.
        size_t len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        // The length test comes first so that a sequence cut off by the end of the text is never
        // read past it.
        bool ok = len > 0 && i + len <= n;
        uint32_t cp = len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; ok && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Refuses overlong forms, surrogates and values above 0x10FFFF. Two-byte sequences need no
        // such test, since lead bytes C0 and C1 were already given length 0.
        if (ok && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                   (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
            ok = false;
        // Only one byte is consumed, so decoding picks up again at the very next one: E0 80 80
        // comes out as \xe0\x80\x80.
        if (!ok) {
            byte(c);
            ++i;
            continue;
        }
        if (cp >= 0x80 && cp <= 0x9F) {
            out += "\\u00";
            out += hex[cp >> 4];
            out += hex[cp & 0xF];
        } else {
            out.append(text.substr(i, len));
        }
        i += len;
    }
    return out;
}

namespace {

// A byte that cannot lead a sequence counts as length 1, so a caller stepping by this always moves
// forward.
size_t utf8Length(unsigned char c) {
    return c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
}

// Every byte of a multi-byte character counts as part of a word, so a known value next to an
// accented letter does not stand alone.
bool wordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// Longest first, so a name is masked whole before a part of it that is also known. Only where
// the value stands on its own: a class typed as "LKG" leaves the scene "LKGRealD1Demo" alone.
void maskKnown(std::string& line, const std::vector<std::string>& personal) {
    for (const auto& value : personal) {
        size_t at = line.find(value);
        if (at == std::string::npos) continue;
        const std::string masked = mask(value);
        while (at != std::string::npos) {
            const size_t end = at + value.size();
            // A side is checked only if the value itself has a word byte there; a value starting
            // with "+" may directly follow a letter.
            const bool alone = (at == 0 || !wordByte(line[at - 1]) || !wordByte(value.front())) &&
                               (end == line.size() || !wordByte(line[end]) || !wordByte(value.back()));
            if (!alone) {
                at = line.find(value, at + 1);
                continue;
            }
            line.replace(at, value.size(), masked);
            // Resumes behind the masked text, because a mask can equal its value: "A B" masks to
            // "A B" and would otherwise be found forever.
            at = line.find(value, at + masked.size());
        }
    }
}

} // namespace

// A number keeps its first and last two digits and its separators, so "12345678" becomes
// "12****78". Other text keeps the first character of each word, so "Red Fox" becomes "R** F**".
std::string mask(std::string_view value) {
    size_t digits = 0;
    bool number = !value.empty();
    for (unsigned char c : value) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c != '+' && c != ' ' && c != '-')
            number = false;
    }
    std::string out;
    // With fewer than six digits the number rule would hide one digit at most, so "12345" goes
    // through the word rule and becomes "1****".
    if (number && digits >= 6) {
        size_t seen = 0;
        for (unsigned char c : value) {
            if (c < '0' || c > '9') {
                out += static_cast<char>(c);
                continue;
            }
            ++seen;
            out += (seen <= 2 || seen > digits - 2) ? static_cast<char>(c) : '*';
        }
        return out;
    }
    bool wordStart = true;
    for (size_t i = 0; i < value.size();) {
        // Steps by whole characters, giving one star for each; the minimum keeps a cut-off last
        // character inside the value.
        const size_t len = std::min(utf8Length(static_cast<unsigned char>(value[i])), value.size() - i);
        const bool space = value[i] == ' ';
        if (space)
            out += ' ';
        else if (wordStart)
            out.append(value.substr(i, len));
        else
            out += '*';
        wordStart = space;
        i += len;
    }
    return out;
}

void addPersonal(std::string_view value) {
    // Stored as it is written out, so that the line (already escaped) matches.
    std::string v = escape(value);
    // Counted in bytes after escaping. Shorter values are ignored, as they would match too much
    // ordinary text.
    if (v.size() < 3) return;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    auto& known = s.personal;
    // A value added again keeps its old place, so repeating it does not delay its removal below.
    if (std::find(known.begin(), known.end(), v) != known.end()) return;
    known.push_back(std::move(v));
    // Over the limit, the value known longest is dropped and is no longer masked.
    if (known.size() > kPersonalKept) known.erase(known.begin());
    s.personalByLength = known;
    std::stable_sort(s.personalByLength.begin(), s.personalByLength.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

void write(Level level, std::string_view raw) {
    std::string message = escape(raw);
    auto& s = state();
    std::vector<Capture*> captures;
    {
        std::lock_guard lock(s.mutex);
        maskKnown(message, s.personalByLength);
        // Decides printing only: captures receive debug messages even when the console and file do
        // not.
        const bool print = level != Level::Debug || s.printDebug;
        if (print && s.stderrEnabled) {
            // Created on the first printed line; the check matters because spdlog throws when a
            // logger name is registered twice.
            if (!s.console) {
                s.console = spdlog::stderr_color_mt("slate");
                s.console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
                s.console->set_level(spdlog::level::debug);
            }
            // The message is passed as an argument, not as the format, so braces in it are printed
            // as they are.
            s.console->log(toSpd(level), "{}", message);
        }
        if (print && s.file) {
            s.file->log(toSpd(level), "{}", message);
            // Flushed on every line, so the file is up to date if the program ends abruptly.
            s.file->flush();
        }
        captures = s.captures;
    }
    for (auto* c : captures)
        c->push(level, message);
}

void setFile(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        // Frees the name in spdlog's registry; without this, opening the next file under the same
        // name would throw.
        spdlog::drop("slate-file");
        s.file.reset();
    }
    if (path.empty()) return;
    try {
        s.file = spdlog::basic_logger_mt("slate-file", path);
        s.file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        s.file->set_level(spdlog::level::debug);
    } catch (const spdlog::spdlog_ex& e) {
        // Printed directly because write() would lock the mutex already held here. The file logger
        // stays null, so logging goes on without a file.
        std::fprintf(stderr, "slate: cannot open the log file %s: %s\n", path.c_str(), e.what());
    }
}

void setStderr(bool enabled) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.stderrEnabled = enabled;
}

namespace detail {

std::string toText(float v) {
    return toText(static_cast<double>(v));
}

std::string toText(double v) {
    // Shortest text that reads back as the same value, like "0.5" or "2".
    char buf[64];
    auto res = toChars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Replaces "{0}", "{1}" and so on by position: "{1} of {0}" with "5" and "3" gives "3 of 5".
// Anything else in braces, such as "{}", "{x}" or an index without an argument, stays as written.
// Inserted text is not scanned again.
std::string formatImpl(std::string_view fmt, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] == '{') {
            size_t close = fmt.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                auto digits = fmt.substr(i + 1, close - i - 1);
                size_t index = 0;
                auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
                // The whole text between the braces must be the number, so "{1x}" is not taken for
                // "{1}".
                if (ec == std::errc() && p == digits.data() + digits.size() && index < args.size()) {
                    out += args[index];
                    i = close;
                    continue;
                }
            }
        }
        out += fmt[i];
    }
    return out;
}

} // namespace detail

Capture::Capture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

Capture::~Capture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

void Capture::push(Level level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

std::vector<Line> Capture::lines() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can walk it while other threads go on logging.
    return lines_;
}

bool Capture::contains(std::string_view text) const {
    // Takes no lock here: indexOf() locks the same mutex, which is not recursive.
    return indexOf(text) >= 0;
}

// Compares the whole line as it was written out, after escaping and masking; a logged tab is
// matched by a backslash and a "t".
bool Capture::contains(Level level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.level == level && l.text == text; });
}

bool Capture::containsSubstring(std::string_view part) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(part) != std::string::npos; });
}

int Capture::count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; }));
}

int Capture::countLevel(Level level) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.level == level; }));
}

void Capture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

// Returns the first match at or after `from`, or -1. Passing an earlier result plus one checks
// that one line came after another; a negative `from` starts at 0.
int Capture::indexOf(std::string_view text, int from) const {
    std::lock_guard lock(mutex_);
    for (int i = std::max(0, from); i < static_cast<int>(lines_.size()); ++i)
        if (lines_[i].text == text) return i;
    return -1;
}

} // namespace slate::log
