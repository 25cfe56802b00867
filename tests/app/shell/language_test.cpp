// The grown-ups' language: the switch on the first screen and the class choice changes every
// catalogue text at once and is remembered across a relaunch; with Hindi chosen no grown-ups'
// screen shows an English word, and every text fits its box in portrait and landscape.
#include "support/scene_fixture.h"
#include "support/shipped_content.h"

#include "engine/core/messages.h"
#include "engine/platform/offline.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <set>

namespace {

using slate::testing::FixtureOptions;
using slate::testing::SceneFixture;

// Taps the middle of the object's box. The box counts y from the bottom and the tap from the top,
// so y is flipped: in a window 1920 high, a box at y 100 with height 200 is tapped at 1920 - 200 =
// 1720. A missing object or transform returns false, which lets the caller's ASSERT_TRUE stop the
// test.
bool tapObject(SceneFixture& f, slate::GameObject* obj) {
    if (!obj) return false;
    auto* rt = obj->getComponent<slate::ui::RectTransform>();
    if (!rt) return false;
    slate::Rect r = rt->worldRect(); // pixels, origin bottom-left
    f.tap(r.x + r.w / 2, static_cast<float>(f.height()) - (r.y + r.h / 2));
    return true;
}

// A missing label gives a marker text instead of a crash. The marker holds Latin letters and the
// path, so it also fails the checks for Hindi text and names the label in the failure.
std::string shown(SceneFixture& f, const std::string& path) {
    auto* obj = f.scene().find(path);
    auto* l = obj ? obj->getComponent<slate::ui::Label>() : nullptr;
    return l ? l->shownText() : "<no label at " + path + ">";
}

// Reads the mark's own flag, not whether its parents are shown. The loaded scene must have the
// language switch.
bool ticked(SceneFixture& f, const std::string& pill) {
    return f.scene().find("Canvas/Language/" + pill + "/Mark")->activeSelf();
}

TEST(LanguageSwitch, ATapOnHindiChangesTheScreenAtOnceAndARelaunchKeepsIt) {
    for (const char* sceneName : {"Start", "ClassSelection"}) {
        SCOPED_TRACE(sceneName);
        SceneFixture f;
        f.prefs().setInt("RegistrationCompleted", 0);
        ASSERT_TRUE(f.load(sceneName));
        f.steps(3);
        const std::string heading =
            std::string(sceneName) == "Start" ? "Canvas/Layout/Welcome/Hello" : "Canvas/Title/Text";
        // Kept as the reference for both directions: the heading must differ from it in Hindi and
        // equal it again at the end, after the relaunch.
        const std::string english = shown(f, heading);
        EXPECT_TRUE(ticked(f, "EN"));
        EXPECT_FALSE(ticked(f, "HI"));

        ASSERT_TRUE(tapObject(f, f.scene().find("Canvas/Language/HI")));
        f.steps(2);
        // The tap alone must change nothing; the language follows only once the adult gate has
        // been answered.
        EXPECT_EQ(slate::messages(f.engine()).language(), "en") << "the language is a grown-up's setting";
        ASSERT_TRUE(f.answerAdultGate());
        EXPECT_EQ(slate::messages(f.engine()).language(), "hi");
        // Two checks, because either alone could pass wrongly: a Hindi table that repeats the
        // English text would satisfy the catalogue comparison, and any wrong text would satisfy
        // this one.
        EXPECT_NE(shown(f, heading), english);
        EXPECT_EQ(shown(f, heading),
                  slate::tr(f.engine(), std::string(sceneName) == "Start" ? "start.hello" : "classes.title"));
        EXPECT_TRUE(ticked(f, "HI"));
        EXPECT_FALSE(ticked(f, "EN"));

        // Nothing sets the language between the relaunch and the checks, so "hi" can only come
        // from what was saved.
        f.relaunch();
        ASSERT_TRUE(f.load(sceneName));
        f.steps(3);
        EXPECT_EQ(slate::messages(f.engine()).language(), "hi");
        EXPECT_TRUE(ticked(f, "HI"));

        ASSERT_TRUE(tapObject(f, f.scene().find("Canvas/Language/EN")));
        f.steps(2);
        ASSERT_TRUE(f.answerAdultGate());
        EXPECT_EQ(shown(f, heading), english);
    }
}

// Every screen a parent or teacher reads. A new one belongs here.
const char* const kGrownUpScenes[] = {"Start",        "ClassSelection", "PhoneLogin",   "LoginNew",
                                      "StudentForm",  "BooksFeedback",  "QuizFeedback", "Children",
                                      "WhoIsPlaying", "TracingOptions", "OfflineUse"};

// Looks for ASCII letters only. In UTF-8 each byte of a Hindi letter is 0x80 or above and cannot
// match, while digits and punctuation are let through.
bool hasLatinLetter(const std::string& text) {
    for (unsigned char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return false;
}

std::string pathOf(slate::GameObject* o) {
    std::string p = o->name();
    for (auto* t = o->transform().parent(); t; t = t->transform().parent())
        p = t->name() + "/" + p;
    return p;
}

template <class T> std::vector<T*> everyComponent(SceneFixture& f) {
    std::vector<T*> out;
    // The true asks for components on inactive objects as well, so a caller that wants only
    // visible ones must filter them itself, as cutOff does.
    for (auto* root : f.scene().roots())
        for (auto* c : root->getComponentsInChildren<T>(true))
            out.push_back(c);
    return out;
}

// What the grown-ups' screens show (active or not: a panel shown later counts too) that has
// Latin letters in it. The name of the language "English" on its own button is the one exception.
std::vector<std::string> englishLeft(SceneFixture& f) {
    std::vector<std::string> found;
    for (auto* l : everyComponent<slate::ui::Label>(f)) {
        // rfind with position 0 is a prefix test. The exception goes by message key and not by
        // text, so the word "English" under another key is still reported.
        if (l->message.rfind("language.", 0) == 0) continue;
        const std::string& t = l->shownText();
        if (hasLatinLetter(t)) found.push_back(pathOf(&l->gameObject()) + ": \"" + t + "\"");
    }
    for (auto* i : everyComponent<slate::ui::InputField>(f)) {
        // One field can add two entries with the same path; the quoted text tells the placeholder
        // from the limit message.
        for (const std::string& t : {i->shownPlaceholder(), i->shownLimitMessage()})
            if (hasLatinLetter(t)) found.push_back(pathOf(&i->gameObject()) + " (field): \"" + t + "\"");
    }
    return found;
}

// Labels on screen whose text, at the size the label draws it (shrunk as far as bestFit lets it),
// is wider or taller than the label's box.
std::vector<std::string> cutOff(SceneFixture& f) {
    // The final comparison leaves some slack: 2 pixels in width, and in height a quarter of the
    // font size, so 10 pixels for text drawn at size 40.
    std::vector<std::string> found;
    auto* renderer = f.renderer();
    // Without a renderer there is no painter to measure with, and the list is empty just as when
    // every text fits.
    if (!renderer) return found;
    for (auto* l : everyComponent<slate::ui::Label>(f)) {
        // Only visible labels are measured, unlike in englishLeft. Texts on hidden panels are
        // reached through showEachPanel.
        if (!l->gameObject().activeInHierarchy() || !l->enabled()) continue;
        auto* rt = l->getComponent<slate::ui::RectTransform>();
        const std::string& t = l->shownText();
        // A width of 0 has to be skipped here, since the next step divides by it.
        if (!rt || t.empty() || rt->rect().w <= 0) continue;
        slate::Rect box = rt->worldRect();
        // Pixels per layout unit: a label 360 units wide that covers 540 pixels gives 1.5, and a
        // minFontSize of 20 then becomes 30 pixels.
        float px = box.w / rt->rect().w;
        auto style = l->textStyle(px, l->color);
        const float smallest = std::max(1.f, l->minFontSize * px);
        // A wrapping label is measured within the box's width, so too much text shows as extra
        // height; 0 stands for no wrapping, where it shows as extra width.
        slate::Vec2 m = renderer->painter().measureText(t, style, l->wrap ? box.w : 0);
        // Each round takes a tenth off the size, 40 to 36 to 32.4, until the text fits or the
        // smallest size is reached. Since 0.9 to the power 24 is about 0.08, the limit of 24
        // rounds matters only when the smallest size is below about 8% of the first.
        for (int i = 0; l->bestFit && i < 24 && style.size > smallest; ++i) {
            if (m.x <= box.w + 0.5f && m.y <= box.h + 0.5f) break;
            // The max keeps the last step from going under the floor: with a smallest size of 33,
            // 36 goes to 33 and not to 32.4.
            style.size = std::max(smallest, style.size * 0.9f);
            m = renderer->painter().measureText(t, style, l->wrap ? box.w : 0);
        }
        // A few pixels of a line's descent past the box are not a cut-off letter.
        if (m.x > box.w + 2 || m.y > box.h + style.size * 0.25f)
            found.push_back(pathOf(&l->gameObject()) + ": \"" + t + "\" needs " + std::to_string(int(m.x)) +
                            "x" + std::to_string(int(m.y)) + " in " + std::to_string(int(box.w)) + "x" +
                            std::to_string(int(box.h)));
    }
    return found;
}

// An empty list gives an empty string, so comparing the result with "" both makes the check and
// prints each offender on a line of its own when it fails.
std::string lines(const std::vector<std::string>& v) {
    std::string out;
    for (auto& s : v)
        out += "\n  " + s;
    return out;
}

// Every panel of the screen in turn, so that texts of panels shown later are drawn too.
void showEachPanel(SceneFixture& f, const std::function<void()>& check) {
    // The screen is checked first as it opened. One that has none of the panels below gets only
    // this check.
    check();
    for (const char* panel :
         {"Canvas/Layout/Cards/Registration", "Canvas/Card/LoginPanel", "Canvas/Card/SignedInPanel"}) {
        auto* p = f.scene().find(panel);
        if (!p) continue;
        // This also hides the wanted panel itself when its name contains "Panel", so it has to be
        // switched on after the loop and not before.
        for (auto* sibling : p->transform().parent()->transform().children())
            if (sibling->name().find("Panel") != std::string::npos) sibling->setActive(false);
        // Registration and Consent lack "Panel" in their names, so the loop above leaves them
        // alone and Consent is hidden by hand.
        if (std::string(panel).find("Registration") != std::string::npos)
            f.scene().find("Canvas/Layout/Cards/Consent")->setActive(false);
        p->setActive(true);
        f.steps(2);
        check();
    }
}

TEST(HindiScreens, NoGrownUpsScreenShowsAnEnglishWordOrACutOffText) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}, std::pair{1080, 2400}}) {
        for (const char* scene : kGrownUpScenes) {
            SCOPED_TRACE(std::string(scene) + " " + std::to_string(w) + "x" + std::to_string(h));
            FixtureOptions o;
            o.width = w;
            o.height = h;
            SceneFixture f(o);
            // Set before the load, so that the screen builds its texts in Hindi from the start.
            f.prefs().setString(slate::Messages::kPreferenceKey, "hi");
            ASSERT_TRUE(f.load(scene));
            f.steps(20);
            // A screen that moved on to another during the 20 frames would have the wrong texts
            // checked under its name.
            ASSERT_EQ(f.engine().activeSceneName(), scene);
            showEachPanel(f, [&] {
                EXPECT_EQ(lines(englishLeft(f)), "");
                EXPECT_EQ(lines(cutOff(f)), "");
            });
        }
    }
}

// The offline screen as the page shows it, with its longest texts (the desktop says less and
// has no setting): nothing cut off in either language, and no English in Hindi.
TEST(HindiScreens, TheOfflineScreenInThePageFitsInBothLanguages) {
    // Stands in for the page's keeper with a fixed state: 18 of 20 packages and 31.4 million bytes
    // still to fetch, on a metered connection.
    struct Page : slate::platform::OfflineKeeper {
        slate::platform::OfflineState state() const override {
            slate::platform::OfflineState s;
            s.kept = slate::platform::OfflineState::Kept::MayBeCleared;
            s.packagesLeft = 18;
            s.packagesTotal = 20;
            s.bytesLeft = 31'400'000;
            s.metered = true;
            return s;
        }
        void keepEverythingChanged(bool) override {}
    };
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}, std::pair{1080, 2400}}) {
        for (const char* language : {"en", "hi"}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(w) + "x" + std::to_string(h));
            FixtureOptions o;
            o.width = w;
            o.height = h;
            SceneFixture f(o);
            f.prefs().setString(slate::Messages::kPreferenceKey, language);
            // Added before the load, so that it is in place when the screen first asks for the
            // state. The engine owns it from here on.
            f.engine().add(std::make_unique<Page>());
            ASSERT_TRUE(f.load("OfflineUse"));
            f.steps(20);
            // The desktop has no such setting, so its presence shows that the screen really uses
            // the Page above.
            ASSERT_TRUE(f.scene().find("Canvas/Page/Viewport/Content/KeepSetting")->activeInHierarchy());
            EXPECT_EQ(lines(cutOff(f)), "");
            // English texts are Latin by nature, so in English only the fit is checked.
            if (std::string(language) == "hi") {
                EXPECT_EQ(lines(englishLeft(f)), "");
            }
        }
    }
}

// Messages that code puts on screen after an action: in Hindi as well.
TEST(HindiScreens, StatusMessagesAfterAnActionAreHindi) {
    struct Case {
        const char* scene;
        const char* button;
        const char* status;
    };
    const Case cases[] = {
        {"LoginNew", "Canvas/Card/EntryPanel/SaveButton", "Canvas/Card/Status"},
        {"BooksFeedback", "Canvas/Card/SendButton", "Canvas/Card/Status"},
        {"QuizFeedback", "Canvas/Card/SendButton", "Canvas/Card/Status"},
        {"StudentForm", "Canvas/Card/SendButton", "Canvas/Card/ErrorText"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        SceneFixture f;
        f.prefs().setString(slate::Messages::kPreferenceKey, "hi");
        ASSERT_TRUE(f.load(c.scene));
        f.steps(20);
        if (auto* b = f.scene().find(c.button)->getComponent<slate::ui::Button>()) {
            // Nothing has been filled in, so the message is the one the screen gives for its form
            // as it opens. click() goes to the button directly, whatever its place on screen.
            b->click();
        }
        f.steps(5);
        const std::string status = shown(f, c.status);
        EXPECT_FALSE(status.empty());
        EXPECT_FALSE(hasLatinLetter(status)) << status;
    }
}

TEST(MessageTables, EveryLanguageHasEveryKeyAndTheSamePlaceholders) {
    auto read = [](const std::string& code) {
        std::ifstream in(std::string(SLATE_CONTENT_DIR) + "/messages/" + code + ".json");
        std::vector<std::string> errors;
        // The extra parentheses around the first iterator are needed: without them C++ would read
        // the line as the declaration of a function.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto t = slate::Messages::parse(text, code, errors);
        EXPECT_TRUE(errors.empty()) << code;
        return t;
    };
    auto placeholders = [](const std::string& t) {
        // A multiset ignores order, as Hindi may place the words differently, but it still counts
        // repeats: a text that uses {n} twice needs it twice in the translation.
        std::multiset<std::string> out;
        // In "Hi {name}!" the braces are at 3 and 8, so the length is 8 - 3 + 1 = 6 and the piece
        // is "{name}", braces included.
        for (size_t i = t.find('{'); i != std::string::npos; i = t.find('{', i + 1))
            out.insert(t.substr(i, t.find('}', i) - i + 1));
        return out;
    };
    auto english = read("en");
    // Everything below runs over the English keys, so an empty table would let the test pass
    // without comparing anything.
    ASSERT_FALSE(english.empty());
    for (const auto& code : slate::Messages::languages()) {
        auto table = read(code);
        for (const auto& [key, text] : english) {
            auto it = table.find(key);
            if (it == table.end()) {
                ADD_FAILURE() << code << " has no text for " << key;
                // Goes on to the next key, so that one run lists all the missing ones and the end
                // iterator is not dereferenced below.
                continue;
            }
            EXPECT_EQ(placeholders(it->second), placeholders(text)) << code << " " << key;
            if (code == "hi" && key.rfind("language.", 0) != 0) {
                EXPECT_FALSE(hasLatinLetter(it->second)) << key << ": " << it->second;
            }
        }
        // The other direction: together with the loop above it makes the two sets of keys equal,
        // so a key dropped from English cannot linger in a translation.
        for (const auto& [key, text] : table)
            EXPECT_TRUE(english.count(key)) << code << " has " << key << ", which English does not";
    }
}

} // namespace
