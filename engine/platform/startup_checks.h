#pragma once
// Checks made before anything runs. Each returns an empty text when all is well, otherwise the
// one line that tells the user what is wrong.
#include <filesystem>
#include <string>

namespace slate::platform {

// The data folder must be a folder (created when missing) that this user can write to: running on
// without it would silently lose the child's progress.
std::string checkDataDir(const std::filesystem::path& dir);

// The content folder must hold a scene list naming at least one scene.
std::string checkContentDir(const std::filesystem::path& dir);

// An input script must be a readable file, not a folder.
std::string checkInputScript(const std::filesystem::path& file);

} // namespace slate::platform
