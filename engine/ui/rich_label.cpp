/*
 * Draws text with inline tags for bold, italic, colour and size. drawUi hands its box to layout,
 * which parses the markup into runs, gives each run a style, cuts the runs into measured
 * fragments, arranges those in lines and returns positioned pieces to draw. The parsed runs are
 * kept until the text changes, while styles and measurements are made anew on each call. Runs and
 * styles are parallel lists, and lines refer to fragments by index, so the three must come from
 * the same pass.
 */
#include "engine/ui/rich_label.h"

#include "engine/core/engine.h"
#include "engine/render/painter.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace slate::ui {

namespace {

// Painter text boxes are the font's height; its ascent is close to this share of it for the
// shipped faces, which is enough to sit runs of different sizes on one baseline.
constexpr float kAscent = 0.8f;

// Either a factor on the label's own size or, when absolute, a font size that replaces it. The
// default of 1 leaves the size as it is.
struct Size {
    float value = 1;
    bool absolute = false;
};

// The lookup is case-sensitive; parseColor lowers the name first.
bool namedColor(const std::string& name, Color& out) {
    static const std::map<std::string, Color> names{
        {"red", Color::rgb255(0xE5, 0x39, 0x35)},
        {"orange", Color::rgb255(0xF0, 0x64, 0x3C)},
        {"yellow", Color::rgb255(0xFF, 0xC8, 0x3D)},
        {"green", Color::rgb255(0x2F, 0xA6, 0x5E)},
        {"blue", Color::rgb255(0x2F, 0x8F, 0xE0)},
        {"purple", Color::rgb255(0x8A, 0x5C, 0xE6)},
        {"pink", Color::rgb255(0xE0, 0x52, 0x9B)},
        {"white", Color::white()},
        {"black", Color::black()},
        {"grey", Color::rgb255(0x80, 0x80, 0x80)},
        {"gray", Color::rgb255(0x80, 0x80, 0x80)},
    };
    auto it = names.find(name);
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

// Accepts a colour name, or # with six or eight hex digits, the last two being alpha. "#FF800080"
// gives 255, 128, 0 and alpha 128. On failure out is left alone and the caller shows the tag as
// text.
bool parseColor(std::string v, Color& out) {
    if (v.empty()) return false;
    if (v[0] != '#') {
        std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::tolower(c); });
        return namedColor(v, out);
    }
    if (v.size() != 7 && v.size() != 9) return false;
    // Checking each digit first means that std::stoi below cannot throw or stop halfway.
    for (size_t i = 1; i < v.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
    auto byte = [&](size_t at) { return std::stoi(v.substr(at, 2), nullptr, 16); };
    out = Color::rgb255(byte(1), byte(3), byte(5), v.size() == 9 ? byte(7) : 255);
    return true;
}

// A plain number is absolute, while a percentage scales the size around it and keeps its kind.
// "50%" inside "50%" gives a factor of 0.25, and inside an absolute 40 it gives an absolute 20.
bool parseSize(const std::string& v, const Size& around, Size& out) {
    if (v.empty()) return false;
    bool percent = v.back() == '%';
    std::string digits = percent ? v.substr(0, v.size() - 1) : v;
    if (digits.empty() || digits.size() > 8) return false;
    size_t used = 0;
    float n = 0;
    try {
        n = std::stof(digits, &used);
    } catch (...) {
        return false;
    }
    // The whole string must be a number, so "12px" fails. Writing the test as !(n > 0) turns away
    // NaN along with zero and negatives.
    if (used != digits.size() || !(n > 0) || !std::isfinite(n)) return false;
    if (percent)
        out = {around.value * n / 100.f, around.absolute};
    else
        out = {n, true};
    return true;
}

std::string unquote(std::string v) {
    // The length test keeps a lone quote from being taken as both ends of a pair.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

} // namespace

RichLabel::RichLabel() {
    font = "fonts/Andika-Regular.ttf";
}

void RichLabel::reflect(TypeBuilder<RichLabel>& t) {
    t.field<std::string>("text", &RichLabel::text);
    t.field<std::string>("font", &RichLabel::font);
    t.field<float>("fontSize", &RichLabel::fontSize);
    t.field<Color>("color", &RichLabel::color);
    t.field<TextAnchor>("alignment", &RichLabel::alignment);
    t.field<bool>("wrap", &RichLabel::wrap);
    t.field<bool>("bestFit", &RichLabel::bestFit);
    t.field<float>("minFontSize", &RichLabel::minFontSize);
    t.field<bool>("raycastTarget", &RichLabel::raycastTarget);
}

// Bold and italic are counters, and colours and sizes are stacks, so tags may nest and a closing
// tag returns to the look outside it. Closing tags with nothing open are dropped, and tags left
// open last to the end of the text.
std::vector<RichLabel::Run> RichLabel::parse(const std::string& markup) {
    std::vector<Run> runs;
    int bold = 0, italic = 0;
    std::vector<Color> colors;
    std::vector<Size> sizes;
    auto look = [&] {
        Run r;
        r.bold = bold > 0;
        r.italic = italic > 0;
        r.hasColor = !colors.empty();
        if (r.hasColor) r.color = colors.back();
        Size s = sizes.empty() ? Size{} : sizes.back();
        r.size = s.value;
        r.absoluteSize = s.absolute;
        return r;
    };
    auto add = [&](const std::string& text) {
        if (text.empty()) return;
        Run r = look();
        if (!runs.empty()) {
            Run& last = runs.back();
            // Giving the probe the last run's text makes the comparison depend on the look alone.
            // Neighbours that look the same are joined, so a literal "<" does not split a run.
            Run probe = r;
            probe.text = last.text;
            if (probe == last) {
                last.text += text;
                return;
            }
        }
        r.text = text;
        runs.push_back(std::move(r));
    };
    size_t i = 0;
    while (i < markup.size()) {
        size_t open = markup.find('<', i);
        if (open == std::string::npos) {
            add(markup.substr(i));
            break;
        }
        add(markup.substr(i, open - i));
        size_t close = markup.find('>', open + 1);
        size_t nextOpen = markup.find('<', open + 1);
        // In "a < b <i>c</i>" another "<" comes before the first ">", so the first one is plain
        // text and scanning resumes right after it.
        if (close == std::string::npos || (nextOpen != std::string::npos && nextOpen < close)) {
            add("<"); // not a tag: the "<" is text
            i = open + 1;
            continue;
        }
        std::string tag = markup.substr(open + 1, close - open - 1);
        std::string name = tag, value;
        if (size_t eq = tag.find('='); eq != std::string::npos) {
            name = tag.substr(0, eq);
            value = unquote(tag.substr(eq + 1));
        }
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        bool known = true;
        Color c;
        Size s;
        Size around = sizes.empty() ? Size{} : sizes.back();
        if (name == "b" && value.empty())
            ++bold;
        else if (name == "i" && value.empty())
            ++italic;
        else if (name == "/b")
            bold = std::max(0, bold - 1);
        else if (name == "/i")
            italic = std::max(0, italic - 1);
        else if (name == "color" && parseColor(value, c))
            colors.push_back(c);
        else if (name == "/color") {
            if (!colors.empty()) colors.pop_back();
        } else if (name == "size" && parseSize(value, around, s))
            sizes.push_back(s);
        else if (name == "/size") {
            if (!sizes.empty()) sizes.pop_back();
        } else
            known = false;
        // An unknown tag, or one with a bad value such as "<size=0>", stays visible exactly as
        // written.
        if (!known) add(markup.substr(open, close - open + 1));
        i = close + 1;
    }
    return runs;
}

// Goes through parse, so what it strips and what it keeps as text match what is drawn.
std::string RichLabel::plainText(const std::string& markup) {
    std::string out;
    for (const Run& r : parse(markup))
        out += r.text;
    return out;
}

// Sets synthetic when the painter has to embolden the face itself. For "fonts/Andika-Regular.ttf"
// the candidate is "fonts/Andika-Bold.ttf"; a font already named "-Bold" is returned unchanged.
std::string RichLabel::faceFor(bool bold, bool& synthetic) const {
    synthetic = false;
    if (!bold) return font;
    // The family's own bold file reads better than an emboldened regular one.
    const std::string regular = "-Regular";
    size_t at = font.rfind(regular);
    if (font.find("-Bold") != std::string::npos) return font;
    if (at != std::string::npos) {
        std::string candidate = font.substr(0, at) + "-Bold" + font.substr(at + regular.size());
        // Both answers are remembered, which avoids a disk check on each layout. A bold file added
        // later is not noticed by this label.
        auto it = faceExists_.find(candidate);
        if (it == faceExists_.end()) {
            std::error_code ec;
            bool exists = std::filesystem::is_regular_file(engine().contentDir() / candidate, ec);
            it = faceExists_.emplace(candidate, exists).first;
        }
        if (it->second) return candidate;
    }
    synthetic = true;
    return font;
}

render::TextStyle RichLabel::styleFor(const Run& run, const render::TextStyle& base, float px,
                                      float alpha) const {
    render::TextStyle s = base;
    bool synthetic = false;
    s.font = faceFor(run.bold, synthetic);
    s.bold = synthetic;
    s.italic = run.italic;
    // An absolute size still has to be scaled to pixels, while base.size already is. With px 1.5,
    // an absolute 30 becomes 45; a factor of 0.5 on a base of 60 becomes 30.
    s.size = run.absoluteSize ? run.size * px : base.size * run.size;
    // A run's own colour replaces the base colour, so tint and alpha have to be applied again.
    if (run.hasColor) {
        s.color = run.color * tint();
        s.color.a *= alpha;
    }
    // Layout places each piece itself, so the painter must neither align nor wrap it.
    s.halign = render::HAlign::Left;
    s.valign = render::VAlign::Top;
    s.wrap = false;
    return s;
}

namespace {

// startsWord is false for text that continues a word from the run before, which is where a line
// must not be broken.
struct Fragment {
    std::string text;
    render::TextStyle style;
    Vec2 size;
    bool space = false, newline = false, startsWord = false;
};

struct Line {
    std::vector<size_t> items;
    float width = 0, ascent = 0, descent = 0;
};

// The runs cut into words, runs of spaces and line breaks, each measured in its run's style
// (`styles`, one a run) at `scale`.
std::vector<Fragment> measureFragments(render::Painter& painter, const std::vector<RichLabel::Run>& runs,
                                       const std::vector<render::TextStyle>& styles, float scale) {
    std::vector<Fragment> out;
    // Carried across runs: in "un<b>do</b>" the fragment "un" starts a word and "do" does not.
    bool afterSpace = true;
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::string& text = runs[r].text;
        render::TextStyle s = styles[r];
        // Scaling a copy of the unscaled style keeps repeated best-fit passes from compounding.
        s.size *= scale;
        s.outlineWidth *= scale;
        size_t i = 0;
        while (i < text.size()) {
            char ch = text[i];
            size_t j = i + 1;
            Fragment f;
            f.style = s;
            if (ch == '\n') {
                f.newline = true;
            } else if (ch == ' ') {
                while (j < text.size() && text[j] == ' ')
                    ++j;
                f.space = true;
            } else {
                while (j < text.size() && text[j] != ' ' && text[j] != '\n')
                    ++j;
                f.startsWord = afterSpace;
            }
            f.text = text.substr(i, j - i);
            // A line break has no width but takes the height of a space, so an empty line still
            // takes up room.
            if (!f.newline)
                f.size = painter.measureText(f.text, s);
            else
                f.size = {0, painter.measureText(" ", s).y};
            afterSpace = f.space || f.newline;
            out.push_back(std::move(f));
            i = j;
        }
    }
    return out;
}

// The fragments in lines (broken before a word that would pass `width` when wrapping), spaces
// at line ends dropped; `extent` is the size they take.
std::vector<Line> arrangeLines(const std::vector<Fragment>& frags, bool wrap, float width, Vec2& extent) {
    std::vector<Line> lines(1);
    auto room = [&](size_t from) {
        // Width of the word that starts here: fragments up to the next space or break.
        float w = 0;
        for (size_t k = from; k < frags.size() && !frags[k].space && !frags[k].newline; ++k) {
            if (k > from && frags[k].startsWord) break;
            w += frags[k].size.x;
        }
        return w;
    };
    for (size_t k = 0; k < frags.size(); ++k) {
        const Fragment& f = frags[k];
        if (f.newline) {
            Line& l = lines.back();
            l.ascent = std::max(l.ascent, f.size.y * kAscent);
            l.descent = std::max(l.descent, f.size.y * (1 - kAscent));
            lines.emplace_back();
            continue;
        }
        Line* l = &lines.back();
        // The whole word is tested, even when it spans several runs. At width 100, a line of 62
        // and a word of 25 + 15 make 102, past the 100.5 limit, so the word moves down. A word too
        // wide for an empty line stays there and overflows.
        if (wrap && f.startsWord && !l->items.empty() && l->width + room(k) > width + 0.5f) {
            lines.emplace_back();
            // Growing the vector can move its elements, so the pointer is taken again.
            l = &lines.back();
        }
        if (f.space && l->items.empty() && lines.size() > 1) continue; // no space at a line start
        l->items.push_back(k);
        l->width += f.size.x;
        l->ascent = std::max(l->ascent, f.size.y * kAscent);
        l->descent = std::max(l->descent, f.size.y * (1 - kAscent));
    }
    extent = {0, 0};
    for (Line& l : lines) {
        // Trailing spaces would push right-aligned and centred lines off their edge. They still
        // count towards the line's height.
        while (!l.items.empty() && frags[l.items.back()].space) {
            l.width -= frags[l.items.back()].size.x;
            l.items.pop_back();
        }
        extent.x = std::max(extent.x, l.width);
        extent.y += l.ascent + l.descent;
    }
    return lines;
}

} // namespace

std::vector<RichLabel::Piece> RichLabel::layout(render::Painter& painter, Rect box, float px, float alpha) {
    if (parsedText_ != text || runs_.empty()) {
        runs_ = parse(text);
        parsedText_ = text;
    }
    Color baseColor = color * tint();
    baseColor.a *= alpha;
    render::TextStyle base = textStyle(px, baseColor);
    std::vector<render::TextStyle> styles;
    styles.reserve(runs_.size());
    for (const Run& run : runs_)
        styles.push_back(styleFor(run, base, px, alpha));

    float scale = 1;
    std::vector<Fragment> frags = measureFragments(painter, runs_, styles, scale);
    Vec2 extent;
    std::vector<Line> lines = arrangeLines(frags, wrap, box.w, extent);
    if (bestFit) {
        // The scale at which the label's own size reaches minFontSize. It is capped at 1, so a
        // minimum above fontSize means no shrinking.
        float smallest = fontSize > 0 ? std::clamp(minFontSize / fontSize, 0.01f, 1.f) : 1.f;
        // Shrinks by a tenth a step and wraps again each time, as smaller text breaks differently.
        // From 40 with a minimum of 20 the scale goes 0.9, 0.81 and so on to 0.5 in seven steps.
        // Text that does not fit even then overflows.
        for (int i = 0; i < 24 && scale > smallest; ++i) {
            if (extent.x <= box.w + 0.5f && extent.y <= box.h + 0.5f) break;
            scale = std::max(smallest, scale * 0.9f);
            frags = measureFragments(painter, runs_, styles, scale);
            lines = arrangeLines(frags, wrap, box.w, extent);
        }
    }

    std::vector<Piece> pieces;
    render::HAlign h = toHAlign(alignment);
    render::VAlign v = toVAlign(alignment);
    // y grows downwards here. Text taller than the box runs over the top when bottom-aligned and
    // over both ends when centred.
    float y = v == render::VAlign::Top      ? box.y
              : v == render::VAlign::Bottom ? box.y + box.h - extent.y
                                            : box.y + (box.h - extent.y) / 2;
    for (const Line& l : lines) {
        float x = h == render::HAlign::Left    ? box.x
                  : h == render::HAlign::Right ? box.x + box.w - l.width
                                               : box.x + (box.w - l.width) / 2;
        for (size_t k : l.items) {
            const Fragment& f = frags[k];
            // Spaces only advance x. Each piece is set so that its baseline falls at y + l.ascent:
            // beside text 40 high (ascent 32), a piece 20 high (ascent 16) starts 16 lower.
            if (!f.space)
                pieces.push_back(
                    {f.text, f.style, Rect{x, y + l.ascent - f.size.y * kAscent, f.size.x, f.size.y}});
            x += f.size.x;
        }
        y += l.ascent + l.descent;
    }
    return pieces;
}

void RichLabel::drawUi(UiPaint& p) {
    RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return;
    // This test covers the whole label, so runs with a colour of their own are hidden too.
    if (finalColor(p).a <= 0) return;
    // The text is laid out in the upright bounding box of the corners, which for a rotated label
    // is not its own rectangle.
    auto corners = screenCorners(rt->rect());
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vec2 q : corners) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    Rect box = p.toPainter(Rect{x0, y0, x1 - x0, y1 - y0});
    for (const Piece& piece : layout(p.painter, box, pixelScale(p), p.alpha))
        p.painter.drawText(piece.text, piece.style, piece.box);
}

} // namespace slate::ui
