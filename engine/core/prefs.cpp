#include "engine/core/prefs.h"

#include "engine/core/log.h"
#include "engine/core/private_file.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace slate {

namespace fs = std::filesystem;

namespace {
// Files that were unreadable and could not be moved aside: nothing is saved over them. Kept by
// path, as the store may be loaded again or replaced meanwhile.
std::mutex heldMutex;
std::set<std::string> heldFiles;
void hold(const std::string& path, bool held) {
    std::lock_guard lock(heldMutex);
    if (held)
        heldFiles.insert(path);
    else
        heldFiles.erase(path);
}
bool isHeld(const std::string& path) {
    std::lock_guard lock(heldMutex);
    return heldFiles.count(path) > 0;
}

// Moves a bad file aside under a fresh name, never over another file, with a line each time.
// Returns false when it could not.
bool keepAside(const std::string& path) {
    const std::string aside = files::keepAside(path, ".corrupt-");
    if (!aside.empty()) {
        log::warn("The unreadable preferences file was kept as " +
                  (fs::path(path).parent_path() / aside).string() + ".");
        return true;
    }
    log::error("Could not move the unreadable preferences file aside: " +
               std::string(errno == EEXIST ? "too many kept copies" : std::strerror(errno)) +
               "; it is left in place and preferences will not be saved over it.");
    return false;
}
} // namespace

void Prefs::load(const std::string& path) {
    path_ = path;
    values_.clear();
    dirty_ = false;
    hold(path, false);
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::warn("Preferences file " + path + " cannot be read; starting with empty preferences.");
        return;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    in.close();
    // It may hold the sign-in session's id: nobody else reads it.
    files::makePrivate(path);
    const std::string text = ss.str();
    nlohmann::json doc;
    // A NUL byte would end the text early for the parser and the rest would be lost at the
    // next save; such a file is as unreadable as any other.
    bool readable = text.find('\0') == std::string::npos;
    if (readable) {
        doc = nlohmann::json::parse(text, nullptr, false);
        readable = !doc.is_discarded();
    }
    if (!readable || !doc.is_object()) {
        log::warn("Preferences file " + path + (readable ? " does not hold an object" : " is corrupt") +
                  "; starting with empty preferences.");
        if (!keepAside(path)) hold(path, true);
        return;
    }
    for (auto& [k, v] : doc.items()) {
        if (v.is_number_integer() && v.get<long long>() >= std::numeric_limits<int>::min() &&
            v.get<long long>() <= std::numeric_limits<int>::max())
            values_[k] = v.get<int>();
        else if (v.is_string())
            values_[k] = v.get<std::string>();
        else
            log::warn("Preference '" + k + "' has a value that is neither an integer nor a string; ignored.");
    }
}

bool Prefs::hasKey(const std::string& key) const {
    return values_.count(key) > 0;
}

int Prefs::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

std::string Prefs::getString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return defaultValue;
}

void Prefs::setInt(const std::string& key, int value) {
    values_[key] = value;
    dirty_ = true;
}

void Prefs::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    dirty_ = true;
}

void Prefs::deleteKey(const std::string& key) {
    if (values_.erase(key)) dirty_ = true;
}

std::vector<std::string> Prefs::keysStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->first);
    return out;
}

void Prefs::renameKey(const std::string& from, const std::string& to) {
    auto it = values_.find(from);
    if (it == values_.end() || from == to) return;
    auto value = std::move(it->second);
    values_.erase(it);
    values_[to] = std::move(value);
    dirty_ = true;
}

void Prefs::deleteAll() {
    values_.clear();
    dirty_ = true;
}

bool Prefs::save() {
    if (path_.empty()) return true; // an in-memory store (tests without a data folder)
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : values_) {
        if (auto* i = std::get_if<int>(&v))
            doc[k] = *i;
        else
            doc[k] = std::get<std::string>(v);
    }
    if (isHeld(path_)) {
        log::error("Preferences are not saved: the unreadable " + path_ + " could not be moved aside.");
        return false;
    }
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (std::string err = files::writePrivate(path_, text); !err.empty()) {
        log::error("Could not save preferences: " + err);
        return false;
    }
    dirty_ = false;
    return true;
}

} // namespace slate
