/*
 * Edits and draws a single line of UTF-8 text. A click calls activate, which takes the engine's
 * one TextFocus from any other field; while focused, update applies typed characters and editing
 * keys and reports changes. Return, losing the selection or being disabled ends the edit through
 * endEdit, which gives the focus back and then notifies. caret_ is a byte offset that has to stay
 * on a character boundary, so edits step through the utf8 helpers. Drawing caches its measurements
 * in layout_ and scrolls so that the caret stays in view.
 */
#include "engine/ui/input_field.h"

#include "engine/core/engine.h"
#include "engine/core/messages.h"
#include "engine/input/input.h"
#include "engine/render/painter.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace slate::ui {

// ---- UTF-8 ----

namespace utf8 {

size_t prevBoundary(const std::string& s, size_t i) {
    if (i == 0) return 0;
    i = std::min(i, s.size());
    size_t j = i - 1;
    while (j > 0 && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80)
        --j;
    return j;
}

size_t nextBoundary(const std::string& s, size_t i) {
    if (i >= s.size()) return s.size();
    // Skips the continuation bytes of the current character: in the same three bytes, offset 1
    // goes to 3. At or past the end the result is the size.
    size_t j = i + 1;
    while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80)
        ++j;
    return j;
}

// Counts the bytes that start a character; it does not check that the sequences are valid.
size_t codePointCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::u32string decode(const std::string& s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length; 0 marks a byte that cannot start a character.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // A bad lead byte or a sequence cut off by the end becomes one U+FFFD. Moving on by a
        // single byte lets decoding pick up again at the next good character.
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte; each later byte adds six. C3 A9 gives 3, then 3
        // * 64 + 0x29 = 0xE9.
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

// The reverse of decode for one code point: U+2022 becomes E2 80 A2. The value is not
// range-checked.
std::string encode(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace utf8

namespace {

bool isAsciiDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool isAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Cuts a string after `limit` code points.
std::string clip(const std::string& s, int limit) {
    // Zero or less means no limit here.
    if (limit <= 0) return s;
    size_t i = 0;
    for (int n = 0; n < limit && i < s.size(); ++n)
        i = utf8::nextBoundary(s, i);
    return s.substr(0, i);
}

} // namespace

void InputField::reflect(TypeBuilder<InputField>& t) {
    reflectSelectable(t);
    t.field("text", &InputField::text_);
    t.field("placeholder", &InputField::placeholder);
    t.field("placeholderMessage", &InputField::placeholderMessage);
    t.field("limitMessageKey", &InputField::limitMessageKey);
    t.field("placeholderLabel", &InputField::placeholderLabel);
    t.field("characterLimit", &InputField::characterLimit);
    t.field("limitMessage", &InputField::limitMessage);
    t.field("contentType", &InputField::contentType);
    t.field("font", &InputField::font);
    t.field("fontSize", &InputField::fontSize);
    t.field("textColor", &InputField::textColor);
    t.field("placeholderColor", &InputField::placeholderColor);
    t.field("alignment", &InputField::alignment);
    t.field("padding", &InputField::padding);
    t.field("caretColor", &InputField::caretColor);
    t.field("caretWidth", &InputField::caretWidth);
    t.field("caretBlinkRate", &InputField::caretBlinkRate);
    t.field("raycastTarget", &InputField::raycastTarget);
}

bool InputField::isFull() const {
    return utf8::codePointCount(text_) >= static_cast<size_t>(effectiveLimit());
}

// Applies the length limit but not the content type filter. The caret moves to the end even when
// the text is unchanged, but then no event fires, so a listener that writes the same text back
// does not loop.
void InputField::setText(const std::string& t) {
    std::string next = clip(t, effectiveLimit());
    caret_ = next.size();
    if (next == text_) return;
    text_ = std::move(next);
    scrollX_ = 0;
    onValueChanged.invoke(text_);
}

void InputField::setCaretIndex(size_t i) {
    i = std::min(i, text_.size());
    // An index inside a character moves back to its start, so later edits cannot split it.
    while (i > 0 && i < text_.size() && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80)
        --i;
    caret_ = i;
}

std::string InputField::displayText() const {
    if (contentType != ContentType::Password) return text_;
    std::string out;
    // One bullet per code point, so the mask shows the number of characters and not of bytes. Each
    // bullet is three bytes long, which drawTyped counts on.
    for (size_t n = utf8::codePointCount(text_); n > 0; --n)
        out += "\u2022";
    return out;
}

// Judges one character for insertion at byte offset `at`, given the text already there. Text set
// by code does not pass through here.
bool InputField::acceptsChar(char32_t c, size_t at) const {
    // Control characters, among them tab and line breaks, are refused for each content type.
    if (c < 0x20 || c == 0x7F) return false;
    bool first = at == 0;
    switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password:
        return true;
    case ContentType::IntegerNumber:
        // Nothing may go in front of a leading minus: with "-5" and the caret at 0, a digit is
        // refused.
        if (isAsciiDigit(c)) return !(first && !text_.empty() && text_[0] == '-');
        return c == '-' && first && (text_.empty() || text_[0] != '-');
    case ContentType::DecimalNumber:
        if (isAsciiDigit(c)) return !(first && !text_.empty() && text_[0] == '-');
        if (c == '-') return first && (text_.empty() || text_[0] != '-');
        // One decimal point at most, and likewise not before the minus.
        return c == '.' && text_.find('.') == std::string::npos &&
               !(first && !text_.empty() && text_[0] == '-');
    case ContentType::Phone:
        if (isAsciiDigit(c)) return !(first && !text_.empty() && text_[0] == '+');
        // A plus is accepted just once, at the very start.
        return c == '+' && first && text_.find('+') == std::string::npos;
    case ContentType::Alphanumeric:
        return isAsciiDigit(c) || isAsciiLetter(c);
    case ContentType::Name:
        if (isAsciiDigit(c)) return false;
        // Of the ASCII characters, letters and these four marks pass; code points beyond ASCII
        // fall through to the return below.
        if (c < 0x80 && !isAsciiLetter(c)) return c == ' ' || c == '\'' || c == '-' || c == '.';
        return true;
    case ContentType::EmailAddress:
        if (isAsciiDigit(c) || isAsciiLetter(c)) return true;
        // The range test must come before the cast: U+0140 cut down to a char would turn into '@'
        // and be accepted.
        return c < 0x80 &&
               std::string_view("!#$%&'*+-/=?^_`{|}~.@").find(static_cast<char>(c)) != std::string_view::npos;
    }
    return true;
}

void InputField::insertTyped(const std::string& typed) {
    size_t count = utf8::codePointCount(text_);
    // Each character is judged against the text as it grows, and a refused one is dropped while
    // the rest go on. "1.2.3" typed into an empty decimal field gives "1.23".
    for (char32_t c : utf8::decode(typed)) {
        if (count >= static_cast<size_t>(effectiveLimit())) break;
        if (!acceptsChar(c, caret_)) continue;
        std::string e = utf8::encode(c);
        text_.insert(caret_, e);
        caret_ += e.size();
        ++count;
    }
}

void InputField::activate() {
    if (focused_) return;
    if (!isActiveAndEnabled() || !isInteractable()) return;
    TextFocus& focus = engine().local<TextFocus>();
    // The old field finishes first, so its end-of-edit event and deselection come before this
    // field takes the slot.
    if (InputField* other = focus.field; other && other != this) other->deactivate();
    // The focus is recorded before setSelected, so handlers called by the selection change already
    // see this field as focused.
    focused_ = true;
    focus.field = this;
    // Kept so the focus can be given back later without asking the engine, which the destructor
    // depends on.
    focusSlot_ = &focus;
    caret_ = text_.size();
    blinkStart_ = engine().clock().time();
    if (auto* es = engine().get<EventSystem>()) es->setSelected(&gameObject());
}

void InputField::deactivate() {
    if (!focused_) return;
    // Ends the edit before clearing the selection. The onDeselect that follows then finds focused_
    // false and does not notify twice.
    endEdit(true);
    if (auto* es = engine().get<EventSystem>(); es && es->currentSelected() == &gameObject())
        es->setSelected(nullptr);
}

// State is cleared and the slot released before the event, so a listener sees a field that is no
// longer focused.
void InputField::endEdit(bool notify) {
    focused_ = false;
    scrollX_ = 0;
    releaseFocus();
    if (notify) onEndEdit.invoke(text_);
}

void InputField::onPointerClick(PointerEventData& e) {
    // Another handler on the same object may already have claimed this click.
    if (e.used) return;
    activate();
}

// Being selected does not start editing; that takes activate.
void InputField::onSelect() {
    Selectable::onSelect();
}

void InputField::onDeselect() {
    Selectable::onDeselect();
    // This is how a press elsewhere ends the edit: the event system drops the selection and that
    // lands here.
    if (focused_) endEdit(true);
}

void InputField::onDisable() {
    Selectable::onDisable();
    // A disabled field must not keep the keyboard.
    if (focused_) endEdit(true);
}

// Scenes torn down with their engine may skip onDestroy; the focus must not outlive us.
InputField::~InputField() {
    releaseFocus();
}

void InputField::onDestroy() {
    // Gives the focus back without onEndEdit, unlike the other ways out.
    releaseFocus();
    focused_ = false;
}

void InputField::releaseFocus() {
    // Another field may have taken the slot since, so it is cleared just when it still names this
    // one. Calling this twice does no harm.
    if (focusSlot_ && focusSlot_->field == this) focusSlot_->field = nullptr;
    focusSlot_ = nullptr;
}

void InputField::update() {
    Selectable::update();
    // Runs for unfocused fields too, and before this frame's typing, so the label follows an edit
    // at the next update.
    if (Label* l = placeholderLabel.get()) l->setEnabled(text_.empty());
    if (!focused_) return;
    Input* in = engine().get<Input>();
    if (!in) return;
    // Compared at the end, so several edits in one frame make one event, and typing a letter and
    // erasing it at once makes none.
    std::string before = text_;
    bool touched = false;
    if (!in->textTyped().empty()) {
        insertTyped(in->textTyped());
        touched = true;
    }
    if (in->getKeyDown(Key::Backspace) && caret_ > 0) {
        // Removes the whole character before the caret, however many bytes it has.
        size_t p = utf8::prevBoundary(text_, caret_);
        text_.erase(p, caret_ - p);
        caret_ = p;
        touched = true;
    }
    if (in->getKeyDown(Key::Delete) && caret_ < text_.size()) {
        // Removes the character after the caret; the caret itself stays.
        text_.erase(caret_, utf8::nextBoundary(text_, caret_) - caret_);
        touched = true;
    }
    if (in->getKeyDown(Key::Left)) caret_ = utf8::prevBoundary(text_, caret_), touched = true;
    if (in->getKeyDown(Key::Right)) caret_ = utf8::nextBoundary(text_, caret_), touched = true;
    if (in->getKeyDown(Key::Home)) caret_ = 0, touched = true;
    if (in->getKeyDown(Key::End)) caret_ = text_.size(), touched = true;
    // Restarts the blink so the caret is visible right after a key.
    if (touched) blinkStart_ = engine().clock().time();
    if (text_ != before) onValueChanged.invoke(text_);
    // Checked again because an onValueChanged listener may already have ended the edit.
    if (in->getKeyDown(Key::Return) && focused_) deactivate();
}

bool InputField::raycastUi(Vec2 screen) {
    auto* rt = rectOf(&gameObject());
    return rt && rt->containsScreenPoint(screen);
}

std::string InputField::shownPlaceholder() {
    return placeholderMessage.empty() ? placeholder : tr(engine(), placeholderMessage);
}

std::string InputField::shownLimitMessage() {
    return limitMessageKey.empty() ? limitMessage : tr(engine(), limitMessageKey);
}

void InputField::drawUi(UiPaint& p) {
    auto* rt = rectOf(&gameObject());
    if (!rt) return;
    // The same pixels per unit as Graphic::pixelScale, including the press-scale, so padding and
    // font shrink along with the box.
    float px = std::fabs(transform().lossyScale().y) * p.k;
    Rect r = rt->rect();
    Vec3 lo = transform().transformPoint({r.x, r.y, 0}),
         hi = transform().transformPoint({r.x + r.w, r.y + r.h, 0});
    // Sorting the corners keeps the size positive when the object is mirrored.
    Rect box = p.toPainter(
        Rect{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)});
    Rect inner{box.x + padding.left * px, box.y + padding.top * px, box.w - padding.horizontal() * px,
               box.h - padding.vertical() * px};
    // The padding has used up the box, so there is no room to draw in.
    if (inner.w <= 0 || inner.h <= 0) return;

    render::TextStyle style;
    style.font = font;
    style.size = fontSize * px;
    style.halign = render::HAlign::Left;
    style.valign = toVAlign(alignment);
    style.wrap = false;

    // Comes first because it narrows inner, and the text, clip and caret must use what is left.
    drawLimitNote(p, style, inner);
    std::string shown = displayText();
    // Where the caret stands in an empty field; drawTyped replaces it once there is text.
    float textX = inner.x + inner.w * anchorFractionX(alignment);
    // Cuts off scrolled text at the padding. It has to be paired with popClip below, so do not
    // return in between.
    p.painter.pushClip(inner);
    if (shown.empty()) {
        // A separate placeholder label takes over the hint, which would otherwise appear twice.
        const std::string hint = placeholderLabel.get() ? std::string() : shownPlaceholder();
        if (!hint.empty()) {
            render::TextStyle ps = style;
            ps.halign = toHAlign(alignment);
            ps.color = placeholderColor;
            ps.color.a *= p.alpha;
            p.painter.drawText(hint, ps, inner);
        }
    } else {
        textX = drawTyped(p, style, inner, shown);
    }
    if (focused_) drawCaret(p, style, inner, textX, px);
    p.painter.popClip();
}

// A full field says so at its right end; the text keeps the rest of the width.
void InputField::drawLimitNote(UiPaint& p, const render::TextStyle& style, Rect& inner) {
    const std::string note = focused_ && isFull() ? shownLimitMessage() : std::string();
    if (note.empty()) return;
    render::TextStyle ns = style;
    ns.size = style.size * 0.55f;
    ns.halign = render::HAlign::Right;
    ns.valign = render::VAlign::Middle;
    ns.color = placeholderColor;
    ns.color.a *= p.alpha;
    float w = p.painter.measureText(note, ns).x;
    // The note appears if it leaves more than half the width. With inner 200 wide, a 60 wide note
    // and a field font of 20, the note is 11 high and the text keeps 200 - 60 - 5.5 = 134.5.
    if (w > 0 && w < inner.w * 0.5f) {
        p.painter.drawText(note, ns, inner);
        inner.w -= w + ns.size * 0.5f;
    }
}

// Draws the visible part of the text and returns the caret's x in painter pixels. It also fills in
// the colour of the style it was given, which the caller goes on using.
float InputField::drawTyped(UiPaint& p, render::TextStyle& style, Rect inner, const std::string& shown) {
    style.color = textColor;
    style.color.a *= p.alpha;
    // Maps the caret into the masked string: after two characters it stands at byte 6, whatever
    // their length in text_.
    size_t caretShown =
        contentType == ContentType::Password ? utf8::codePointCount(text_.substr(0, caret_)) * 3 : caret_;
    Layout& L = layout_;
    // Whole-string widths are measured again just when the text, caret, size or font changed.
    if (L.shown != shown || L.caret != caretShown || L.size != style.size || L.font != style.font) {
        L.shown = shown;
        L.caret = caretShown;
        L.size = style.size;
        L.font = style.font;
        L.fullW = p.painter.measureText(shown, style).x;
        L.caretX = p.painter.measureText(shown.substr(0, caretShown), style).x;
        // scrollX_ is not negative by the time it is compared, so -1 cannot match and forces a new
        // slice.
        L.scroll = -1; // the slice is chosen again
    }
    float x0;
    if (L.fullW <= inner.w) {
        scrollX_ = 0;
        x0 = inner.x + (inner.w - L.fullW) * anchorFractionX(alignment);
    } else {
        // Scrolls just far enough to show the caret. With text 500 wide, a view of 200 and the
        // caret at 350, the scroll goes from 0 to 150.
        if (L.caretX - scrollX_ > inner.w) scrollX_ = L.caretX - inner.w;
        if (L.caretX - scrollX_ < 0) scrollX_ = L.caretX;
        // Stops an empty gap opening at the right after deletions: if that text shrinks to 320, a
        // scroll of 150 becomes 120.
        scrollX_ = std::clamp(scrollX_, 0.f, L.fullW - inner.w);
        x0 = inner.x - scrollX_;
    }
    // Scrolling or a resized box needs another slice even when the text is the same.
    if (L.scroll != scrollX_ || L.width != inner.w) chooseSlice(p.painter, style, inner, shown);
    std::string slice = shown.substr(L.from, L.to - L.from);
    style.editing = focused_;
    float sliceW = p.painter.measureText(slice, style).x;
    p.painter.drawText(slice, style, Rect{x0 + L.fromX, inner.y, sliceW + style.size, inner.h});
    return x0 + L.caretX;
}

void InputField::chooseSlice(render::Painter& painter, const render::TextStyle& style, Rect inner,
                             const std::string& shown) {
    Layout& L = layout_;
    L.scroll = scrollX_;
    L.width = inner.w;
    if (L.fullW <= inner.w) {
        L.from = 0, L.to = shown.size(), L.fromX = 0;
        return;
    }
    // Only the part in view (and a few letters either side, so letters that join are shaped as
    // usual) is drawn; the rest is never turned into pixels.
    auto widthTo = [&](size_t byte) { return painter.measureText(shown.substr(0, byte), style).x; };
    // The offsets where the text may be cut, ending with its full length, so a slice does not
    // split a character.
    std::vector<size_t> boundaries;
    for (size_t i = 0; i < shown.size(); i = utf8::nextBoundary(shown, i))
        boundaries.push_back(i);
    boundaries.push_back(shown.size());
    // Last boundary whose left edge is at or before `x` (binary search on widths).
    auto lastAtOrBefore = [&](float x) {
        size_t lo = 0, hi = boundaries.size() - 1;
        while (lo < hi) {
            // Rounded up because lo = mid must make progress; rounding down would loop forever
            // once hi is lo + 1. The search takes widths to grow with the length of the prefix.
            size_t mid = (lo + hi + 1) / 2;
            if (widthTo(boundaries[mid]) <= x)
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo;
    };
    constexpr size_t kContext = 4;
    size_t a = lastAtOrBefore(scrollX_);
    // One further, to take in the letter that the right edge cuts through.
    size_t b = lastAtOrBefore(scrollX_ + inner.w) + 1;
    // The offsets are unsigned, so compare before subtracting. With a view from boundary 10 to 19
    // in 30 letters, the slice runs from 6 to 24.
    a = a > kContext ? a - kContext : 0;
    b = std::min(boundaries.size() - 1, b + kContext);
    L.from = boundaries[a];
    L.to = boundaries[b];
    // The width of the skipped part puts the slice where it would stand in the full text.
    L.fromX = L.from == 0 ? 0 : widthTo(L.from);
}

void InputField::drawCaret(UiPaint& p, const render::TextStyle& style, Rect inner, float textX, float px) {
    // The rate is blinks per second: 2 gives a period of 0.5 s, shown for 0.25 and hidden for
    // 0.25. Zero or less keeps the caret steady.
    double period = caretBlinkRate > 0 ? 1.0 / caretBlinkRate : 0;
    double since = engine().clock().time() - blinkStart_;
    bool visible = period <= 0 || std::fmod(since, period) < period * 0.5;
    // An idle window still wakes for the next blink.
    if (period > 0) {
        double half = period * 0.5;
        // Asks for the next change of visibility: 0.6 s after the start, with half periods of
        // 0.25, that is 0.75. It must stay ahead of the return below, or a hidden caret would not
        // ask for the frame that shows it again.
        engine().requestFrameAt(blinkStart_ + (std::floor(since / half) + 1) * half);
    }
    if (!visible) return;
    float h = std::min(inner.h, style.size * 1.15f);
    float cy = style.valign == render::VAlign::Top      ? inner.y + h / 2
               : style.valign == render::VAlign::Bottom ? inner.y + inner.h - h / 2
                                                        : inner.y + inner.h / 2;
    // At least one pixel wide, so a small scale does not make the caret vanish.
    float w = std::max(1.f, caretWidth * px);
    Color cc = caretColor;
    cc.a *= p.alpha;
    p.painter.fillRect({textX - w / 2, cy - h / 2, w, h}, cc);
}

} // namespace slate::ui
