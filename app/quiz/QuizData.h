#pragma once
// Quiz content: games by category and type, their levels and questions. Scene files author
// them inline on the GameManager ("games") or in data files under content/ that the
// GameManager reads ("gameFiles"); both use the same JSON shape:
//
//   {"games": [{"category": 0, "gameType": 1, "levels": [{"questions": [
//       {"questionText": "Apple", "questionAudio": "quiz/audio/english/apple.ogg",
//        "questionImage": "quiz/pictures/english/apple.png",
//        "options": ["A", "M", "S"], "correctOptionIndex": 0,
//        "optionAudio": ["quiz/audio/english/answers/_a.ogg", ...]}]}]}]}
//
// "optionAudio" is optional: one clip per option, in the order of "options" (null for none),
// so a child who cannot read yet hears every answer.
//
// Categories and types are stored as their integer values.
#include "engine/audio/audio.h"
#include "engine/core/registry.h"

#include <filesystem>
#include <string>
#include <vector>

enum class GameCategory { Alphabets = 0, Hindi = 1, Numbers = 2 };
enum class GameType { MatchingGame = 0, QuizGame = 1 };

// "Alphabets", "QuizGame", ...; a value outside the enumeration reads as its number.
std::string categoryName(GameCategory c);
std::string gameTypeName(GameType t);

struct Question {
    std::string questionText;
    slate::AudioClip questionAudio;
    std::string questionImage; // picture path under the content folder
    std::vector<std::string> options;
    std::vector<slate::AudioClip> optionAudio; // empty, or one per option
    int correctOptionIndex = 0;

    // The clip that says `option`, or an empty clip.
    slate::AudioClip ClipFor(const std::string& option) const;
};

struct Level {
    std::vector<Question> questions;
};

struct Game {
    GameCategory category = GameCategory::Alphabets;
    GameType gameType = GameType::QuizGame;
    std::vector<Level> levels;
    std::string source; // where it was authored (data file path or "scene <name>"), for messages
};

namespace quiz {

// Reads games from the JSON shape above (either {"games": [...]} or a bare array of games).
// On a structural error returns false with `err` naming the place ("games[0].levels[1]...").
bool parseGames(const slate::json& j, std::vector<Game>& out, std::string& err);
bool parseGame(const slate::json& j, Game& out, std::string& err, const std::string& where);

// Reads a data file (path under the content folder). Failures log one error line naming the
// file and return false with nothing added.
bool loadGameFile(const std::filesystem::path& contentDir, const std::string& relativePath,
                  std::vector<Game>& out);

// Leaves out questions that cannot be played (no options, a correctOptionIndex outside the
// options), each with an error line; warns about questions with more options than `buttons`
// (0: unknown) and about pictures and clips that are missing from the content folder.
void validateGames(std::vector<Game>& games, int buttons, const std::filesystem::path& contentDir);

} // namespace quiz

namespace slate {
template <> struct FieldCodec<Game> {
    static bool read(const Setting& j, Game& v, LoadContext& ctx, std::string& err);
};
} // namespace slate
