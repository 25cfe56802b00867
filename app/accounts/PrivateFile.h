#pragma once
// Small files in the data folder that hold personal data (the sign-in session, the form
// outbox): born 0600, replaced atomically so a crash or a full disk never leaves half a file.
#include <filesystem>
#include <optional>
#include <string>

namespace accounts {

// Writes `contents` to a temporary file beside `path` (mode 0600), syncs it and renames it
// over `path`. Returns an error text, empty on success; `path` is untouched on failure.
std::string WritePrivateFile(const std::filesystem::path& path, const std::string& contents);
// The whole file, or nothing when it does not exist or cannot be read.
// Takes group and other permissions off an existing regular file (a session kept by an older
// version, or copied in with a loose mode).
void MakePrivate(const std::filesystem::path& path);
// Moves a file to path + suffix (or path + suffix + "-2", "-3", ...: never over another
// file). Returns the new file name, or "" if it could not be moved.
std::string KeepAside(const std::filesystem::path& path, const std::string& suffix);
std::optional<std::string> ReadFile(const std::filesystem::path& path);

} // namespace accounts
