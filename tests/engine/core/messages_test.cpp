/*
 * Launches engines on a temporary content folder with an English and a Hindi table and checks
 * which text each key gives. A lookup tries the chosen language, then English, then returns the
 * key itself. The choice is kept in the preferences under the data folder, so launching a second
 * engine on the same folders plays the part of a restart. Broken tables are written over the Hindi
 * one to show that lookups still answer.
 */
#include "engine/core/messages.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace slate;
namespace fs = std::filesystem;

namespace {

class MessagesTest : public ::testing::Test {
  protected:
    // Process id and test name keep tests that run at the same time out of each other's files. It
    // is declared first because content and data are built from it.
    fs::path root =
        fs::temp_directory_path() / ("slate-messages-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path content = root / "content";
    fs::path data = root / "data";
    log::Capture logs;

    void SetUp() override {
        fs::create_directories(content / "messages");
        fs::create_directories(data);
        // The tables differ on purpose: "only.en" has no Hindi entry, and the Hindi "count" names
        // its values in the opposite order.
        write(
            "en",
            R"({"_": "a comment", "hello": "Hello!", "count": "{0} of {1} done", "only.en": "Only English"})");
        write("hi", R"({"hello": "नमस्ते!", "count": "{1} में से {0} पूरे"})");
    }
    void TearDown() override { fs::remove_all(root); }
    // The stream is a temporary, so the file is closed and complete when the statement ends,
    // before any launch reads it.
    void write(const std::string& code, const std::string& text) {
        std::ofstream(content / "messages" / (code + ".json"), std::ios::binary) << text;
    }
    std::unique_ptr<Engine> launch() {
        EngineConfig c;
        c.contentDir = content;
        c.dataDir = data;
        c.headless = true;
        return std::make_unique<Engine>(c);
    }
    int warnings() const { return logs.countLevel(log::Level::Warning); }
};

TEST_F(MessagesTest, TextsFollowTheChosenLanguageAndFallBackToEnglishThenTheKey) {
    auto e = launch();
    Messages& m = messages(*e);
    EXPECT_EQ(m.language(), "en");
    EXPECT_EQ(m.text("hello"), "Hello!");
    EXPECT_EQ(m.format("count", 2, 5), "2 of 5 done");

    // Only a change is required of the generation, not a certain step, so holders of a text can
    // tell that it is out of date.
    uint64_t before = m.generation();
    ASSERT_TRUE(m.setLanguage("hi"));
    EXPECT_NE(m.generation(), before);
    EXPECT_EQ(m.text("hello"), "नमस्ते!");
    EXPECT_EQ(m.format("count", 2, 5), "5 में से 2 पूरे"); // the translation may reorder the values
    EXPECT_EQ(m.text("only.en"), "Only English");
    EXPECT_EQ(m.text("nowhere"), "nowhere");
    EXPECT_EQ(m.text("nowhere"), "nowhere");
    // The two are "only.en", missing in Hindi, and "nowhere", which was asked for twice but logged
    // once.
    EXPECT_EQ(warnings(), 2) << "each gap is logged once";
    EXPECT_TRUE(m.has("hi", "hello"));
    // Looks in the named language's table alone, without the fallback that text uses.
    EXPECT_FALSE(m.has("hi", "only.en"));
}

TEST_F(MessagesTest, TheChoiceIsRememberedAndAnUnknownOneIsRefused) {
    {
        auto e = launch();
        ASSERT_TRUE(messages(*e).setLanguage("hi"));
        // The refusal must leave the earlier choice standing.
        EXPECT_FALSE(messages(*e).setLanguage("fr"));
        EXPECT_EQ(messages(*e).language(), "hi");
    }
    auto again = launch(); // saved at once: no explicit save by the caller
    EXPECT_EQ(messages(*again).language(), "hi");
    EXPECT_EQ(messages(*again).text("hello"), "नमस्ते!");

    // No table exists for "xx", so the next launch falls back to English.
    again->prefs().setString(Messages::kPreferenceKey, "xx"); // another version's or a damaged value
    again->prefs().save();
    auto third = launch();
    EXPECT_EQ(messages(*third).language(), "en");
}

TEST_F(MessagesTest, ABrokenOrMissingTableShowsKeysOrEnglishAndNeverStopsTheApp) {
    struct Case {
        const char* name;
        const char* hiText; // nullptr: no file
        const char* expect;
    };
    const Case cases[] = {
        {"not JSON", "{\"hello\": ", "Hello!"},
        {"not an object", "[\"hello\"]", "Hello!"},
        {"a number for a text", R"({"hello": 5})", "Hello!"},
        {"no file", nullptr, "Hello!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the table left by the set-up or the previous case, so the "no file" case really
        // has none.
        fs::remove(content / "messages" / "hi.json");
        if (c.hiText) write("hi", c.hiText);
        auto e = launch();
        messages(*e).setLanguage("hi");
        EXPECT_EQ(messages(*e).text("hello"), c.expect);
        EXPECT_GE(logs.countLevel(log::Level::Error), 1);
    }
}

TEST(MessagesParse, KeepsTheGoodEntriesOfATableAndNamesTheBadOnes) {
    std::vector<std::string> errors;
    // Keys starting with an underscore are passed over without an error, even when their value is
    // no text. The null and the list are each reported, which leaves two entries and two errors.
    auto t = Messages::parse(R"({"a": "A", "_note": 1, "b": null, "c": ["x"], "d": "D"})", "x.json", errors);
    EXPECT_EQ(t.size(), 2u);
    EXPECT_EQ(t.at("a"), "A");
    EXPECT_EQ(t.at("d"), "D");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("'b'"), std::string::npos);
}

} // namespace
