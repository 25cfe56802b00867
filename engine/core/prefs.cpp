#include "engine/core/prefs.h"

#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace slate {

namespace fs = std::filesystem;

namespace {
// Renames a bad file aside so nobody's data is overwritten silently.
void keepAside(const std::string& path) {
    for (int n = 1; n < 1000; ++n) {
        std::string aside = path + ".corrupt-" + std::to_string(n);
        std::error_code ec;
        if (fs::exists(aside, ec)) continue;
        fs::rename(path, aside, ec);
        if (ec) log::error("Could not move the unreadable preferences file aside: " + ec.message());
        else log::warn("The unreadable preferences file was kept as " + aside + ".");
        return;
    }
}
} // namespace

void Prefs::load(const std::string& path) {
    path_ = path;
    values_.clear();
    dirty_ = false;
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::warn("Preferences file " + path + " cannot be read; starting with empty preferences.");
        return;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(ss.str());
    } catch (const nlohmann::json::parse_error&) {
        log::warn("Preferences file " + path + " is corrupt; starting with empty preferences.");
        in.close();
        keepAside(path);
        return;
    }
    if (!doc.is_object()) {
        log::warn("Preferences file " + path + " does not hold an object; starting with empty preferences.");
        in.close();
        keepAside(path);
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

bool Prefs::hasKey(const std::string& key) const { return values_.count(key) > 0; }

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

void Prefs::deleteAll() {
    values_.clear();
    dirty_ = true;
}

bool Prefs::save() {
    if (path_.empty()) return true; // an in-memory store (tests without a data folder)
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : values_) {
        if (auto* i = std::get_if<int>(&v)) doc[k] = *i;
        else doc[k] = std::get<std::string>(v);
    }
    std::string text = doc.dump(2) + "\n";
    std::string tmp = path_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        log::error("Could not save preferences: " + std::string(std::strerror(errno)));
        return false;
    }
    size_t off = 0;
    while (off < text.size()) {
        ssize_t n = ::write(fd, text.data() + off, text.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            log::error("Could not save preferences: " + std::string(std::strerror(errno)));
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        off += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        log::error("Could not save preferences: " + std::string(std::strerror(errno)));
        ::unlink(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path_.c_str()) != 0) {
        log::error("Could not save preferences: " + std::string(std::strerror(errno)));
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = fs::path(path_).parent_path().string();
    if (dir.empty()) dir = ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    dirty_ = false;
    return true;
}

} // namespace slate
