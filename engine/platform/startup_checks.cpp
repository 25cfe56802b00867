/*
 * Probes the data folder, the content folder and the input script on disk and turns the first
 * problem found in each into one sentence for the user. The checks share no state; only the data
 * folder one changes the disk, creating the folder if needed and a short-lived probe file.
 */
#include "engine/platform/startup_checks.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace slate::platform {
namespace fs = std::filesystem;

std::string checkDataDir(const fs::path& dir) {
    std::error_code ec;
    auto st = fs::status(dir, ec);
    if (fs::exists(st) && !fs::is_directory(st))
        return "the data folder " + dir.string() + " is a file, not a folder; give --data-dir a folder.";
    // A status that could not be read also counts as not existing, so creation is tried and its
    // error gets reported.
    if (!fs::exists(st)) {
        fs::create_directories(dir, ec);
        if (ec) return "cannot create the data folder " + dir.string() + ": " + ec.message() + ".";
    }
    // Only a real write tells: permissions, a read-only mount and a full disk all look alike here.
    fs::path probe = dir / (".slate-write-check-" + std::to_string(::getpid()));
    // O_EXCL and O_NOFOLLOW make this fail rather than reuse a file or link already at that name.
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        int err = errno;
        return "cannot write to the data folder " + dir.string() + " (" + std::strerror(err) +
               "); the child's progress could not be saved. Give --data-dir a folder you can write to.";
    }
    bool wrote = ::write(fd, "x", 1) == 1;
    // Saved now because close and unlink may overwrite errno.
    int err = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!wrote)
        return "cannot write to the data folder " + dir.string() + " (" + std::strerror(err) +
               "); the child's progress could not be saved.";
    return {};
}

std::string checkContentDir(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return "the content folder " + dir.string() + " does not exist or is not a folder.";
    fs::path list = dir / "scenes" / "scenes.json";
    std::ifstream in(list);
    if (!in)
        return "the content folder " + dir.string() +
               " has no scene list (scenes/scenes.json); nothing to show.";
    // With exceptions off, bad JSON yields a discarded value, which is_object() rejects before the
    // key is looked up.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        return "the scene list " + list.string() + " is not a JSON object with a \"scenes\" array.";
    if (j["scenes"].empty()) return "the scene list " + list.string() + " names no scenes; nothing to show.";
    return {};
}

std::string checkInputScript(const fs::path& file) {
    std::error_code ec;
    // Opening a folder for reading can succeed on Linux, so the stream test alone would let one
    // through.
    if (fs::is_directory(file, ec)) return "the input script " + file.string() + " is a folder, not a file.";
    std::ifstream in(file);
    if (!in) return "cannot read the input script " + file.string() + ".";
    return {};
}

} // namespace slate::platform
