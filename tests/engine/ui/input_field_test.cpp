#include "ui_rig.h"

using namespace uitest;

namespace {

struct Form {
    // Declared before the rig: the field reports its end of editing while the rig shuts down.
    std::vector<std::string> changes, ends;
    Rig rig;
    InputField* field;
    Button* other;

    Form() {
        RectTransform* rt =
            rig.rect("Name", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {600, 100});
        rt->gameObject().addComponent<RoundedRect>();
        field = rt->gameObject().addComponent<InputField>();
        field->onValueChanged.addListener([this](std::string s) { changes.push_back(s); });
        field->onEndEdit.addListener([this](std::string s) { ends.push_back(s); });
        other = rig.button("Send", nullptr, {0, -300});
        other->gameObject().getComponent<Image>()->sprite = "pictures/send.png";
        rig.step();
    }
    void focus() { rig.tap({540, 1160}); }
    void type(const std::string& t) {
        rig.input->text(t);
        rig.step();
    }
    void key(Key k, int times = 1) {
        for (int i = 0; i < times; ++i) {
            rig.input->keyDown(k);
            rig.step();
        }
    }
};

} // namespace

TEST(InputField, ClickFocusesAndTypingEditsAtTheCaret) {
    Form f;
    EXPECT_FALSE(EventSystem::wantsTextInput(f.rig.engine));
    f.type("ignored"); // not focused yet
    EXPECT_EQ(f.field->text(), "");
    f.focus();
    EXPECT_TRUE(f.field->isFocused());
    EXPECT_TRUE(EventSystem::wantsTextInput(f.rig.engine));
    EXPECT_EQ(f.rig.events->currentSelected(), &f.field->gameObject());

    f.type("Asha");
    EXPECT_EQ(f.field->text(), "Asha");
    f.key(Key::Left, 2);
    f.type("r");
    EXPECT_EQ(f.field->text(), "Asrha");
    f.key(Key::Delete);
    EXPECT_EQ(f.field->text(), "Asra");
    f.key(Key::Home);
    f.key(Key::Backspace); // nothing before the caret
    f.type("M");
    f.key(Key::End);
    f.type("!");
    EXPECT_EQ(f.field->text(), "MAsra!");
    // One notification per frame that changed the text.
    EXPECT_EQ(f.changes, (std::vector<std::string>{"Asha", "Asrha", "Asra", "MAsra", "MAsra!"}));
    EXPECT_TRUE(f.ends.empty());
}

TEST(InputField, BackspaceRemovesOneCodePointOfDevanagari) {
    Form f;
    f.focus();
    f.type("\u0915\u093F"); // कि: the letter KA and the vowel sign I
    EXPECT_EQ(f.field->text(), "\u0915\u093F");
    f.key(Key::Backspace);
    EXPECT_EQ(f.field->text(), "\u0915");
    f.key(Key::Backspace);
    EXPECT_EQ(f.field->text(), "");
    f.type("\u0905\u0906\u0907"); // अआइ
    f.key(Key::Left);
    f.key(Key::Backspace);
    EXPECT_EQ(f.field->text(), "\u0905\u0907");
    EXPECT_EQ(f.field->caretIndex(), 3u);
    f.key(Key::Delete);
    EXPECT_EQ(f.field->text(), "\u0905");
}

TEST(InputField, CharacterLimitCountsCodePoints) {
    Form f;
    f.field->characterLimit = 3;
    f.focus();
    f.type("\u0915\u0916\u0917\u0918"); // four letters pasted at once
    EXPECT_EQ(f.field->text(), "\u0915\u0916\u0917");
    f.type("x");
    EXPECT_EQ(f.field->text(), "\u0915\u0916\u0917");
    f.field->setText("abcdef");
    EXPECT_EQ(f.field->text(), "abc");
}

TEST(InputField, ContentTypesFilterTypedCharacters) {
    struct Case {
        ContentType type;
        std::string typed, expected;
    };
    const Case cases[] = {
        {ContentType::Standard, "a1 -", "a1 -"},
        {ContentType::IntegerNumber, "-12-3a4", "-1234"},
        {ContentType::DecimalNumber, "3.1.4", "3.14"},
        {ContentType::Phone, "+91 98-76x", "+919876"},
        {ContentType::Alphanumeric, "ab 12_\u0915", "ab12"},
        {ContentType::Name, "Ria 2 O'Neil\u0915", "Ria  O'Neil\u0915"},
        {ContentType::EmailAddress, "a b@c.in", "ab@c.in"},
    };
    for (const Case& c : cases) {
        Form f;
        f.field->contentType = c.type;
        f.focus();
        f.type(c.typed);
        EXPECT_EQ(f.field->text(), c.expected) << "type " << int(c.type);
    }
    Form p;
    p.field->contentType = ContentType::Password;
    p.field->setText("\u0915ab");
    EXPECT_EQ(p.field->displayText(), "\u2022\u2022\u2022");
}

// A change handler that filters the text by setting it again (a phone number keeping only
// digits): the second notification sees no change and stops.
TEST(InputField, SetTextNotifiesOnlyRealChangesEvenFromAListener) {
    Form f;
    int calls = 0;
    f.field->onValueChanged.addListener([&](std::string s) {
        ++calls;
        std::string digits;
        for (char ch : s)
            if (ch >= '0' && ch <= '9') digits += ch;
        if (digits.size() > 10) digits.resize(10);
        f.field->setText(digits);
    });
    f.focus();
    f.type("98-7 6a54321099");
    EXPECT_EQ(f.field->text(), "9876543210");
    EXPECT_EQ(calls, 2); // the typed text, then the filtered one
    f.field->setText("9876543210");
    EXPECT_EQ(calls, 2);
    f.field->setText("");
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(f.field->text(), "");
}

TEST(InputField, EditEndsOnReturnOnAPressElsewhereAndWhenHidden) {
    Form f;
    f.focus();
    f.type("Ravi");
    f.key(Key::Return);
    EXPECT_FALSE(f.field->isFocused());
    EXPECT_FALSE(EventSystem::wantsTextInput(f.rig.engine));
    EXPECT_EQ(f.ends, (std::vector<std::string>{"Ravi"}));
    EXPECT_EQ(f.rig.events->currentSelected(), nullptr);

    f.focus();
    f.rig.tap({540, 660}); // the Send button
    EXPECT_FALSE(f.field->isFocused());
    EXPECT_EQ(f.ends.size(), 2u);
    EXPECT_EQ(f.rig.events->currentSelected(), &f.other->gameObject());

    f.focus();
    f.field->gameObject().setActive(false);
    EXPECT_FALSE(EventSystem::wantsTextInput(f.rig.engine));
    EXPECT_EQ(f.ends.size(), 3u);

    f.field->gameObject().setActive(true);
    f.field->interactable = false;
    f.focus();
    EXPECT_FALSE(f.field->isFocused());
}

TEST(InputField, DestroyedFieldReleasesTextInput) {
    Form f;
    f.focus();
    ASSERT_TRUE(EventSystem::wantsTextInput(f.rig.engine));
    f.rig.scene->destroy(&f.field->gameObject());
    f.rig.step();
    EXPECT_FALSE(EventSystem::wantsTextInput(f.rig.engine));
    EXPECT_EQ(EventSystem::focusedInputField(f.rig.engine), nullptr);
}

TEST(InputField, DrawsTextPlaceholderAndABlinkingCaret) {
    Form f;
    f.field->placeholder = "Child's name";
    f.field->fontSize = 40;
    auto ops = drawCanvas(f.rig, 1080, 1920);
    auto texts = [](const std::vector<Op>& v) {
        std::vector<Op> t;
        for (auto& o : v)
            if (o.kind == "text") t.push_back(o);
        return t;
    };
    ASSERT_EQ(texts(ops).size(), 1u);
    EXPECT_EQ(texts(ops)[0].what, "Child's name");

    f.focus();
    f.type("abcd");
    f.key(Key::Left); // caret after "abc"
    ops = drawCanvas(f.rig, 1080, 1920);
    ASSERT_EQ(texts(ops).size(), 1u);
    Op text = texts(ops)[0];
    EXPECT_EQ(text.what, "abcd");
    // The field is 600 wide at x 240; padding 20; the recording painter gives 20 px a letter.
    EXPECT_FLOAT_EQ(text.rect.x, 260);
    std::vector<Op> carets;
    for (auto& o : ops)
        if (o.kind == "fillRect") carets.push_back(o);
    ASSERT_EQ(carets.size(), 1u);
    EXPECT_NEAR(carets[0].rect.x + carets[0].rect.w / 2, 260 + 60, 0.01f);
    // Half a blink later the caret is off.
    f.rig.step(36);
    ops = drawCanvas(f.rig, 1080, 1920);
    int shown = 0;
    for (auto& o : ops)
        shown += o.kind == "fillRect";
    EXPECT_EQ(shown, 0);
}

TEST(InputField, LongTextScrollsToKeepTheCaretInside) {
    Form f;
    f.focus();
    f.type(std::string(40, 'm')); // 800 px of text in a 560 px box
    auto ops = drawCanvas(f.rig, 1080, 1920);
    Op text{}, caret{};
    for (auto& o : ops) {
        if (o.kind == "text") text = o;
        if (o.kind == "fillRect") caret = o;
    }
    // Only what is in view (and four letters of context before it) is drawn, at its place in
    // the scrolled line: letters 8..39 from x = 260 - 240 + 8 * 20.
    EXPECT_EQ(text.what, std::string(32, 'm'));
    EXPECT_FLOAT_EQ(text.rect.x, 260 - 240 + 160);
    EXPECT_NEAR(caret.rect.x + caret.rect.w / 2, 260 + 560, 0.01f);
    // Background first, then the text and caret inside a clip, then the next control.
    std::vector<std::string> kinds;
    for (auto& o : ops)
        kinds.push_back(o.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"roundRect", "push", "text", "fillRect", "pop", "image"}));
}

TEST(InputField, ALongTextIsDrawnOnlyWhereItShowsAndAFullFieldSaysSo) {
    Form f;
    ASSERT_EQ(f.field->characterLimit, 0);
    EXPECT_EQ(f.field->effectiveLimit(), InputField::kDefaultCharacterLimit);
    f.focus();
    auto textsOf = [](const std::vector<Op>& ops) {
        std::vector<std::string> t;
        for (auto& o : ops)
            if (o.kind == "text") t.push_back(o.what);
        return t;
    };
    std::string typed;
    for (int i = 0; i < InputField::kDefaultCharacterLimit / 100; ++i) {
        std::string chunk;
        for (int k = 0; k < 100; ++k)
            chunk += static_cast<char>('a' + (i + k) % 26);
        typed += chunk;
        f.type(chunk);
        // 560 px of box at 20 px a letter: 28 letters in view, at most 4 + 1 more either side.
        for (const std::string& t : textsOf(drawCanvas(f.rig, 1080, 1920)))
            if (t != f.field->limitMessage) {
                EXPECT_LE(t.size(), 38u) << "drew " << t.size() << " letters";
            }
    }
    EXPECT_EQ(f.field->text(), typed);
    EXPECT_TRUE(f.field->isFull());
    auto shown = textsOf(drawCanvas(f.rig, 1080, 1920));
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Full"), shown.end());
    // The end of the text is what shows; the caret stays at the end.
    EXPECT_EQ(shown.back(), typed.substr(typed.size() - shown.back().size()));

    f.type("more");
    EXPECT_EQ(f.field->text(), typed);
    f.key(Key::Backspace);
    EXPECT_FALSE(f.field->isFull());
    shown = textsOf(drawCanvas(f.rig, 1080, 1920));
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "Full"), shown.end());
    // Going home shows the start.
    f.key(Key::Home);
    shown = textsOf(drawCanvas(f.rig, 1080, 1920));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), typed.substr(0, shown.back().size()));
    // setText keeps to the limit too.
    f.field->setText(std::string(5000, 'z'));
    EXPECT_EQ(f.field->text().size(), static_cast<size_t>(InputField::kDefaultCharacterLimit));
}
