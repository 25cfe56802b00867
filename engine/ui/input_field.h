#pragma once
// Single-line text input. A click focuses it (EventSystem::wantsTextInput(engine) turns true, so the
// platform switches text input on); while focused it takes the text typed each frame
// (Input::textTyped()) and the keys Backspace, Delete, Left, Right, Home and End, and draws a
// blinking caret. Return, a press elsewhere, or hiding it ends the edit.
//
// Text is UTF-8 and edited by code point: Backspace removes one code point, so "कि"
// becomes "क" and "क" becomes "". characterLimit counts code points; 0 means the default of
// kDefaultCharacterLimit, so no field grows without end. While a focused field is full it says
// so (`limitMessage`, small, at its right end) and refuses more.
//
// onValueChanged(text) fires after every change, typed or set from code; setText() fires it
// only when the text really changes, and a listener may call setText() again (the second
// call sees no change and stays quiet). onEndEdit(text) fires once when a focused edit ends.
//
// The field draws its own text, placeholder and caret inside its rectangle minus padding, and
// only the part of a long text that is in view;
// give it an Image or RoundedRect on the same object for a background. `placeholderLabel`
// (a Label, usually a child) is shown instead of the own placeholder text when set.
#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_types.h"

#include <string>

namespace slate::ui {

class Label;
struct TextFocus;

class InputField : public Selectable, public PointerClickHandler, public UiElement {
  public:
    std::string placeholder;        // own placeholder text, shown while the text is empty
    std::string placeholderMessage; // or a key of the message catalogue for it (follows the language)
    Handle<Label> placeholderLabel; // or a label shown while the text is empty
    int characterLimit = 0;
    std::string limitMessage = "Full";
    std::string limitMessageKey; // a catalogue key for limitMessage, when set
    ContentType contentType = ContentType::Standard;
    std::string font = "fonts/Andika-Bold.ttf";
    float fontSize = 40; // reference pixels
    Color textColor = Color::rgb255(40, 40, 48);
    Color placeholderColor{0.45f, 0.45f, 0.5f, 0.8f};
    TextAnchor alignment = TextAnchor::MiddleLeft;
    RectOffset padding{20, 20, 6, 6};
    Color caretColor = Color::rgb255(40, 40, 48);
    float caretWidth = 3;         // reference pixels
    float caretBlinkRate = 0.85f; // blinks per second; 0 = steady
    bool raycastTarget = true;

    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    InputField() {
        pressScale = 1;
        selectedColor = Color::white(); // the field shows its focus by the caret
    }
    ~InputField() override;
    static void reflect(TypeBuilder<InputField>& t);

    static constexpr int kDefaultCharacterLimit = 2000;
    // The limit in force (characterLimit, or the default).
    int effectiveLimit() const { return characterLimit > 0 ? characterLimit : kDefaultCharacterLimit; }
    bool isFull() const;

    const std::string& text() const { return text_; }
    // Replaces the text (cut to characterLimit; contentType is not applied). Fires
    // onValueChanged when the result differs from the current text. The caret goes to the end.
    void setText(const std::string& t);

    bool isFocused() const { return focused_; }
    // Takes / gives up the focus from code (also selects / deselects it).
    void activate();
    void deactivate();
    // Caret as a byte offset into text() (always on a code point boundary).
    size_t caretIndex() const { return caret_; }
    void setCaretIndex(size_t i);

    // The text as shown (Password: one bullet per code point).
    std::string displayText() const;
    // The own placeholder and the full-field note as shown (catalogue texts in the language shown).
    std::string shownPlaceholder();
    std::string shownLimitMessage();
    // Would `c` (one code point) be accepted at byte offset `at` of the current text?
    bool acceptsChar(char32_t c, size_t at) const;

    // Selectable / events
    void onPointerClick(PointerEventData& e) override;
    void onSelect() override;
    void onDeselect() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;

    // UiElement
    void drawUi(UiPaint& paint) override;
    bool isRaycastTarget() const override { return raycastTarget; }
    bool raycastUi(Vec2 screen) override;

  private:
    // The parts of drawUi: the full-field note (narrowing `inner`), the typed text (returns the
    // caret's x), the slice of a long text in view, and the blinking caret.
    void drawLimitNote(UiPaint& p, const render::TextStyle& style, Rect& inner);
    float drawTyped(UiPaint& p, render::TextStyle& style, Rect inner, const std::string& shown);
    void chooseSlice(render::Painter& painter, const render::TextStyle& style, Rect inner,
                     const std::string& shown);
    void drawCaret(UiPaint& p, const render::TextStyle& style, Rect inner, float textX, float px);
    void endEdit(bool notify);
    void changed(const std::string& before);
    void insertTyped(const std::string& utf8);

    std::string text_;
    size_t caret_ = 0;
    bool focused_ = false;
    TextFocus* focusSlot_ = nullptr; // the engine's focus record while this field holds it
    void releaseFocus();
    double blinkStart_ = 0;
    float scrollX_ = 0; // painter pixels the text is shifted left to keep the caret in view

    // Widths of the shown text, kept until the text, the caret or the type size changes, so an
    // idle field measures nothing and a long one is measured once per edit.
    struct Layout {
        std::string shown, font;
        size_t caret = 0;
        float size = 0;
        float fullW = 0, caretX = 0;
        // The slice drawn: code-point-aligned byte range of `shown`, and its x offset.
        size_t from = 0, to = 0;
        float fromX = 0, scroll = -1, width = -1;
    } layout_;
};

namespace utf8 {
// Byte offset of the code point before / after `i` (0 / size at the ends).
size_t prevBoundary(const std::string& s, size_t i);
size_t nextBoundary(const std::string& s, size_t i);
size_t codePointCount(const std::string& s);
// Decodes the code points of a string (invalid bytes become U+FFFD).
std::u32string decode(const std::string& s);
std::string encode(char32_t c);
} // namespace utf8

} // namespace slate::ui
