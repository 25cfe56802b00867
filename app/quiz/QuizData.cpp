/*
 * Turns quiz JSON into Game, Level and Question values and weeds out questions that cannot be
 * played. Parsing runs top down, from parseGames to parseGame, parseLevel and parseQuestion; each
 * step extends the `where` path, and the first error stops the whole chain with that path in
 * `err`. Data files come in through loadGameFile, inline scene games through
 * FieldCodec<Game>::read, and both end in parseGame. Parsing checks shape alone; ranges, list
 * lengths and file existence are left to validateGames, which works on games already parsed and
 * needs `source` set to give useful messages.
 */
#include "quiz/QuizData.h"

#include "engine/core/json_nesting.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

// Pairs the two lists by index and stops at the shorter one, so an option beyond the last clip
// gets an empty clip. If two options share a text, the first one's clip is returned for both.
slate::AudioClip Question::ClipFor(const std::string& option) const {
    for (size_t i = 0; i < options.size() && i < optionAudio.size(); ++i)
        if (options[i] == option) return optionAudio[i];
    return {};
}

// The switch has no default, so a value cast from an integer outside the enumeration drops past
// it: category 7 gives "7".
std::string categoryName(GameCategory c) {
    switch (c) {
    case GameCategory::Alphabets:
        return "Alphabets";
    case GameCategory::Hindi:
        return "Hindi";
    case GameCategory::Numbers:
        return "Numbers";
    }
    return std::to_string(static_cast<int>(c));
}

std::string gameTypeName(GameType t) {
    switch (t) {
    case GameType::MatchingGame:
        return "MatchingGame";
    case GameType::QuizGame:
        return "QuizGame";
    }
    return std::to_string(static_cast<int>(t));
}

namespace quiz {
namespace {

using slate::json;

// A missing key counts as success and leaves `out` untouched, so the caller must put the default
// in it first. A null or a number with a fraction part, even 1.0, is an error.
bool readInt(const json& j, const char* key, int& out, std::string& err, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return true; // keep the default
    if (!it->is_number_integer()) {
        err = where + "." + key + ": expected an integer";
        return false;
    }
    out = it->get<int>();
    return true;
}

// Unlike readInt, an explicit null is treated like a missing key and keeps the caller's value.
bool readString(const json& j, const char* key, std::string& out, std::string& err,
                const std::string& where) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_string()) {
        err = where + "." + key + ": expected a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Fills `q` in place, so after a failure it may be half filled; parseLevel drops its local
// Question in that case. correctOptionIndex is not compared with the options here, since
// validateGames does that and can leave out one question without rejecting the file.
bool parseQuestion(const json& j, Question& q, std::string& err, const std::string& where) {
    if (!j.is_object()) {
        err = where + ": expected an object";
        return false;
    }
    std::string clip;
    // The || chain stops at the first bad field, so `err` keeps the message of that field and no
    // later one overwrites it.
    if (!readString(j, "questionText", q.questionText, err, where) ||
        !readString(j, "questionAudio", clip, err, where) ||
        !readString(j, "questionImage", q.questionImage, err, where) ||
        !readInt(j, "correctOptionIndex", q.correctOptionIndex, err, where))
        return false;
    q.questionAudio = slate::AudioClip(clip);
    q.options.clear();
    if (auto it = j.find("options"); it != j.end()) {
        if (!it->is_array()) {
            err = where + ".options: expected an array of texts";
            return false;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const json& o = (*it)[i];
            if (o.is_string()) {
                q.options.push_back(o.get<std::string>());
            } else if (o.is_number_integer()) { // numerals may be written as numbers
                q.options.push_back(std::to_string(o.get<long long>()));
            } else {
                err = where + ".options[" + std::to_string(i) + "]: expected a text";
                return false;
            }
        }
    }
    // Every entry adds exactly one clip, null included, because ClipFor finds a clip by its
    // option's index. Skipping a null would shift the later clips onto the wrong answers. A length
    // that differs from the options is accepted here and dealt with in validateGames.
    q.optionAudio.clear();
    if (auto it = j.find("optionAudio"); it != j.end()) {
        if (!it->is_array()) {
            err = where + ".optionAudio: expected an array of clip paths";
            return false;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const json& o = (*it)[i];
            if (o.is_null()) {
                q.optionAudio.emplace_back(); // this answer has no clip
            } else if (o.is_string()) {
                q.optionAudio.emplace_back(o.get<std::string>());
            } else {
                err = where + ".optionAudio[" + std::to_string(i) + "]: expected a clip path";
                return false;
            }
        }
    }
    return true;
}

bool parseLevel(const json& j, Level& l, std::string& err, const std::string& where) {
    if (!j.is_object()) {
        err = where + ": expected an object";
        return false;
    }
    l.questions.clear();
    auto it = j.find("questions");
    if (it == j.end()) return true; // an empty level is allowed: it ends at once
    if (!it->is_array()) {
        err = where + ".questions: expected an array";
        return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        Question q;
        if (!parseQuestion((*it)[i], q, err, where + ".questions[" + std::to_string(i) + "]")) return false;
        l.questions.push_back(std::move(q));
    }
    return true;
}

// Names the question by text and by zero-based positions, so "game 0, level 1, question 2" is the
// third question of the second level. The game number counts within the list given to
// validateGames, not within one data file, hence the source at the end.
std::string describe(const Game& g, size_t gi, size_t li, size_t qi, const Question& q) {
    return slate::log::format("Question \"{0}\" (game {1}, level {2}, question {3}) in {4}", q.questionText,
                              static_cast<int>(gi), static_cast<int>(li), static_cast<int>(qi),
                              g.source.empty() ? std::string("the scene") : g.source);
}

} // namespace

bool parseGame(const json& j, Game& g, std::string& err, const std::string& where) {
    if (!j.is_object()) {
        err = where + ": expected an object";
        return false;
    }
    // Starting from the values already in `g` lets a missing key keep them. The integers are cast
    // back without a range check, so an unknown category survives loading as its number.
    int category = static_cast<int>(g.category), type = static_cast<int>(g.gameType);
    if (!readInt(j, "category", category, err, where) || !readInt(j, "gameType", type, err, where))
        return false;
    g.category = static_cast<GameCategory>(category);
    g.gameType = static_cast<GameType>(type);
    // Levels are replaced, not added to, so reading into a Game that already holds some leaves no
    // old ones behind. A game without "levels" is valid and ends up with none.
    g.levels.clear();
    if (auto it = j.find("levels"); it != j.end()) {
        if (!it->is_array()) {
            err = where + ".levels: expected an array";
            return false;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            Level l;
            if (!parseLevel((*it)[i], l, err, where + ".levels[" + std::to_string(i) + "]")) return false;
            g.levels.push_back(std::move(l));
        }
    }
    return true;
}

bool parseGames(const json& j, std::vector<Game>& out, std::string& err) {
    // A pointer lets the bare array and the {"games": [...]} form share the code below without
    // copying the JSON tree.
    const json* list = &j;
    if (j.is_object()) {
        auto it = j.find("games");
        if (it == j.end()) {
            err = "no \"games\" list";
            return false;
        }
        list = &*it;
    }
    if (!list->is_array()) {
        err = "games: expected an array";
        return false;
    }
    // Games gather in a local list and move to `out` after the last one has parsed. An error in
    // the third game therefore adds none of the first two, and what `out` held before stays.
    std::vector<Game> games;
    for (size_t i = 0; i < list->size(); ++i) {
        Game g;
        if (!parseGame((*list)[i], g, err, "games[" + std::to_string(i) + "]")) return false;
        games.push_back(std::move(g));
    }
    for (auto& g : games)
        out.push_back(std::move(g));
    return true;
}

bool loadGameFile(const std::filesystem::path& contentDir, const std::string& relativePath,
                  std::vector<Game>& out) {
    std::ifstream in(contentDir / relativePath, std::ios::binary);
    if (!in) {
        slate::log::error(slate::log::format("Quiz file not found: {0}", relativePath));
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    // Runs on the raw text, so a file nested too deeply is turned away before json::parse builds a
    // tree from it.
    if (slate::jsonNestingTooDeepAt(text) != std::string::npos) {
        slate::log::error(
            slate::log::format("Quiz file {0} nests values deeper than {1} levels; it is left out.",
                               relativePath, slate::kMaxJsonNesting));
        return false;
    }
    json j;
    // json::parse throws on bad syntax; catching it here turns the failure into a log line and a
    // false return, like the other failures of this function.
    try {
        j = json::parse(text);
    } catch (const json::parse_error& e) {
        slate::log::error(slate::log::format("Quiz file {0} is not valid JSON: {1}", relativePath, e.what()));
        return false;
    }
    std::vector<Game> games;
    std::string err;
    if (!parseGames(j, games, err)) {
        slate::log::error(slate::log::format("Quiz file {0} is malformed: {1}", relativePath, err));
        return false;
    }
    // The source is stamped after parsing because parseGame does not know where its JSON came
    // from; describe prints it in later messages.
    for (auto& g : games) {
        g.source = relativePath;
        out.push_back(std::move(g));
    }
    return true;
}

void validateGames(std::vector<Game>& games, int buttons, const std::filesystem::path& contentDir) {
    // An empty path means the picture or clip was not given, which is no error, and an empty
    // contentDir turns the file checks off. The error_code overload keeps a file system problem
    // from throwing; it then counts as missing.
    auto missing = [&](const std::string& path) {
        std::error_code ec;
        return !path.empty() && !contentDir.empty() &&
               !std::filesystem::is_regular_file(contentDir / path, ec);
    };
    for (size_t gi = 0; gi < games.size(); ++gi) {
        Game& g = games[gi];
        for (size_t li = 0; li < g.levels.size(); ++li) {
            auto& qs = g.levels[li].questions;
            // Playable questions are collected in `kept`, and the level's list is swapped after
            // the loop. That way qi stays the position in the incoming list even when earlier
            // questions were left out.
            std::vector<Question> kept;
            for (size_t qi = 0; qi < qs.size(); ++qi) {
                Question& q = qs[qi];
                // With no options the default index 0 would also fail the range check below, so
                // this case is tested first to give the clearer message. With three options the
                // valid indexes are 0 to 2.
                int n = static_cast<int>(q.options.size());
                if (n == 0) {
                    slate::log::error(describe(g, gi, li, qi, q) + " has no options; it is left out.");
                    continue;
                }
                if (q.correctOptionIndex < 0 || q.correctOptionIndex >= n) {
                    slate::log::error(
                        describe(g, gi, li, qi, q) +
                        slate::log::format(": correctOptionIndex {0} is out of range for {1} options; "
                                           "it is left out.",
                                           q.correctOptionIndex, n));
                    continue;
                }
                if (buttons > 0 && n > buttons)
                    slate::log::warn(
                        describe(g, gi, li, qi, q) +
                        slate::log::format(" has {0} options for {1} buttons; the right answer is "
                                           "always among those shown.",
                                           n, buttons));
                // A missing picture or clip is logged, but the question stays in the game.
                if (missing(q.questionImage))
                    slate::log::error(describe(g, gi, li, qi, q) + ": picture not found: " + q.questionImage);
                if (missing(q.questionAudio.path))
                    slate::log::error(describe(g, gi, li, qi, q) +
                                      ": clip not found: " + q.questionAudio.path);
                // With, say, two clips for three options nothing tells which answer lacks its
                // clip, so all are dropped and ClipFor returns empty clips for this question. The
                // loop below then has nothing to check.
                if (!q.optionAudio.empty() && q.optionAudio.size() != q.options.size()) {
                    slate::log::warn(describe(g, gi, li, qi, q) +
                                     slate::log::format(" has {0} answer clips for {1} options; the answers "
                                                        "are not spoken.",
                                                        static_cast<int>(q.optionAudio.size()), n));
                    q.optionAudio.clear();
                }
                for (const auto& clip : q.optionAudio)
                    if (missing(clip.path))
                        slate::log::error(describe(g, gi, li, qi, q) +
                                          ": answer clip not found: " + clip.path);
                // Must come last in the loop body: the move empties `q`, and describe above still
                // reads its text.
                kept.push_back(std::move(q));
            }
            qs = std::move(kept);
        }
    }
}

} // namespace quiz

namespace slate {
// Parses one inline game of a scene, with error paths that start at "game". The source gets the
// scene's name when the context has a scene, and the plain words "the scene" otherwise.
bool FieldCodec<Game>::read(const Setting& j, Game& v, LoadContext& ctx, std::string& err) {
    if (!quiz::parseGame(j.raw(), v, err, "game")) return false;
    v.source = ctx.scene ? "scene " + ctx.scene->name() : std::string("the scene");
    return true;
}
} // namespace slate
