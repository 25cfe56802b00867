/*
 * Resolves text keys to the wording of the current language, falling back to the first language in
 * the list and then to the key itself. Each lookup goes through a cache of tables, and a table is
 * read from its JSON file the first time its language is needed. The current language is taken
 * from the preferences at construction, and a real change of it raises the generation counter. The
 * engine holds the catalogue as a service.
 */
#include "engine/core/messages.h"

#include "engine/core/engine.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace slate {

namespace {
struct MessagesService : Service {
    explicit MessagesService(Engine& e) : messages(e) {}
    Messages messages;
};
} // namespace

const std::vector<std::string>& Messages::languages() {
    static const std::vector<std::string> codes{"en", "hi"};
    return codes;
}

bool Messages::isLanguage(std::string_view code) {
    for (const auto& c : languages())
        if (c == code) return true;
    return false;
}

Messages::Messages(Engine& engine) : engine_(engine) {
    // A stored code outside languages() is passed over for the default, and the preference itself
    // is not rewritten here.
    std::string stored = engine.prefs().getString(kPreferenceKey, languages().front());
    language_ = isLanguage(stored) ? stored : languages().front();
}

bool Messages::setLanguage(const std::string& code) {
    if (!isLanguage(code)) {
        log::warn("There is no message table for the language '" + code + "'; it stays " + language_ + ".");
        return false;
    }
    // Choosing the language already shown keeps the generation, so nothing is resolved again, but
    // the choice is still stored: until now it may only have been the default.
    if (code != language_) {
        language_ = code;
        ++generation_;
    }
    engine_.prefs().setString(kPreferenceKey, code);
    engine_.prefs().save();
    return true;
}

void Messages::forgetChoice() {
    if (language_ != languages().front()) {
        language_ = languages().front();
        ++generation_;
    }
}

std::map<std::string, std::string, std::less<>>
Messages::parse(const std::string& text, const std::string& fileLabel, std::vector<std::string>& errors) {
    std::map<std::string, std::string, std::less<>> out;
    // The last argument turns exceptions off, so malformed JSON comes back as a discarded value
    // and is reported through `errors`.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        errors.push_back(fileLabel + " is not a JSON object of texts");
        return out;
    }
    for (auto& [key, value] : doc.items()) {
        if (key.empty() || key[0] == '_') continue;
        if (!value.is_string()) {
            errors.push_back(fileLabel + ": '" + key + "' is not a text");
            continue;
        }
        out.emplace(key, value.get<std::string>());
    }
    return out;
}

const std::map<std::string, std::string, std::less<>>& Messages::table(const std::string& code) {
    auto it = tables_.find(code);
    if (it != tables_.end()) return it->second;
    // The entry exists before the file is read, so a failed read leaves an empty table that later
    // calls return without trying or logging again. Inserting into a std::map keeps references to
    // its other entries valid, which lets text() hold two tables at once.
    auto& t = tables_[code];
    if (engine_.contentDir().empty()) return t;
    const std::string label = "messages/" + code + ".json";
    std::ifstream in(engine_.contentPath(label), std::ios::binary);
    if (!in) {
        log::error("The message table " + label + " could not be read; its texts show as their keys.");
        return t;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> errors;
    t = parse(text, label, errors);
    for (const auto& e : errors)
        log::error(e);
    return t;
}

std::string Messages::text(std::string_view key) {
    const auto& shown = table(language_);
    if (auto it = shown.find(key); it != shown.end()) return it->second;
    const auto& fallback = table(languages().front());
    auto it = fallback.find(key);
    // With "hi" shown, a key found only in English is reported and shown in English. With "en"
    // shown both tables are the same one, so only a key missing there gets this far.
    if (language_ != languages().front() || it == fallback.end()) {
        std::string id = language_ + ":" + std::string(key);
        // The id joins language and key, and emplace succeeds once per id, so a text drawn again
        // and again warns a single time in each language.
        if (reportedMissing_.emplace(id, true).second)
            log::warn("The message '" + std::string(key) + "' has no " + language_ + " text" +
                      (it == fallback.end() ? " and no English one" : "; English is shown"));
    }
    return it != fallback.end() ? it->second : std::string(key);
}

std::string Messages::fill(std::string_view key, const std::vector<std::string>& args) {
    return log::detail::formatImpl(text(key), args);
}

bool Messages::has(const std::string& code, std::string_view key) {
    const auto& t = table(code);
    return t.find(key) != t.end();
}

Messages& messages(Engine& engine) {
    if (auto* s = engine.get<MessagesService>()) return s->messages;
    return engine.add(std::make_unique<MessagesService>(engine))->messages;
}

} // namespace slate
