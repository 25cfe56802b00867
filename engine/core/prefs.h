#pragma once
// The device's key/value store of integers and strings, kept as prefs.json in the data
// folder: one JSON object mapping each key to an integer or a string. Support staff and
// tests read and seed that file directly, so the format stays this simple.
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace slate {

class Prefs {
  public:
    Prefs() = default;
    // Reads the file; a missing file is an empty store. A corrupt one is renamed aside
    // (prefs.json.corrupt-<n>) with a warning, and the store starts empty.
    void load(const std::string& path);
    const std::string& path() const { return path_; }

    bool hasKey(const std::string& key) const;
    int getInt(const std::string& key, int defaultValue = 0) const;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    void deleteKey(const std::string& key);
    // Every key that begins with `prefix`, in order (a group of keys kept under one name).
    std::vector<std::string> keysStartingWith(const std::string& prefix) const;
    // The value moves to `to` (replacing what was there); nothing happens when `from` is absent.
    void renameKey(const std::string& from, const std::string& to);
    void deleteAll();
    // Atomic: temp file, fsync, rename. Returns false (with an error line) if it failed.
    bool save();
    bool dirty() const { return dirty_; }

  private:
    std::string path_;
    std::map<std::string, std::variant<int, std::string>> values_;
    bool dirty_ = false;
};

} // namespace slate
