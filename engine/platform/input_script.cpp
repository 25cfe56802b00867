/*
 * Turns the text of an input script into a list of steps and plays them into Input frame by frame.
 * Parsing works a line at a time: the comment is cut off, the rest split into words, and a step
 * built from them while an index marks the first word not yet read. Playback keeps its place
 * between calls in index_, phase_ and waitLeft_, so beforeFrame must run once per frame. Steps
 * that feed input end the frame's turn, while screenshots and scene loads go straight on to the
 * next step.
 */
#include "engine/platform/input_script.h"

#include "engine/core/charconv.h"
#include "engine/core/log.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

namespace slate::platform {
namespace {

// The number must fill the whole word, so "12px" is refused. Infinity and NaN are refused too,
// since they would spoil later arithmetic on positions.
bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    auto [p, ec] = slate::fromChars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// A value too large for int is refused through ec. After "12x" `out` already holds 12 although the
// result is false, so test the result before using it.
bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// Reads "X Y" or "w X Y" starting at words[i]; advances i.
bool readPoint(const std::vector<std::string>& w, size_t& i, bool& world, Vec2& p) {
    world = false;
    if (i < w.size() && w[i] == "w") {
        world = true;
        ++i;
    }
    // Two words must be left. Adding to i rather than subtracting from the size keeps the unsigned
    // arithmetic from wrapping on a short line.
    if (i + 2 > w.size()) return false;
    if (!parseFloat(w[i], p.x) || !parseFloat(w[i + 1], p.y)) return false;
    i += 2;
    return true;
}

// Unescapes a double-quoted text: \" and \\ and \n.
bool readQuoted(const std::string& line, size_t from, std::string& out) {
    size_t q = line.find('"', from);
    if (q == std::string::npos) return false;
    out.clear();
    for (size_t i = q + 1; i < line.size(); ++i) {
        char c = line[i];
        // A backslash that ends the line has nothing to escape and is kept as an ordinary
        // character; the text then fails for want of a closing quote.
        if (c == '\\' && i + 1 < line.size()) {
            char n = line[++i];
            out += n == 'n' ? '\n' : n;
        } else if (c == '"') {
            // Only blanks may follow the closing quote. The cast matters because isspace is
            // undefined for negative char values.
            for (size_t k = i + 1; k < line.size(); ++k)
                if (!std::isspace(static_cast<unsigned char>(line[k]))) return false;
            return true;
        } else {
            out += c;
        }
    }
    return false;
}

// Cuts the line at the first '#' that is not inside a double-quoted text, so a comment may hold
// any character and a typed text may hold '#'.
std::string withoutComment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // Steps over an escaped character, as readQuoted does; otherwise \" would seem to end the
        // text and a later '#' inside it would cut the line.
        if (quoted && c == '\\')
            ++i;
        else if (c == '"')
            quoted = !quoted;
        else if (c == '#' && !quoted)
            return line.substr(0, i);
    }
    return line;
}

// The message goes to a terminal: control bytes are escaped, then a long piece is cut (never
// inside an escape or a letter), so any line gives a message of a few hundred bytes.
std::string shown(const std::string& s) {
    std::string e = log::escape(std::string_view(s).substr(0, 200));
    if (e.size() <= 100 && s.size() <= 200) return e;
    size_t n = std::min<size_t>(e.size(), 100);
    // Bytes of the form 10xxxxxx continue a UTF-8 letter, so the cut moves back to the letter's
    // first byte. With n equal to the size, e[n] is the terminating zero and the loop stops at
    // once.
    while (n > 0 && (static_cast<unsigned char>(e[n]) & 0xC0) == 0x80)
        --n;
    // A backslash fewer than 6 bytes before the cut may start an escape that the cut would split:
    // with n = 100 and a backslash at 97, the cut moves to 97.
    if (size_t bs = e.rfind('\\', n); bs != std::string::npos && n - bs < 6) n = bs;
    return e.substr(0, n) + "...";
}

// down, move, up, tap, drag and finger: what is wrong with the line, or "" with `s` filled and
// `i` past the words read.
std::string parseTouchStep(const std::vector<std::string>& w, size_t& i, ScriptStep& s) {
    const std::string& cmd = w[0];
    if (cmd == "drag") {
        s.kind = ScriptStep::Kind::Drag;
        bool world2 = false;
        if (!readPoint(w, i, s.world, s.a)) return "expected X1 Y1 X2 Y2 STEPS after drag";
        // One `w` covers both points. This test has to come before readPoint, which would accept a
        // second `w` and put it in world2, where nothing reads it.
        if (i < w.size() && w[i] == "w") return "write w once, before the first point";
        if (!readPoint(w, i, world2, s.b)) return "expected X1 Y1 X2 Y2 STEPS after drag";
        // Playback divides by this count, so zero must not get through.
        if (i >= w.size() || !parseInt(w[i], s.count) || s.count < 1)
            return "STEPS must be a whole number >= 1";
        ++i;
        return "";
    }
    if (cmd == "finger") {
        // finger ID down|move|up X Y [size S]: touches apart from the mouse, for two hands.
        s.kind = ScriptStep::Kind::Finger;
        // The finger's ID travels in s.count and its action in s.text; beforeFrame reads them back
        // from there.
        if (w.size() < 3 || !parseInt(w[1], s.count) || s.count < 0)
            return "expected finger ID down|move|up X Y";
        s.text = w[2];
        if (s.text != "down" && s.text != "move" && s.text != "up")
            return "a finger goes down, moves or goes up, not '" + s.text + "'";
        i = 3;
        if (!readPoint(w, i, s.world, s.a)) return "expected X Y (or w X Y) after finger " + s.text;
        if (i < w.size() && w[i] == "size") {
            if (s.text != "down") return "size is given when the finger goes down";
            if (i + 1 >= w.size() || !parseFloat(w[i + 1], s.size) || s.size < 0)
                return "size needs a number of pixels";
            i += 2;
        }
        return "";
    }
    // Drag and finger have returned above and parseStep sends only six commands here, so what
    // remains after down, move and up is tap.
    s.kind = cmd == "down"   ? ScriptStep::Kind::Down
             : cmd == "move" ? ScriptStep::Kind::Move
             : cmd == "up"   ? ScriptStep::Kind::Up
                             : ScriptStep::Kind::Tap;
    if (!readPoint(w, i, s.world, s.a)) return "expected X Y (or w X Y) after " + cmd;
    return "";
}

// One line's step: what is wrong with it, or "" with `s` filled and `i` past the words read.
std::string parseStep(const std::vector<std::string>& w, const std::string& line, size_t& i, ScriptStep& s) {
    const std::string& cmd = w[0];
    if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap" || cmd == "drag" || cmd == "finger")
        return parseTouchStep(w, i, s);
    if (cmd == "key") {
        s.kind = ScriptStep::Kind::Key;
        if (w.size() < 2) return "expected escape or space after key";
        if (w[1] == "escape")
            s.key = Key::Escape;
        else if (w[1] == "space")
            s.key = Key::Space;
        else if (w[1] == "backspace")
            s.key = Key::Backspace;
        else if (w[1] == "return")
            s.key = Key::Return;
        else
            return "unknown key '" + w[1] + "'";
        i = 2;
    } else if (cmd == "text") {
        s.kind = ScriptStep::Kind::Text;
        // Reads from the line itself, because splitting into words has lost the spacing inside the
        // quotes. The command is the line's first word, so find lands on it and not on the same
        // word in the text.
        if (!readQuoted(line, line.find("text") + 4, s.text)) return "expected a double-quoted text";
        i = w.size();
    } else if (cmd == "scene") {
        s.kind = ScriptStep::Kind::Scene;
        if (!readQuoted(line, line.find("scene") + 5, s.text)) return "expected a double-quoted scene name";
        i = w.size();
    } else if (cmd == "wait") {
        s.kind = ScriptStep::Kind::Wait;
        if (w.size() < 2 || !parseInt(w[1], s.count) || s.count < 0)
            return "wait needs a whole number of frames";
        i = 2;
    } else if (cmd == "screenshot") {
        s.kind = ScriptStep::Kind::Screenshot;
        if (w.size() < 2) return "screenshot needs a file name";
        s.text = w[1];
        i = 2;
    } else if (cmd == "quit") {
        // `i` stays at 1, so a word after quit is reported as unexpected by parseInputScript.
        s.kind = ScriptStep::Kind::Quit;
    } else {
        return "unknown step '" + cmd + "'";
    }
    return "";
}

} // namespace

ParsedScript parseInputScript(const std::string& text) {
    ParsedScript result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Lines ending in CR LF keep their CR after getline.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string line = withoutComment(raw);
        auto w = words(line);
        if (w.empty()) continue;
        ScriptStep s;
        s.line = lineNo;
        size_t i = 1;
        std::string why = parseStep(w, line, i, s);
        // Catches words the step did not use: "tap 10 20 30" leaves i at 3 of 4 words, giving
        // "unexpected '30'".
        if (why.empty() && i < w.size()) why = "unexpected '" + w[i] + "'";
        if (!why.empty()) {
            result.error = "line " + std::to_string(lineNo) + ": " + shown(why) + " (\"" + shown(raw) + "\")";
            // A script is played whole or not at all, so the steps before the bad line are
            // dropped.
            result.steps.clear();
            return result;
        }
        result.steps.push_back(std::move(s));
    }
    return result;
}

// Script points count y downwards from the top and Input gets it upwards from the bottom: at a
// height of 1920, y 100 becomes 1820. World points are converted at each call, so a drag follows a
// camera that moves meanwhile.
Vec2 ScriptPlayer::toInput(Vec2 p, bool world) const {
    Vec2 px = world && hooks_.worldToScreen ? hooks_.worldToScreen(p) : p;
    int h = hooks_.screenHeight ? hooks_.screenHeight() : 0;
    return {px.x, static_cast<float>(h) - px.y};
}

bool ScriptPlayer::beforeFrame(Input& input) {
    if (quit_) return false;
    if (waitLeft_ > 0) {
        --waitLeft_;
        return true;
    }
    while (index_ < steps_.size()) {
        const ScriptStep& s = steps_[index_];
        using K = ScriptStep::Kind;
        switch (s.kind) {
        case K::Screenshot:
            if (hooks_.screenshot) hooks_.screenshot(s.text);
            ++index_;
            continue; // takes no frame
        case K::Scene:
            if (hooks_.loadScene) hooks_.loadScene(s.text);
            ++index_;
            continue;
        case K::Quit:
            quit_ = true;
            ++index_;
            return false;
        case K::Wait:
            ++index_;
            if (s.count == 0) continue;
            // The current call is the first frame waited: "wait 3" leaves 2 here, two more calls
            // use them up, and the next step plays on the fourth.
            waitLeft_ = s.count - 1;
            return true;
        case K::Down:
            input.mouseButtonDown(toInput(s.a, s.world));
            ++index_;
            return true;
        case K::Move:
            input.mouseMove(toInput(s.a, s.world));
            ++index_;
            return true;
        case K::Up:
            input.mouseButtonUp(toInput(s.a, s.world));
            ++index_;
            return true;
        case K::Finger:
            if (s.text == "down")
                input.touchDown(s.count, toInput(s.a, s.world), s.size);
            else if (s.text == "move")
                input.touchMove(s.count, toInput(s.a, s.world));
            else
                input.touchUp(s.count, toInput(s.a, s.world));
            ++index_;
            return true;
        case K::Key:
            input.keyDown(s.key);
            ++index_;
            return true;
        case K::Text:
            input.text(s.text);
            ++index_;
            return true;
        case K::Tap:
            // A tap spans two frames, press then release, and index_ moves on only after the
            // release.
            if (phase_ == 0) {
                input.mouseButtonDown(toInput(s.a, s.world));
                phase_ = 1;
            } else {
                input.mouseButtonUp(toInput(s.a, s.world));
                phase_ = 0;
                ++index_;
            }
            return true;
        case K::Drag: {
            // Frame 0: down at the start; frames 1..count: moves; frame count+1: up at the end.
            if (phase_ == 0) {
                input.mouseButtonDown(toInput(s.a, s.world));
            } else if (phase_ <= s.count) {
                // With a count of 4, t runs 0.25, 0.5, 0.75, 1, so the last move already reaches
                // the end point. The release follows a frame later, making 6 frames in all.
                float t = static_cast<float>(phase_) / static_cast<float>(s.count);
                Vec2 p{lerp(s.a.x, s.b.x, t), lerp(s.a.y, s.b.y, t)};
                input.mouseMove(toInput(p, s.world));
            } else {
                input.mouseButtonUp(toInput(s.b, s.world));
                // Taps and drags share phase_, so it must be back at 0 before the next step
                // starts.
                phase_ = 0;
                ++index_;
                return true;
            }
            ++phase_;
            return true;
        }
        }
    }
    // Running out of steps does not end the run; only a quit step makes this return false.
    return true;
}

} // namespace slate::platform
