#pragma once
// The texts shown to grown-ups, by key, in the language they chose. One table per language,
// content/messages/<code>.json: a flat object of key -> UTF-8 text, "{0}", "{1}" ... for the
// values filled in at run time, keys starting with "_" are comments. English is complete and
// is what a text missing from another table falls back to; a key missing everywhere shows
// as itself (and is logged once), so a slip is visible instead of a blank button.
#include "engine/core/log.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace slate {

class Engine;

class Messages {
  public:
    // Preference key of the chosen language, and the codes the app ships tables for (the
    // first one is the default and the fallback).
    static constexpr const char* kPreferenceKey = "Language";
    static const std::vector<std::string>& languages();
    static bool isLanguage(std::string_view code);

    explicit Messages(Engine& engine);

    // The language shown: the remembered choice, or English when none (or an unknown one) is stored.
    const std::string& language() const { return language_; }
    // Shows and remembers `code` (saved at once: a choice made just before the app is closed
    // still holds next time). An unknown code changes nothing and returns false.
    bool setLanguage(const std::string& code);
    // Shows the default language again and remembers nothing (the stored choice was deleted).
    void forgetChoice();

    std::string text(std::string_view key);
    template <class... A> std::string format(std::string_view key, const A&... args) {
        using log::detail::toText;
        return fill(key, {toText(args)...});
    }
    std::string fill(std::string_view key, const std::vector<std::string>& args);
    // Whether the table of `code` has its own text for `key` (no fallback).
    bool has(const std::string& code, std::string_view key);

    // Changes whenever the language shown changes, so texts resolved earlier know to look again.
    uint64_t generation() const { return generation_; }

    // One table read from the text of its file. A broken file, or an entry that is not a text,
    // is reported in `errors` (the rest of the table is kept).
    static std::map<std::string, std::string, std::less<>>
    parse(const std::string& text, const std::string& fileLabel, std::vector<std::string>& errors);

  private:
    const std::map<std::string, std::string, std::less<>>& table(const std::string& code);

    Engine& engine_;
    std::string language_;
    uint64_t generation_ = 1;
    std::map<std::string, std::map<std::string, std::string, std::less<>>> tables_;
    std::map<std::string, bool, std::less<>> reportedMissing_;
};

// The engine's catalogue (made on first use).
Messages& messages(Engine& engine);
// Shorthands: the text of `key` in the language shown, with placeholders filled.
inline std::string tr(Engine& engine, std::string_view key) {
    return messages(engine).text(key);
}
template <class... A> std::string tr(Engine& engine, std::string_view key, const A&... args) {
    return messages(engine).format(key, args...);
}

} // namespace slate
